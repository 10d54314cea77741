/*
 * Segments UTF-16 text into characters and builds counting, cutting and range checks on the
 * resulting offsets. Text that passes a cheap scan is segmented by arithmetic; other text goes
 * through an ICU break iterator held per thread, the one piece of state that outlives a call.
 * Offsets are not cached, so each call that needs them segments its text again. The scalar tests
 * and the trimming work without segmentation.
 */
#include "text/Text.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Text {
namespace {

// Below U+0300 (where the combining marks begin) every code unit is a character of its own, except a
// carriage return followed by a line feed, which is one character.
bool isTriviallySegmented(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A unit from U+0300 up does not prove that characters combine; it only sends the text to
        // ICU, which is slower but exact.
        if (u >= 0x300)
            return false;
        // A carriage return without a line feed after it still counts as one character, so it does
        // not end the scan.
        if (u == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            return false;
    }
    return true;
}

icu::BreakIterator &characterIterator()
{
    // Creating a break iterator loads rule data; each thread keeps one and reuses it.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // qFatal ends the process, so callers can take the returned reference without a check.
        if (U_FAILURE(status))
            qFatal("ICU character break iterator unavailable: %s", u_errorName(status));
        return it;
    }();
    return *iterator;
}

} // namespace

std::vector<qsizetype> characterBoundaries(QStringView text)
{
    std::vector<qsizetype> bounds;
    bounds.reserve(size_t(text.size()) + 1);
    if (isTriviallySegmented(text)) {
        // The end offset is included, so n units give n + 1 bounds and empty text gives { 0 }.
        // Callers rely on this when they subtract 1 from the size.
        for (qsizetype i = 0; i <= text.size(); ++i)
            bounds.push_back(i);
        return bounds;
    }
    // The alias shares the caller's buffer instead of copying it, so ICU offsets are offsets into
    // `text`.
    const icu::UnicodeString alias(
        false, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    icu::BreakIterator &it = characterIterator();
    it.setText(alias);
    // The iterator reports 0 first and the text's length last, so this path yields both ends as
    // well.
    for (int32_t p = it.first(); p != icu::BreakIterator::DONE; p = it.next())
        bounds.push_back(p);
    // Do not leave the iterator pointing at a buffer that may go away.
    it.setText(icu::UnicodeString());
    return bounds;
}

bool isCharacterBoundary(QStringView text, qsizetype utf16Offset)
{
    if (utf16Offset < 0 || utf16Offset > text.size())
        return false;
    // Both ends are boundaries of any text, so they are answered without segmenting.
    if (utf16Offset == 0 || utf16Offset == text.size())
        return true;
    // Only the neighbourhood matters, but grapheme rules (regional indicators, emoji sequences) can look
    // far back; segmenting the whole text keeps the answer exact.
    const auto bounds = characterBoundaries(text);
    return std::binary_search(bounds.begin(), bounds.end(), utf16Offset);
}

std::optional<TextRange> characterRange(QStringView text, qsizetype utf16Start, qsizetype utf16End)
{
    if (utf16Start < 0 || utf16End < utf16Start || utf16End > text.size())
        return std::nullopt;
    // Every offset is a boundary in such text, so the bounds check above is enough and no list is
    // built.
    if (isTriviallySegmented(text))
        return TextRange { utf16Start, utf16End };
    const auto bounds = characterBoundaries(text);
    if (!std::binary_search(bounds.begin(), bounds.end(), utf16Start)
        || !std::binary_search(bounds.begin(), bounds.end(), utf16End))
        return std::nullopt;
    return TextRange { utf16Start, utf16End };
}

qsizetype characterCount(QStringView text)
{
    if (isTriviallySegmented(text))
        return text.size();
    // There is one more bound than characters: a lone CR LF pair has bounds { 0, 2 } and counts as
    // 1.
    return qsizetype(characterBoundaries(text).size()) - 1;
}

std::vector<QStringView> characters(QStringView text)
{
    std::vector<QStringView> result;
    const auto bounds = characterBoundaries(text);
    result.reserve(bounds.size());
    // Each character lies between two neighbouring bounds. Empty text has a single bound, so the
    // loop does not run and the result is empty.
    for (size_t i = 1; i < bounds.size(); ++i)
        result.push_back(text.mid(bounds[i - 1], bounds[i] - bounds[i - 1]));
    return result;
}

QString prefixCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    const auto bounds = characterBoundaries(text);
    const qsizetype available = qsizetype(bounds.size()) - 1;
    // bounds[n] is where the first n characters end. For "e", U+0301, "x" the bounds are { 0, 2, 3
    // }, so a count of 1 keeps two units; a count above 2 is held to 2 and keeps everything.
    return text.left(bounds[size_t(std::min(count, available))]).toString();
}

QString suffixCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    const auto bounds = characterBoundaries(text);
    const qsizetype available = qsizetype(bounds.size()) - 1;
    // Counted back from the last bound: with bounds { 0, 2, 3 } and a count of 1 the cut is at
    // bounds[1] = 2, leaving the last unit. A larger count than available cuts at 0.
    return text.mid(bounds[size_t(available - std::min(count, available))]).toString();
}

char32_t firstScalar(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const char16_t u = text[0].unicode();
    // A surrogate without its partner is returned as it stands, matching forEachScalar.
    if (QChar::isHighSurrogate(u) && text.size() > 1 && QChar::isLowSurrogate(text[1].unicode()))
        return QChar::surrogateToUcs4(u, text[1].unicode());
    return u;
}

bool isAlphabetic(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_ALPHABETIC);
}

bool isNumeric(char32_t scalar)
{
    return u_getIntPropertyValue(UChar32(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isWhiteSpace(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_WHITE_SPACE);
}

bool isSpaceSeparator(char32_t scalar)
{
    return u_charType(UChar32(scalar)) == U_SPACE_SEPARATOR;
}

bool isUppercase(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_UPPERCASE);
}

bool containsWhiteSpace(QStringView text)
{
    bool found = false;
    // forEachScalar cannot be stopped early; once something is found, the remaining scalars only
    // skip the property lookup.
    forEachScalar(text, [&](char32_t s) { found = found || isWhiteSpace(s); });
    return found;
}

namespace {

template <typename Pred> QString trimmedBy(QStringView text, Pred shouldTrim)
{
    // Everything trimmed here is a single UTF-16 unit, so trimming by code unit is exact.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && shouldTrim(text[begin].unicode()))
        ++begin;
    // If everything was trimmed from the front, begin equals end already and the result is empty.
    while (end > begin && shouldTrim(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool isPlainTrimmable(char16_t u)
{
    // The tab is a control character, not a space separator, so it needs its own test. Surrogates
    // are in neither group, so trimming cannot split a pair.
    return u == u'\t' || isSpaceSeparator(u);
}

} // namespace

QString trimmedPlain(QStringView text)
{
    return trimmedBy(text, isPlainTrimmable);
}

QString trimmedWhitespaceAndNewlines(QStringView text)
{
    return trimmedBy(text, [](char16_t u) {
        // U+2028 and U+2029 have general categories of their own, outside Zs, so they are listed
        // explicitly.
        return isPlainTrimmable(u) || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

QString lowercased(QStringView text)
{
    // The result can differ in length from the input, so offsets into one do not carry over to the
    // other.
    return text.toString().toLower();
}

} // namespace Text
