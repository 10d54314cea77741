// Where a piece of a recognised line lies in the image: estimated from character columns, refined by
// glyph positions where recognition trusted them, and the line and value under a click.

#include "detection/DetectionEngine.h"

#include <algorithm>

#include "model/Geometry.h"

namespace DetectionEngine {
namespace {

// The glyph after a range stands where the range's pitch puts the next one when it begins at most this
// many of the range's advances after the range's last glyph.
constexpr double kNextGlyphAdvances = 1.5;

bool anyScalar(QStringView text, bool (*predicate)(char32_t))
{
    bool found = false;
    Text::forEachScalar(text, [&](char32_t s) { found = found || predicate(s); });
    return found;
}

bool isCJKIdeograph(char32_t s)
{
    return s >= 0x4E00 && s <= 0x9FFF;
}

bool isWideAbove(char32_t s)
{
    return s > 0x2E80;
}

bool isWideFrom(char32_t s)
{
    return s >= 0x2E80;
}

// A piece of a line may reach 1 px beyond the line box on either side, never above or below it.
QRectF widenedByOnePixel(const QRectF &line)
{
    return QRectF(line.left() - 1.0, line.top(), line.width() + 2.0, line.height());
}

} // namespace

bool containsCJK(QStringView text)
{
    return anyScalar(text, isCJKIdeograph);
}

double visualColumnWidth(QStringView character, double cjkAdvance)
{
    return anyScalar(character, isWideAbove) ? cjkAdvance : 1.0;
}

double visualColumns(QStringView text, double cjkAdvance)
{
    double columns = 0;
    for (QStringView character : Text::characters(text))
        columns += visualColumnWidth(character, cjkAdvance);
    return columns;
}

QRectF columnInterpolatedRect(const TextRange &range, const QString &text, const QRectF &lineRect)
{
    const QStringView prefix = QStringView(text).left(range.start);
    const QStringView matched = QStringView(text).mid(range.start, range.length());

    // A Latin value after a CJK label and a colon: the label's ideographs are counted narrower than two
    // columns, and the value gets more room on the left, where the estimate tends to cut its first glyph.
    double advance = 2.0;
    bool colonMode = false;
    if (!anyScalar(matched, isWideFrom) && containsCJK(prefix)
        && (prefix.contains(u'\uFF1A') || prefix.contains(u':'))) {
        advance = 1.68;
        colonMode = true;
    }

    const double total = visualColumns(text, advance);
    if (!(total > 0) || range.isEmpty())
        return lineRect;
    const double before = visualColumns(prefix, advance);
    const double width = visualColumns(matched, advance);
    if (!(width > 0))
        return lineRect;

    const QRectF line = lineRect.normalized();
    const double col = line.width() / total;
    const double leftPad = colonMode ? std::min(col * 0.25, 4.0) : std::min(col * 0.05, 1.0);
    const double rightPad = std::min(col * 0.1, 1.5);
    // Recognition boxes carry a margin around the glyphs; take it off where the range does not start
    // or end with the line.
    const double edge = std::min({ col * 0.35, line.height() * 0.12, 5.0 });
    const double leadInset = before > 0.2 && !colonMode ? edge : 0.0;
    const double trailInset = before + width < total - 0.2 ? edge : 0.0;
    double usable = line.width() - leadInset - trailInset;
    if (usable <= 1.0)
        usable = 1.0;

    const double x = line.left() + leadInset + before / total * usable - leftPad;
    const double w = leftPad + width / total * usable + rightPad;
    // Disjoint only with non-finite coordinates; the whole line is then the safe mask.
    const auto clipped
        = Geometry::intersection(QRectF(x, line.top(), w, line.height()), widenedByOnePixel(line));
    return clipped ? *clipped : lineRect;
}

QRectF interpolatedRect(const TextRange &range, const QString &text, const QRectF &lineRect,
    const std::optional<std::vector<double>> &utf16MinX)
{
    const QRectF estimate = columnInterpolatedRect(range, text, lineRect);
    if (range.isEmpty() || !utf16MinX || qsizetype(utf16MinX->size()) != text.size())
        return estimate;
    if (!Text::characterRange(text, range.start, range.end))
        return estimate;
    const std::vector<double> &minX = *utf16MinX;
    const qsizetype count = qsizetype(minX.size());
    const qsizetype location = range.start;
    const qsizetype length = range.length();
    if (location >= count || length < 1)
        return estimate;

    const QRectF line = lineRect.normalized();
    const QRectF box = estimate.normalized();
    const double startX = minX[size_t(location)];
    const double endX = location + length < count ? minX[size_t(location + length)] : line.right();
    // Glyph boxes that squeeze the range far below its column estimate are misplaced.
    if (endX - startX < box.width() * 0.45)
        return estimate;

    // Ideographs after the range make the next glyph's left edge unreliable as the range's end, unless
    // that glyph stands where the range's own glyphs put the next one: within half an advance past the
    // advance after its last glyph.
    double limit = line.right() + 1.0;
    if (containsCJK(QStringView(text).mid(range.end))) {
        const qsizetype last = location + length - 1;
        const double advance = length > 1 ? (minX[size_t(last)] - startX) / double(length - 1) : 0.0;
        const bool atPitch = length > 1 && advance > 0 && location + length < count
            && endX - minX[size_t(last)] <= kNextGlyphAdvances * advance;
        if (!atPitch)
            limit = std::min(line.right() + 1.0, box.right() + 4.0);
    }

    const double lead = box.left() - std::min(line.height() * 0.4, 10.0);
    double left = std::max(std::min(box.left(), startX), lead);
    left = std::max(left, line.left() - 1.0);
    const double right = std::min(limit, std::max(endX, left + box.width() * 0.85));
    if (right <= left + 4.0)
        return estimate;

    // The glyph positions come paired with the ink they stand on, so the value's first glyph is where its
    // first pixel is; on a long proportional line the column estimate drifts further right than the lead
    // above allows. The mask starts there, and only ever grows to the left by it.
    const double firstGlyph = std::max(std::min(box.left(), startX), line.left() - 1.0);

    // Disjoint only with non-finite glyph positions; the estimate is then the better answer.
    const auto clipped = Geometry::intersection(
        QRectF(firstGlyph, line.top(), right - firstGlyph, line.height()), widenedByOnePixel(line));
    return clipped ? *clipped : estimate;
}

std::optional<TextRange> valueRange(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto bounds = Text::characterBoundaries(text);
    const size_t count = bounds.size() - 1;
    const auto at = [&](size_t i) { return QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]); };

    size_t i = 0;
    while (i < count && at(i) != u"=" && at(i) != u":")
        ++i;
    if (i == count)
        return std::nullopt;
    ++i;
    while (i < count && Text::isWhiteSpaceCharacter(at(i)))
        ++i;
    if (i == count)
        return std::nullopt;

    const QStringView opening = at(i);
    if (opening == u"\"" || opening == u"'") {
        size_t closing = i + 1;
        while (closing < count && at(closing) != opening)
            ++closing;
        if (closing == count)
            return TextRange { bounds[i], text.size() };
        if (closing == i + 1)
            return std::nullopt;
        return TextRange { bounds[i + 1], bounds[closing] };
    }
    size_t end = i + 1;
    while (end < count && !Text::isWhiteSpaceCharacter(at(end)))
        ++end;
    return TextRange { bounds[i], bounds[end] };
}

std::optional<ClickTarget> clickTarget(const QPointF &pixelPoint, const std::vector<OCRTextLine> &lines)
{
    const auto hit = std::find_if(lines.begin(), lines.end(), [&](const OCRTextLine &line) {
        return Geometry::contains(Geometry::insetBy(line.pixelRect, -2.0, -4.0), pixelPoint);
    });
    if (hit == lines.end() || hit->text.isEmpty())
        return std::nullopt;
    if (const auto value = valueRange(hit->text))
        return ClickTarget { *hit, *value, hit->text.mid(value->start, value->length()), false };
    return ClickTarget { *hit, TextRange { 0, hit->text.size() }, hit->text, true };
}

} // namespace DetectionEngine
