/*
 * Reduces the ink of a line, given as the top and bottom ink row of its columns, to the few facts
 * that glyph placing needs. One function finds the row most columns end on, and the gap classifier
 * takes that row as its reference for telling low marks from taller ink. The blank run search
 * works on its own and needs no baseline. Nothing is kept between calls.
 */
#include "recognition/repairs/InkGaps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace LineReading {
namespace {

// Marks about the baseline (underscore, full stop, comma) reach no higher than this share of the line's
// height above it; an underscore covers most of the gap it lies in.
constexpr double kLowMarkHeight = 0.2;
constexpr double kUnderscoreCover = 0.5;

} // namespace

// Blank columns cast no vote. On a tie the topmost row wins, and a profile without ink gives row
// 0.
int baselineRow(const TextLineFinder::InkProfile &ink)
{
    std::vector<int> counts(std::size_t(std::max(1, ink.height)), 0);
    for (const auto &column : ink.columns) {
        if (column.bottom >= 0 && column.bottom < ink.height)
            ++counts[std::size_t(column.bottom)];
    }
    return int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

Gap classify(
    const TextLineFinder::InkProfile &ink, int baseline, double from, double to, bool edgesAreNeighbours)
{
    // With a height of 40 and the baseline at row 30, ink starting at row 22 or lower is low, and
    // a mark must reach below row 34 to be a comma.
    const int lowTop = baseline - int(std::ceil(kLowMarkHeight * ink.height));
    const int commaBottom = baseline + std::max(2, int(std::ceil(0.08 * ink.height)));
    const int first = int(std::ceil(from));
    const int end = int(std::ceil(to));
    if (end <= first)
        return Gap::blank;

    int low = 0;
    for (int x = first; x < end; ++x) {
        const auto column = ink.at(x);
        if (column.top >= lowTop)
            ++low;
    }
    bool anyHigh = false;
    for (int x = first; x < end; ++x) {
        const auto column = ink.at(x);
        anyHigh = anyHigh || (column.top >= 0 && column.top < lowTop);
    }
    // Tested before runs at the edges are dropped, since an underscore often touches its
    // neighbours. In a gap of 10 columns, 5 low ones are enough.
    if (!anyHigh && low >= kUnderscoreCover * (end - first))
        return Gap::underscore;

    // Marks standing free of both ends.
    bool mark = false;
    int deepest = -1;
    for (int x = first; x < end;) {
        if (ink.at(x).top < 0) {
            ++x;
            continue;
        }
        const int start = x;
        bool high = false;
        int bottom = -1;
        for (; x < end && ink.at(x).top >= 0; ++x) {
            high = high || ink.at(x).top < lowTop;
            bottom = std::max(bottom, ink.at(x).bottom);
        }
        // A run cut off by the end of the range may be the side of a neighbouring glyph, so it
        // counts neither as a mark nor as tall ink.
        if (edgesAreNeighbours && (start == first || x == end))
            continue;
        if (high)
            return Gap::other;
        mark = true;
        deepest = std::max(deepest, bottom);
    }
    if (!mark)
        return Gap::blank;
    return deepest > commaBottom ? Gap::comma : Gap::dot;
}

BlankRun widestBlankRun(const TextLineFinder::InkProfile &ink, int first, int end)
{
    BlankRun widest;
    int run = 0;
    for (int x = first; x < end; ++x) {
        run = ink.at(x).top < 0 ? run + 1 : 0;
        // Strictly wider, so the leftmost of equal runs stays.
        if (run > widest.width)
            widest = BlankRun { run, x + 1 };
    }
    return widest;
}

} // namespace LineReading
