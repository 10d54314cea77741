#pragma once

#include <optional>

#include <QRect>
#include <QRectF>

#include "recognition/LineReading.h"
#include "recognition/lines/InkMap.h"

// How the glyph shape stages measure a glyph's ink across the rows of its line: its box, the columns it
// holds alone, the row the line stands on. Glyph boxes must already lie on their ink
// (LineReading::placeOnInk).
namespace GlyphInk {

// Smaller ink is too coarse to show a counter.
inline constexpr int kMinWidth = 4;
inline constexpr int kMinHeight = 6;
// Rows the small p and y reach below the baseline, at least (a round letter overshoots it by one).
inline constexpr int kDescent = 2;

// The row most of the line's ink stands on: the most common lowest inked row of its columns.
int baseline(const QRectF &lineBox, const TextLineFinder::InkMap &ink);

// Whether a column of `box` holds no ink: the box holds more than one glyph of the letters looked at.
bool hasBlankColumn(const QRect &box, const TextLineFinder::InkMap &ink);

// The pixels a glyph's box covers across the rows of its line, within the image: columns left to right
// and rows top to bottom, each end exclusive.
struct PixelSpan
{
    int left, right, top, bottom;
};

PixelSpan pixelsUnder(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink);

// The box of the ink within a span of pixels; nothing when it holds none.
std::optional<QRect> inkWithin(const PixelSpan &span, const TextLineFinder::InkMap &ink);

// The box of a glyph's own ink, in image pixels, from its box across the rows of the line; nothing when
// it holds no ink. Where its ink runs on past the box into a neighbour's, the box does not hold one
// glyph as it is: its own strokes are told from the neighbour's, or nothing.
std::optional<QRect> inkBox(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink);

// The box of the ink a glyph's own columns hold, for a glyph whose ink runs on into a neighbour's: the
// columns of its box that no neighbour's box reaches over, less `margin` on either side; nothing when
// they hold no ink or leave a column blank inside it.
std::optional<QRect> ownColumnsBox(const LineReading::Glyph &glyph, const LineReading::Glyph *before,
    const LineReading::Glyph *after, const QRectF &lineBox, const TextLineFinder::InkMap &ink, int margin);

// Whether any pixel of the columns [fromX, toX] and rows [fromY, toY] is ink (both ends inclusive).
bool anyInk(const TextLineFinder::InkMap &ink, int fromX, int toX, int fromY, int toY);

} // namespace GlyphInk
