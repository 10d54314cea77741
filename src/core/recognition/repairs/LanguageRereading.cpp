#include "recognition/repairs/LanguageRereading.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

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
// Words read with less confidence than this are unsure; words of another language read with at least
// this much are sure (0...100).
constexpr double kUnsureWord = 50.0;
constexpr double kSureWord = 85.0;
// Sure words of another reading take the place of a run of unsure words when they cover at least this
// share of the run's width.
constexpr double kMinCover = 0.6;
// A glyph at least this share of its line's height wide, and less than the second share, is as wide as
// an ideograph; a wider box spans a gap or several glyphs.
constexpr double kSquareGlyph = 0.75;
constexpr double kWidestIdeograph = 1.1;
// A code editor's gutter numbers lines with at most this many digits.
constexpr qsizetype kGutterDigits = 5;
// A word of another reading lies over a run when this share of its width does.
constexpr double kMostOfAWord = 0.5;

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

// Whether every glyph of the word is of the script of `language`'s own: hangul for Korean, kana or Han
// for Japanese, Han for Chinese.
bool isOwnScript(const LineReading::Word &word, const char *language)
{
    if (word.glyphs.empty())
        return false;
    for (const LineReading::Glyph &glyph : word.glyphs) {
        if (glyph.text.isEmpty() || scriptShare(glyph.text, language) < 1.0)
            return false;
    }
    return true;
}

double leftOf(const LineReading::Word &word)
{
    return word.glyphs.front().box.left();
}

double rightOf(const LineReading::Word &word)
{
    return word.glyphs.back().box.right();
}

// Whether the reading was unsure of the word, none of whose glyphs is Latin.
bool isUnsure(const LineReading::Word &word)
{
    if (word.glyphs.empty() || word.confidence >= kUnsureWord)
        return false;
    return std::none_of(word.glyphs.begin(), word.glyphs.end(),
        [](const LineReading::Glyph &glyph) { return LineReading::isLatinGlyph(glyph.text); });
}

bool hasUnsureHan(const LineReading::Line &line)
{
    return std::any_of(line.words.begin(), line.words.end(), [](const LineReading::Word &word) {
        return isUnsure(word) && containsHan(word.glyphs.front().text);
    });
}

// A line of several scripts (Japanese naming a Korean or a Taiwanese colleague) is read well in none of
// its languages: each reads the others' characters as look-alikes of its own, unsure of them. A run of
// words the line's reading is unsure of takes the words another language's reading is sure of over the
// same ink: all of that reading's words that lie mostly over the run, every one sure and of its
// language's own script, covering most of the run.
void takeSureWords(
    LineReading::Line &line, const std::vector<std::pair<const char *, LineReading::Line>> &others)
{
    for (std::size_t first = 0; first < line.words.size(); ++first) {
        if (!isUnsure(line.words[first]))
            continue;
        std::size_t end = first + 1;
        while (end < line.words.size() && isUnsure(line.words[end]))
            ++end;
        const double left = leftOf(line.words[first]);
        const double right = rightOf(line.words[end - 1]);
        for (const auto &[language, other] : others) {
            std::vector<LineReading::Word> inside;
            bool sure = true;
            for (const LineReading::Word &word : other.words) {
                if (word.glyphs.empty())
                    continue;
                const double overlap = std::min(right, rightOf(word)) - std::max(left, leftOf(word));
                if (overlap < kMostOfAWord * (rightOf(word) - leftOf(word)))
                    continue;
                sure = sure && word.confidence >= kSureWord && isOwnScript(word, language);
                inside.push_back(word);
            }
            if (!sure || inside.empty() || right <= left)
                continue;
            const double covered
                = std::min(right, rightOf(inside.back())) - std::max(left, leftOf(inside.front()));
            if (covered < kMinCover * (right - left))
                continue;
            line.words.erase(
                line.words.begin() + std::ptrdiff_t(first), line.words.begin() + std::ptrdiff_t(end));
            line.words.insert(line.words.begin() + std::ptrdiff_t(first), inside.begin(), inside.end());
            end = first + inside.size();
            break;
        }
        first = end - 1;
    }
}

// Whether one of the word's glyphs is as wide as an ideograph and not a Latin glyph that is as wide in
// many fonts.
bool hasIdeographWideGlyph(const LineReading::Word &word, double lineHeight)
{
    static const QString wideLatin = QStringLiteral("WMmw@%\u2014");
    return std::any_of(word.glyphs.begin(), word.glyphs.end(), [&](const LineReading::Glyph &glyph) {
        const double width = glyph.box.width();
        return width >= kSquareGlyph * lineHeight && width < kWidestIdeograph * lineHeight
            && !(glyph.text.size() == 1 && wideLatin.contains(glyph.text[0]));
    });
}

// Whether the word is Latin letters (and underscores) as a word of code or prose is, with at most a
// colon after it, or the number a code editor's gutter puts before a line. English can be unsure of
// such a word, where a gutter number stands close to it, without any other script being there: a
// misread ideograph comes out as letters too, but with a glyph as wide as an ideograph.
bool isPlainWord(const LineReading::Word &word, bool first, bool last)
{
    QString text;
    for (const LineReading::Glyph &glyph : word.glyphs)
        text += glyph.text;
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits)
        return first && !last && text.size() <= kGutterDigits;
    if (text.endsWith(u':'))
        text.chop(1);
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    });
}

} // namespace

bool mayBeCJK(const LineReading::Line &line)
{
    if (line.words.empty())
        return true;
    const double height = line.box.height();
    const auto wide = [&](const LineReading::Word &word) { return hasIdeographWideGlyph(word, height); };
    const auto unsure = [](const LineReading::Word &word) { return word.confidence < kUnsureWord; };
    if (line.confidence() < kVeryLowConfidence && !isMostlyLongWords(line.plainText())) {
        if (std::any_of(line.words.begin(), line.words.end(), wide))
            return true;
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            if (unsure(line.words[i]) && !isPlainWord(line.words[i], i == 0, i + 1 == line.words.size()))
                return true;
        }
        return false;
    }
    return std::any_of(line.words.begin(), line.words.end(),
        [&](const LineReading::Word &word) { return unsure(word) && wide(word); });
}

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

    // Every reading of the line as one line, in the language it was read in.
    std::vector<std::pair<const char *, LineReading::Line>> readings;
    const char *chosen = nullptr;
    for (const char *language : languages) {
        auto lines = readAs(language);
        if (lines.size() != 1)
            continue;
        readings.emplace_back(language, lines.front());
        if (lines.front().confidence() < line.confidence() + kConfidenceMargin)
            continue;
        if (scriptShare(lines.front().plainText(), language) < kMinScriptShare)
            continue;
        const QRectF box = line.box;
        line = std::move(lines.front());
        line.box = box;
        chosen = language;
    }
    if (!chosen)
        return;
    // Ideographs read unsure in a line of another language may be Traditional Chinese.
    const auto read = [&](const char *language) {
        return std::any_of(readings.begin(), readings.end(),
            [&](const auto &reading) { return std::string_view(reading.first) == language; });
    };
    if (!read("chi_tra") && hasUnsureHan(line)) {
        auto lines = readAs("chi_tra");
        if (lines.size() == 1)
            readings.emplace_back("chi_tra", std::move(lines.front()));
    }
    std::erase_if(readings, [&](const auto &reading) { return std::string_view(reading.first) == chosen; });
    takeSureWords(line, readings);
}

} // namespace LanguageRereading
