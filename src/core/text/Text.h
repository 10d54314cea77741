#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

// Text as the detection core counts it. A "character" is an extended grapheme cluster; QString
// offsets are UTF-16 code units. A TextRange is a half-open range of UTF-16 offsets whose two ends lie
// on character boundaries, so it is both a character range and a UTF-16 range of the same string.
struct TextRange
{
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype length() const { return end - start; }
    bool isEmpty() const { return end <= start; }
    bool operator==(const TextRange &) const = default;

    // Both non-empty and each starting before the other ends (touching ranges do not overlap).
    bool overlaps(const TextRange &other) const
    {
        return !isEmpty() && !other.isEmpty() && start < other.end && other.start < end;
    }
};

namespace Text {

// Offsets of every character boundary of the text, from 0 to its UTF-16 length inclusive.
std::vector<qsizetype> characterBoundaries(QStringView text);

bool isCharacterBoundary(QStringView text, qsizetype utf16Offset);

// The character range with these UTF-16 bounds, or nothing when a bound is outside the text, the
// bounds are reversed, or a bound splits a character (such a range never converts; it is not clamped).
std::optional<TextRange> characterRange(QStringView text, qsizetype utf16Start, qsizetype utf16End);

qsizetype characterCount(QStringView text);

// Every character of the text, in order, as views into it.
std::vector<QStringView> characters(QStringView text);

// At most the first / last `count` characters.
QString prefixCharacters(QStringView text, qsizetype count);
QString suffixCharacters(QStringView text, qsizetype count);

// The first Unicode scalar of a (non-empty) text; 0 for the empty text.
char32_t firstScalar(QStringView text);

// Unicode properties of a scalar.
bool isAlphabetic(char32_t scalar); // Alphabetic
bool isNumeric(char32_t scalar); // Numeric_Type other than None
bool isWhiteSpace(char32_t scalar); // White_Space
bool isSpaceSeparator(char32_t scalar); // general category Zs
bool isUppercase(char32_t scalar); // Uppercase

// The same tests on a character, which takes the class of its first scalar.
inline bool isLetter(QStringView character)
{
    return isAlphabetic(firstScalar(character));
}
inline bool isNumber(QStringView character)
{
    return isNumeric(firstScalar(character));
}
inline bool isWhiteSpaceCharacter(QStringView character)
{
    return isWhiteSpace(firstScalar(character));
}

// Any scalar of the text has White_Space.
bool containsWhiteSpace(QStringView text);

// Removes space separators (Zs) and the tab at both ends; line breaks stay.
QString trimmedPlain(QStringView text);
// Removes space separators, the tab and the line breaks (U+000A-U+000D, U+0085, U+2028, U+2029) at both ends.
QString trimmedWhitespaceAndNewlines(QStringView text);

// Unicode default lower-case mapping.
QString lowercased(QStringView text);

// Calls f(scalar) for every Unicode scalar of the text; a lone surrogate is passed as it stands.
template <typename F> void forEachScalar(QStringView text, F &&f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            f(char32_t(QChar::surrogateToUcs4(u, text[i + 1].unicode())));
            ++i;
        } else {
            f(char32_t(u));
        }
    }
}

} // namespace Text
