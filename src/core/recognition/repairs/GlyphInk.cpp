// The measures of a glyph's ink that the glyph shape stages share, and the stroke of a glyph built on
// one upright.
#include "recognition/repairs/GlyphInk.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "recognition/repairs/GlyphShapes.h"

namespace GlyphInk {
namespace {

// A run of ink is a glyph's own when at most this many of its columns lie outside the glyph's box (the
// box reaches a margin past its ink, and rounding may shave a column off).
constexpr int kStrokeOverhang = 2;

// The box of a glyph's own strokes where its ink lies against a neighbour's with no blank column between
// them (letters touch at small sizes, and a box may reach over a neighbour's edge): the runs of ink,
// joined pixel to pixel across the rows of the line, that lie inside the glyph's box. Nothing when
// none does, when one of them runs on past the neighbours, when a stroke left out shares a column with
// them, or when they leave a column blank inside (two glyphs).
std::optional<QRect> strokesBox(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const auto [left, right, top, bottom] = pixelsUnder(glyph, lineBox, ink);
    if (right <= left || bottom <= top)
        return std::nullopt;
    // A box's width on either side holds the strokes that reach into it.
    const int fromX = std::max(0, left - (right - left));
    const int toX = std::min(ink.width(), right + (right - left));
    const int width = toX - fromX;
    std::vector<int> label(std::size_t(width) * std::size_t(bottom - top), -1);
    const auto at
        = [&](int x, int y) { return std::size_t(y - top) * std::size_t(width) + std::size_t(x - fromX); };
    struct Stroke
    {
        QRect box;
        bool open = false; // runs on past the region looked at
    };
    std::vector<Stroke> strokes;
    std::vector<QPoint> pending;
    for (int y = top; y < bottom; ++y) {
        for (int x = fromX; x < toX; ++x) {
            if (!ink.isInk(x, y) || label[at(x, y)] >= 0)
                continue;
            const int index = int(strokes.size());
            Stroke stroke { QRect(x, y, 1, 1), false };
            label[at(x, y)] = index;
            pending.push_back(QPoint(x, y));
            while (!pending.empty()) {
                const QPoint p = pending.back();
                pending.pop_back();
                stroke.box |= QRect(p, QSize(1, 1));
                stroke.open
                    = stroke.open || (p.x() == fromX && fromX > 0) || (p.x() == toX - 1 && toX < ink.width());
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx < fromX || nx >= toX || ny < top || ny >= bottom || !ink.isInk(nx, ny)
                            || label[at(nx, ny)] >= 0)
                            continue;
                        label[at(nx, ny)] = index;
                        pending.push_back(QPoint(nx, ny));
                    }
                }
            }
            strokes.push_back(stroke);
        }
    }
    QRect own;
    std::vector<const Stroke *> others;
    for (const Stroke &stroke : strokes) {
        const int inside = std::min(right, stroke.box.right() + 1) - std::max(left, stroke.box.left());
        if (stroke.box.width() - inside <= kStrokeOverhang) {
            if (stroke.open)
                return std::nullopt;
            own |= stroke.box;
        } else {
            others.push_back(&stroke);
        }
    }
    if (own.isNull())
        return std::nullopt;
    for (const Stroke *other : others) {
        if (other->box.left() <= own.right() && other->box.right() >= own.left())
            return std::nullopt;
    }
    if (hasBlankColumn(own, ink))
        return std::nullopt;
    return own;
}

} // namespace

int baseline(const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const QRect box = lineBox.toAlignedRect().intersected(QRect(0, 0, ink.width(), ink.height()));
    std::vector<int> counts(std::size_t(std::max(0, box.height())), 0);
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.bottom(); y >= box.top(); --y) {
            if (ink.isInk(x, y)) {
                ++counts[std::size_t(y - box.top())];
                break;
            }
        }
    }
    if (counts.empty())
        return -1;
    return box.top() + int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

bool hasBlankColumn(const QRect &box, const TextLineFinder::InkMap &ink)
{
    for (int x = box.left(); x <= box.right(); ++x) {
        bool inked = false;
        for (int y = box.top(); y <= box.bottom() && !inked; ++y)
            inked = ink.isInk(x, y);
        if (!inked)
            return true;
    }
    return false;
}

PixelSpan pixelsUnder(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    return { std::max(0, int(std::ceil(glyph.box.left()))),
        std::min(ink.width(), int(std::ceil(glyph.box.right()))), std::max(0, int(std::floor(lineBox.top()))),
        std::min(ink.height(), int(std::ceil(lineBox.bottom()))) };
}

std::optional<QRect> inkWithin(const PixelSpan &span, const TextLineFinder::InkMap &ink)
{
    int x0 = span.right, x1 = -1, y0 = span.bottom, y1 = -1;
    for (int y = span.top; y < span.bottom; ++y) {
        for (int x = span.left; x < span.right; ++x) {
            if (!ink.isInk(x, y))
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0)
        return std::nullopt;
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

std::optional<QRect> inkBox(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const auto [left, right, top, bottom] = pixelsUnder(glyph, lineBox, ink);
    const auto inked = inkWithin({ left, right, top, bottom }, ink);
    if (!inked)
        return std::nullopt;
    const auto blankColumn = [&](int x) {
        if (x < 0 || x >= ink.width())
            return true;
        for (int y = top; y < bottom; ++y) {
            if (ink.isInk(x, y))
                return false;
        }
        return true;
    };
    if (!blankColumn(inked->left() - 1) || !blankColumn(inked->right() + 1))
        return strokesBox(glyph, lineBox, ink);
    return inked;
}

std::optional<QRect> ownColumnsBox(const LineReading::Glyph &glyph, const LineReading::Glyph *before,
    const LineReading::Glyph *after, const QRectF &lineBox, const TextLineFinder::InkMap &ink, int margin)
{
    double from = glyph.box.left();
    double to = glyph.box.right();
    if (before)
        from = std::max(from, before->box.right());
    if (after)
        to = std::min(to, after->box.left());
    const int left = std::max(0, int(std::ceil(from)) + margin);
    const int right = std::min(ink.width(), int(std::ceil(to)) - margin);
    PixelSpan span = pixelsUnder(glyph, lineBox, ink);
    span.left = left;
    span.right = right;
    const auto own = inkWithin(span, ink);
    if (!own || hasBlankColumn(*own, ink))
        return std::nullopt;
    return own;
}

bool anyInk(const TextLineFinder::InkMap &ink, int fromX, int toX, int fromY, int toY)
{
    for (int y = fromY; y <= toY; ++y) {
        for (int x = fromX; x <= toX; ++x) {
            if (ink.isInk(x, y))
                return true;
        }
    }
    return false;
}

} // namespace GlyphInk

namespace GlyphShapes {
namespace {

using GlyphInk::anyInk;
using GlyphInk::inkBox;
using GlyphInk::kMinHeight;

// A column inked down this share of a glyph's height is part of its upright stroke; the top and the
// foot of the glyph are this share of its height.
constexpr double kStemHeight = 0.7;
constexpr double kStemZone = 0.25;
// The very top of a glyph, where a capital K's arm ends and a small k's, starting at the x-height, does
// not reach.
constexpr double kCrown = 0.1;

} // namespace

std::optional<QRect> inkBoxOf(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    return GlyphInk::inkBox(glyph, lineBox, ink);
}

Stem stemOf(const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const auto box = inkBox(glyph, lineBox, ink);
    if (!box || box->height() < kMinHeight || box->width() < 2)
        return {};
    std::vector<int> heights;
    for (int x = box->left(); x <= box->right(); ++x) {
        int count = 0;
        for (int y = box->top(); y <= box->bottom(); ++y)
            count += ink.isInk(x, y) ? 1 : 0;
        heights.push_back(count);
    }
    // The stroke: the tallest column and the columns beside it inked down most of the glyph.
    const auto tallest = std::size_t(std::max_element(heights.begin(), heights.end()) - heights.begin());
    if (heights[tallest] < kStemHeight * box->height())
        return {};
    std::size_t first = tallest;
    std::size_t last = tallest;
    while (first > 0 && heights[first - 1] >= kStemHeight * box->height())
        --first;
    while (last + 1 < heights.size() && heights[last + 1] >= kStemHeight * box->height())
        ++last;
    const int stemLeft = box->left() + int(first);
    const int stemRight = box->left() + int(last);
    const int zone = std::max(1, int(std::lround(kStemZone * box->height())));
    const int topEnd = box->top() + zone - 1;
    const int footStart = box->bottom() - zone + 1;
    const int crownEnd = box->top() + std::max(1, int(std::lround(kCrown * box->height()))) - 1;
    // Another column inked down most of the glyph, apart from the stroke, is an upright of its own.
    bool otherStroke = false;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if ((i < first || i > last) && heights[i] >= kStemHeight * box->height())
            otherStroke = true;
    }
    return Stem { true, anyInk(ink, box->left(), stemLeft - 1, box->top(), topEnd),
        anyInk(ink, box->left(), stemLeft - 1, footStart, box->bottom()),
        anyInk(ink, stemRight + 1, box->right(), footStart, box->bottom()),
        anyInk(ink, stemRight + 1, box->right(), box->top(), crownEnd), !otherStroke, box->top(),
        topEnd + 1 < footStart && anyInk(ink, box->left(), stemLeft - 1, topEnd + 1, footStart - 1) };
}

} // namespace GlyphShapes
