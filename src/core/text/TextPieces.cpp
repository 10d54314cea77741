/*
 * Splits, searches, trims and reads numbers from text one whole character at a time, using the
 * segmentation from Text. Pieces and characters are returned as views into the caller's text,
 * which must outlive them; only joined builds a new string.
 */
#include "text/TextPieces.h"

namespace TextPieces {

std::vector<QStringView> split(QStringView text, QStringView separator, bool keepEmptyPieces)
{
    std::vector<QStringView> pieces;
    qsizetype pieceStart = 0;
    const auto push = [&](qsizetype end) {
        // "a,,b" split at "," gives "a", "", "b" when empty pieces are kept, otherwise "a", "b".
        if (keepEmptyPieces || end > pieceStart)
            pieces.push_back(text.mid(pieceStart, end - pieceStart));
    };
    for (QStringView character : Text::characters(text)) {
        // The separator must equal a whole character: a comma followed by a combining mark does
        // not split, nor does a separator of several characters.
        if (character != separator)
            continue;
        const qsizetype offset = character.data() - text.data();
        push(offset);
        pieceStart = offset + character.size();
    }
    push(text.size());
    return pieces;
}

bool containsCharacter(QStringView text, QStringView character)
{
    // A cheap search rules out most work before segmenting. A hit is not yet an answer, since "e"
    // is also found inside "e" plus U+0301.
    if (!text.contains(character))
        return false;
    for (QStringView c : Text::characters(text)) {
        if (c == character)
            return true;
    }
    return false;
}

qsizetype countCharacter(QStringView text, QStringView character)
{
    qsizetype count = 0;
    for (QStringView c : Text::characters(text)) {
        if (c == character)
            ++count;
    }
    return count;
}

QStringView trimmedCharacter(QStringView text, QStringView character)
{
    const auto characters = Text::characters(text);
    size_t first = 0;
    size_t last = characters.size();
    while (first < last && characters[first] == character)
        ++first;
    while (last > first && characters[last - 1] == character)
        --last;
    // Nothing is left, so there is no first or last character to take offsets from below.
    if (first == last)
        return text.first(0);
    const qsizetype begin = characters[first].data() - text.data();
    const qsizetype end = characters[last - 1].data() - text.data() + characters[last - 1].size();
    return text.mid(begin, end - begin);
}

std::vector<QStringView> numberCharacters(QStringView text)
{
    std::vector<QStringView> digits;
    for (QStringView c : Text::characters(text)) {
        if (Text::isNumber(c))
            digits.push_back(c);
    }
    return digits;
}

int asciiDigitValue(QStringView character)
{
    // Numeric characters outside ASCII, which numberCharacters also collects, yield -1 here.
    if (character.size() != 1)
        return -1;
    const char16_t u = character.front().unicode();
    return u >= u'0' && u <= u'9' ? int(u - u'0') : -1;
}

long long asciiNumber(const std::vector<QStringView> &characters, size_t first, size_t count)
{
    // An empty or overlong range is reported as -1, distinct from a real value of 0.
    if (count == 0 || first + count > characters.size())
        return -1;
    long long value = 0;
    for (size_t i = first; i < first + count; ++i) {
        const int digit = asciiDigitValue(characters[i]);
        if (digit < 0)
            return -1;
        // Leading zeros vanish: "0", "7" gives 0, then 0 * 10 + 7 = 7.
        value = value * 10 + digit;
    }
    return value;
}

QString joined(const std::vector<QStringView> &pieces)
{
    QString result;
    for (QStringView piece : pieces)
        result += piece;
    return result;
}

} // namespace TextPieces
