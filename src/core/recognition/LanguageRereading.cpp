#include "recognition/LanguageRereading.h"

#include <string_view>

#include <QList>
#include <QString>
#include <QStringView>

#include "text/Text.h"

namespace LanguageRereading {
namespace {

// Lines read with less confidence than this may be in another of the recognition languages (0...100).
constexpr double kLowConfidence = 75.0;
constexpr double kVeryLowConfidence = 50.0;
// A reading in another language wins only by this much confidence, and when at least this share of its
// characters are of that language's own script (models read Latin too, and guess at it).
constexpr double kConfidenceMargin = 10.0;
constexpr double kMinScriptShare = 0.25;
// A line read as Latin most of whose characters stand in words at least this long is a token (a key,
// a base64 row), not kana or hangul read as Latin: misread syllables come out as short words.
constexpr int kTokenWordLength = 20;

template <typename Predicate> bool containsScalar(const QString &text, Predicate predicate)
{
    bool found = false;
    Text::forEachScalar(text, [&](char32_t c) { found = found || predicate(c); });
    return found;
}

bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

bool isKana(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}

bool isHangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

bool containsKana(const QString &text)
{
    return containsScalar(text, isKana);
}

bool containsHangul(const QString &text)
{
    return containsScalar(text, isHangul);
}

bool containsHan(const QString &text)
{
    return containsScalar(text, isHan);
}

// Share of the non-space scalars of `text` that belong to the script of a secondary language.
double scriptShare(const QString &text, const char *language)
{
    const std::string_view code(language);
    int total = 0;
    int own = 0;
    Text::forEachScalar(text, [&](char32_t c) {
        if (Text::isWhiteSpace(c))
            return;
        ++total;
        if (code == "kor" ? isHangul(c) : code == "jpn" ? isKana(c) || isHan(c) : isHan(c))
            ++own;
    });
    return total == 0 ? 0 : double(own) / total;
}

// Whether more than half of the non-space characters of `text` stand in words of kTokenWordLength
// characters or more.
bool isMostlyLongWords(const QString &text)
{
    qsizetype total = 0;
    qsizetype inLongWords = 0;
    for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        total += word.size();
        if (word.size() >= kTokenWordLength)
            inLongWords += word.size();
    }
    return 2 * inLongWords > total;
}

} // namespace

void reread(LineReading::Line &line, const ReadAs &readAs)
{
    const QString text = line.plainText();
    const double confidence = line.confidence();
    std::vector<const char *> languages;
    if (containsKana(text))
        languages = { "jpn" };
    else if (containsHangul(text))
        languages = { "kor" };
    else if (containsHan(text) && confidence < kLowConfidence)
        languages = { "chi_tra", "jpn", "kor" };
    else if (!containsHan(text) && confidence < kVeryLowConfidence && !isMostlyLongWords(text))
        languages = { "kor", "jpn" };

    for (const char *language : languages) {
        auto lines = readAs(language);
        if (lines.size() != 1 || lines.front().confidence() < line.confidence() + kConfidenceMargin)
            continue;
        if (scriptShare(lines.front().plainText(), language) < kMinScriptShare)
            continue;
        const QRectF box = line.box;
        line = std::move(lines.front());
        line.box = box;
    }
}

} // namespace LanguageRereading
