#include "recognition/DoubledGlyphs.h"

#include <algorithm>

namespace DoubledGlyphs {
namespace {

// Two glyphs of one cell span at most this many pitches from the left of the first to the right of the
// second (each box reaches a margin past its ink); two glyphs of neighbouring cells span nearly two.
constexpr double kOneCell = 1.35;

bool isDigitOf(QChar digit, QChar letter, QStringView letters)
{
    return digit.isDigit() && letters.contains(letter);
}

} // namespace

QString oneGlyphOf(const QString &first, const QString &second)
{
    if (first.size() != 1 || second.size() != 1)
        return {};
    const QChar a = first[0];
    const QChar b = second[0];
    const auto either = [&](QChar x, QChar y) { return (a == x && b == y) || (a == y && b == x); };

    if (a.isLetter() && b.isLetter() && a.toLower() == b.toLower() && a.unicode() < 0x80
        && b.unicode() < 0x80) {
        if (a.toLower() == u'l')
            return QStringLiteral("l");
        return QString(a.toUpper());
    }
    if (either(u'I', u'l'))
        return QStringLiteral("I");
    if (either(u'1', u'l') || either(u'1', u'L'))
        return QStringLiteral("l");
    if (either(u'0', u'O') || either(u'0', u'o'))
        return QStringLiteral("O");
    if (either(u'G', u'@'))
        return QStringLiteral("@");
    if (either(u']', u'J'))
        return QStringLiteral("J");
    if (either(u']', u'j'))
        return QStringLiteral("j");
    // A digit and the letter it resembles.
    static const struct
    {
        QChar digit;
        const char16_t *letters;
    } lookAlikes[] = { { u'1', u"iI" }, { u'5', u"Ss" }, { u'8', u"B" }, { u'2', u"Zz" } };
    for (const auto &lookAlike : lookAlikes) {
        if (isDigitOf(a, b, lookAlike.letters) && a == lookAlike.digit)
            return QString(a);
        if (isDigitOf(b, a, lookAlike.letters) && b == lookAlike.digit)
            return QString(b);
    }
    return {};
}

void merge(LineReading::Line &line, std::vector<QString> &separators, double pitch)
{
    if (pitch <= 0)
        return;
    std::size_t index = 0; // of the glyph over all words, as `separators` counts them
    LineReading::Glyph *previous = nullptr;
    for (LineReading::Word &word : line.words) {
        for (std::size_t i = 0; i < word.glyphs.size();) {
            LineReading::Glyph &glyph = word.glyphs[i];
            if (previous && index > 0 && index - 1 < separators.size() && separators[index - 1].isEmpty()
                && glyph.box.right() - previous->box.left() <= kOneCell * pitch) {
                const QString one = oneGlyphOf(previous->text, glyph.text);
                if (!one.isEmpty()) {
                    // The first of the two takes the pair's place; the second goes with its separator.
                    const QRectF box = previous->box.united(glyph.box);
                    if (glyph.text == one && previous->text != one)
                        previous->alternatives = glyph.alternatives;
                    previous->text = one;
                    previous->box = box;
                    separators.erase(separators.begin() + std::ptrdiff_t(index - 1));
                    word.glyphs.erase(word.glyphs.begin() + std::ptrdiff_t(i));
                    continue;
                }
            }
            previous = &word.glyphs[i];
            ++index;
            ++i;
        }
    }
    // A word whose glyphs all went to the word before it is gone.
    std::erase_if(line.words, [](const LineReading::Word &word) { return word.glyphs.empty(); });
}

} // namespace DoubledGlyphs
