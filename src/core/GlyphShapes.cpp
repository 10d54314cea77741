#include "GlyphShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace GlyphShapes {
namespace {

// The middle of a glyph's ink box where a zero's dot or slash lies: this share of its width and height
// is left out on every side. An O's stroke stays well outside it.
constexpr double kRim = 0.3;
// Smaller ink is too coarse to show a counter.
constexpr int kMinWidth = 4;
constexpr int kMinHeight = 6;

// The row most of the line's ink stands on: the most common lowest inked row of its columns.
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

// What the ink of a glyph shows: where it ends below, and whether the middle of its ink box is inked.
struct Shape
{
    bool known = false;
    int bottom = 0; // image row of its lowest ink
    bool markedMiddle = false;
};

Shape shapeOf(const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const int left = std::max(0, int(std::ceil(glyph.box.left())));
    const int right = std::min(ink.width(), int(std::ceil(glyph.box.right())));
    const int top = std::max(0, int(std::floor(lineBox.top())));
    const int bottom = std::min(ink.height(), int(std::ceil(lineBox.bottom())));
    int x0 = right, x1 = -1, y0 = bottom, y1 = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!ink.isInk(x, y))
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    const int width = x1 - x0 + 1;
    const int height = y1 - y0 + 1;
    if (x1 < 0 || width < kMinWidth || height < kMinHeight)
        return {};
    // Ink that runs on past the glyph's box is shared with a neighbour: the box does not hold one glyph.
    const auto blankColumn = [&](int x) {
        if (x < 0 || x >= ink.width())
            return true;
        for (int y = top; y < bottom; ++y) {
            if (ink.isInk(x, y))
                return false;
        }
        return true;
    };
    if (!blankColumn(x0 - 1) || !blankColumn(x1 + 1))
        return {};
    const int fromX = x0 + int(std::ceil(kRim * width));
    const int toX = x1 - int(std::ceil(kRim * width));
    const int fromY = y0 + int(std::ceil(kRim * height));
    const int toY = y1 - int(std::ceil(kRim * height));
    if (toX < fromX || toY < fromY)
        return {};
    bool marked = false;
    for (int y = fromY; y <= toY && !marked; ++y) {
        for (int x = fromX; x <= toX && !marked; ++x)
            marked = ink.isInk(x, y);
    }
    return Shape { true, y1, marked };
}

} // namespace

void settleZeros(LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    struct Round
    {
        LineReading::Glyph *glyph;
        Shape shape;
    };
    std::vector<Round> round;
    bool markedZeros = false;
    int base = -1;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs) {
            const bool at = glyph.text == u"@";
            if (glyph.text != u"0" && glyph.text != u"O" && !at)
                continue;
            const Shape shape = shapeOf(glyph, line.box, ink);
            if (!shape.known)
                continue;
            if (at) {
                // An at sign reaches below the baseline; a zero with a mark in its middle stands on it.
                if (base < 0)
                    base = baseline(line.box, ink);
                if (!shape.markedMiddle || shape.bottom > base)
                    continue;
            }
            round.push_back(Round { &glyph, shape });
            markedZeros = markedZeros || shape.markedMiddle;
        }
    }
    for (Round &r : round) {
        if (r.shape.markedMiddle)
            r.glyph->text = QStringLiteral("0");
        else if (markedZeros)
            r.glyph->text = QStringLiteral("O");
    }
}

} // namespace GlyphShapes
