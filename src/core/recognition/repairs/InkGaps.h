#pragma once

#include "recognition/lines/InkMap.h"

// What the ink of a line shows between two places: nothing, or the small marks about the baseline that
// the recognizer tends to lose. Placing glyphs on a character grid and judging what separates two
// glyphs both ask it.
namespace LineReading {

enum class Gap { blank, underscore, dot, comma, other };

// The row most glyphs stand on: the most common lowest ink row of the columns.
int baselineRow(const TextLineFinder::InkProfile &ink);

// What the ink between image columns `from` and `to` shows: nothing, or marks only about the baseline
// that the recognizer tends to lose (an underscore covering most of the gap, a full stop or a comma).
// With `edgesAreNeighbours`, ink touching either end of the range is taken for a part of the
// neighbouring glyphs (whose boxes are imprecise), unless it is an underscore's.
Gap classify(
    const TextLineFinder::InkProfile &ink, int baseline, double from, double to, bool edgesAreNeighbours);

// The widest run of blank columns among the image columns [first, end): its width, and the column just
// past it (of the leftmost run when several are as wide; `end` is 0 when there is none).
struct BlankRun
{
    int width = 0;
    int end = 0;
};
BlankRun widestBlankRun(const TextLineFinder::InkProfile &ink, int first, int end);

} // namespace LineReading
