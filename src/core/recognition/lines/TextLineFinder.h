#pragma once

#include <vector>

#include <QRect>

#include "recognition/lines/InkMap.h"

// Finds the text lines of a screenshot from the ink alone, before any recognition. Lines are cut
// recursively by horizontal and vertical projections of the ink; a band of text is split where a blank
// run of columns is much wider than a line is high, so side-by-side columns become separate lines.
namespace TextLineFinder {

struct Region
{
    QRect box; // tight box of the ink, in image pixels
    int background = 255; // grey level of the background around the ink
    bool lightOnDark = false; // the ink is lighter than its background
    // Several lines that could not be separated by blank rows (recognise as a block, not as one line).
    bool isBlock = false;
    double inkShare = 0; // share of the box's pixels that are ink

    bool operator==(const Region &) const = default;
};

// The text regions, top to bottom, then left to right.
std::vector<Region> findRegions(const InkMap &ink);

} // namespace TextLineFinder
