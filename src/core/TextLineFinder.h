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
    double inkShare = 0; // share of the box's pixels that are ink

    bool operator==(const Region &) const = default;
};

// Grey difference from the background above which a pixel counts as ink.
inline constexpr int kInkContrast = 40;

// The text regions of a Format_Grayscale8 image, top to bottom, then left to right.
std::vector<Region> findRegions(const QImage &gray);

// Where the ink of each column of a line lies, in rows from the top of the line's box.
struct InkProfile
{
    struct Column
    {
        int top = -1; // first row with ink; -1 for a blank column
        int bottom = -1; // last row with ink
    };

    int left = 0; // image x of the first column
    int height = 0; // rows of the line's box
    std::vector<Column> columns;

    // The column at image x; blank outside the profile.
    Column at(int x) const;
};

// The ink profile of `box`: pixels that differ from `background` by more than the ink contrast.
InkProfile inkProfile(const QImage &gray, const QRect &box, int background);

} // namespace TextLineFinder
