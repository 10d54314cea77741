#include "recognition/engines/LatinRoute.h"

#include <algorithm>
#include <cstdlib>

#include <QRegularExpression>
#include <QString>

#include "recognition/repairs/LanguageRereading.h"

namespace LatinRoute {
namespace {

// A token this long of small letters, capitals and digits is a key or a token, not a word.
constexpr qsizetype kMinKeyLength = 16;
// A group this long of capitals and digits (both) is part of a code: an IBAN's group, a key id.
constexpr qsizetype kMinCodeGroupLength = 3;
// English is unsure of a word below this confidence.
constexpr double kSureWord = 80.0;
// A glyph's box narrower than this share of its word's median glyph width lies off its glyph.
constexpr double kNarrowBox = 0.4;
// Letters and digits that are narrow in most fonts.
const QString kNarrowGlyphs = QStringLiteral("iljIJ1frt");

QString textOf(const LineReading::Word &word)
{
    QString text;
    for (const LineReading::Glyph &glyph : word.glyphs)
        text += glyph.text;
    return text;
}

bool isKeyOrCode(const QString &text)
{
    bool small = false, capital = false, digit = false, other = false;
    for (const QChar c : text) {
        small |= c.isLower();
        capital |= c.isUpper();
        digit |= c.isDigit();
        other |= !c.isLetterOrNumber();
    }
    if (text.size() >= kMinKeyLength && small && capital && digit)
        return true;
    return text.size() >= kMinCodeGroupLength && !other && !small && capital && digit;
}

bool turnsCaseInside(const QString &text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isUpper() && text[i - 1].isLower())
            return true;
    }
    return false;
}

bool hasBoxOffItsGlyph(const LineReading::Word &word)
{
    if (word.glyphs.size() < 3)
        return false;
    std::vector<double> widths;
    for (const LineReading::Glyph &glyph : word.glyphs)
        widths.push_back(glyph.box.width());
    const auto middle = widths.begin() + std::ptrdiff_t(widths.size() / 2);
    std::nth_element(widths.begin(), middle, widths.end());
    const double median = *middle;
    return std::any_of(word.glyphs.begin(), word.glyphs.end(), [&](const LineReading::Glyph &glyph) {
        return glyph.text.size() == 1 && glyph.text[0].isLetterOrNumber()
            && !kNarrowGlyphs.contains(glyph.text[0]) && glyph.box.width() < kNarrowBox * median;
    });
}

bool needsPrimaryLanguages(const LineReading::Word &word)
{
    const QString text = textOf(word);
    return isKeyOrCode(text) || (word.confidence < kSureWord && turnsCaseInside(text))
        || hasBoxOffItsGlyph(word);
}

} // namespace

bool needsPrimaryLanguages(const std::vector<LineReading::Line> &lines)
{
    if (lines.empty())
        return true;
    return std::any_of(lines.begin(), lines.end(), [](const LineReading::Line &line) {
        return LanguageRereading::mayBeCJK(line)
            || std::any_of(line.words.begin(), line.words.end(),
                [](const LineReading::Word &word) { return needsPrimaryLanguages(word); });
    });
}

KeyBoundary keyBoundaryOf(const std::vector<LineReading::Line> &lines)
{
    if (lines.size() != 1)
        return KeyBoundary::none;
    static const QRegularExpression begin(QStringLiteral("\\bBEGIN\\b.*\\bPRIVATE KEY\\b"));
    static const QRegularExpression end(QStringLiteral("\\bEND\\b.*\\bPRIVATE KEY\\b"));
    const QString text = lines.front().plainText();
    if (begin.match(text).hasMatch())
        return KeyBoundary::begin;
    if (end.match(text).hasMatch())
        return KeyBoundary::end;
    return KeyBoundary::none;
}

bool mayBeKeyBodyRow(const std::vector<LineReading::Line> &lines)
{
    if (lines.size() != 1)
        return false;
    // English reads a few glyphs of a row as other marks.
    constexpr qsizetype kOtherGlyphs = 3;
    qsizetype base64 = 0;
    qsizetype other = 0;
    for (const QChar c : lines.front().plainText()) {
        if (c == u' ')
            continue;
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
            || c == u'/' || c == u'=')
            ++base64;
        else if (++other > kOtherGlyphs)
            return false;
    }
    return base64 >= kMinBodyRow;
}

bool insideKeyBlock(const QRect &region, const std::vector<BoundaryLine> &boundaries)
{
    for (const BoundaryLine &begin : boundaries) {
        if (begin.boundary != KeyBoundary::begin)
            continue;
        // Body rows start where their boundaries do, within a glyph or so.
        const int slack = begin.box.height();
        const auto inColumn
            = [&](const QRect &box) { return std::abs(box.left() - begin.box.left()) <= slack; };
        const BoundaryLine *end = nullptr;
        for (const BoundaryLine &line : boundaries) {
            if (line.boundary == KeyBoundary::end && line.box.top() > begin.box.bottom() && inColumn(line.box)
                && (!end || line.box.top() < end->box.top()))
                end = &line;
        }
        if (!end)
            continue;
        // A begin line before that end line belongs to a block of its own: this one's end was not read.
        const bool anotherBegins
            = std::any_of(boundaries.begin(), boundaries.end(), [&](const BoundaryLine &line) {
                  return &line != &begin && line.boundary == KeyBoundary::begin && inColumn(line.box)
                      && line.box.top() > begin.box.bottom() && line.box.bottom() < end->box.top();
              });
        if (!anotherBegins && inColumn(region) && region.top() > begin.box.bottom()
            && region.bottom() < end->box.top())
            return true;
    }
    return false;
}

} // namespace LatinRoute
