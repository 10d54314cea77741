#pragma once

#include <vector>

#include <QImage>
#include <QRect>

// Finds the text lines of a screenshot from the ink alone, before any recognition: horizontal and
// vertical projections of the pixels that stand out from their local background, cut recursively
// (panels, bubbles and framed fields each get their own background). A band of text is split where a
// blank run of columns is much wider than a line is high, so side-by-side columns become separate lines.
namespace TextLineFinder {

struct Region
{
    QRect box; // tight box of the ink, in image pixels
    int background = 255; // grey level around the ink
    bool lightOnDark = false; // the ink is lighter than its background
    // Several lines that could not be separated by blank rows (recognise as a block, not as one line).
    bool isBlock = false;

    bool operator==(const Region &) const = default;
};

// Grey difference from the background above which a pixel counts as ink.
inline constexpr int kInkContrast = 40;

// The text regions of a Format_Grayscale8 image, top to bottom, then left to right.
std::vector<Region> findRegions(const QImage &gray);

// Per column of `box`: whether any pixel of that column differs from `background` by more than the ink
// contrast (true = ink present).
std::vector<bool> inkColumns(const QImage &gray, const QRect &box, int background);

} // namespace TextLineFinder
