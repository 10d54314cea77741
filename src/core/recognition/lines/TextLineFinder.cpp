#include "recognition/lines/TextLineFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <optional>

#include "recognition/Median.h"

namespace TextLineFinder {
namespace {

constexpr int kMinLineHeight = 5;
constexpr int kMinLineWidth = 3;
// A blank run of columns wider than this many line heights separates two lines of one band.
constexpr double kColumnGapFactor = 2.0;
// A column (row) inked over this share of its region is a rule: a frame, a separator or an underline.
constexpr double kRuleCoverage = 0.9;
constexpr int kMinRuleLength = 12;
// A region this many typical line heights tall holds several lines that blank rows do not separate.
constexpr double kBlockHeightFactor = 1.8;
constexpr int kMaxDepth = 16;
constexpr double kGlyphHeightPercentile = 0.98;
// A band lower than this share of the typical band, and this close to a neighbour, is a mark of that line.
constexpr double kMarkShare = 0.4;
constexpr double kMarkGapShare = 0.25;
constexpr int kMarkMinGap = 2;
// A thin straight line running unbroken down through several text lines (the divider between the panes
// of a terminal multiplexer or a split editor, a table's border) ends the lines on either side of it. It
// is at most kMaxDividerThickness pixels wide and runs over at least kDividerGlyphs heights of the
// glyphs beside it: glyphs that merely line up from row to row (brackets, bars, the stems of a column of
// digits) are broken by the space between the rows.
constexpr int kMaxDividerThickness = 6;
constexpr double kDividerGlyphs = 4.0;

struct Run
{
    int begin = 0;
    int end = 0; // exclusive
};

// Runs of non-zero entries, split where more than `maxGap` zero entries lie between them, and at every
// entry marked in `breaks` (when given).
std::vector<Run> inkRuns(const std::vector<int> &counts, double maxGap, const std::vector<bool> *breaks = nullptr)
{
    std::vector<Run> runs;
    int gap = 0;
    bool broken = false;
    for (int i = 0; i < int(counts.size()); ++i) {
        if (breaks && (*breaks)[std::size_t(i)])
            broken = true;
        if (counts[std::size_t(i)] == 0) {
            ++gap;
            continue;
        }
        if (runs.empty() || gap > maxGap || broken)
            runs.push_back(Run { i, i + 1 });
        else
            runs.back().end = i + 1;
        gap = 0;
        broken = false;
    }
    return runs;
}

// For each column of the image, the rows over which it runs through a thin vertical stroke of one level:
// a run of pixels at most kMaxDividerThickness wide, each within kAreaStep of its neighbour, standing out
// by more than the ink contrast from the pixels on either side of it (past one pixel of anti-aliased
// rim), and continuing at that level from row to row. Read from the grey levels rather than from the
// ink: a divider that meets a bar of its own colour is part of that bar's background. Only runs at least
// `minLength` rows long are kept.
std::vector<std::vector<Run>> verticalStrokes(const QImage &gray, int minLength)
{
    constexpr int kAreaStep = 6; // neighbouring pixels this close in level are one stroke
    const int w = gray.width();
    const int h = gray.height();
    std::vector<std::vector<Run>> strokes(std::size_t(std::max(0, w)));
    if (w <= 0 || h <= 0)
        return strokes;
    // Few pixels of a row are in a thin stroke: only those columns are followed down the image.
    std::vector<int> start(static_cast<std::size_t>(w), -1); // first row of the stroke running in a column
    std::vector<std::uint8_t> thin(static_cast<std::size_t>(w), 0);
    std::vector<int> running; // columns whose stroke reached the row above
    std::vector<int> now; // columns in a thin stroke in this row
    const auto standsOut = [&](const uchar *line, int level, int outside, int rim) {
        return std::abs(int(line[outside]) - level) > kInkContrast
            || (rim >= 0 && rim < w && std::abs(int(line[rim]) - level) > kInkContrast);
    };
    for (int y = 0; y <= h; ++y) {
        const uchar *line = y < h ? gray.constScanLine(y) : nullptr;
        const uchar *above = y > 0 ? gray.constScanLine(y - 1) : nullptr;
        now.clear();
        if (line) {
            for (int begin = 0; begin < w;) {
                int end = begin + 1;
                while (end < w && std::abs(int(line[end]) - int(line[end - 1])) <= kAreaStep)
                    ++end;
                if (end - begin <= kMaxDividerThickness && begin > 0 && end < w) {
                    const int level = line[begin + (end - begin) / 2];
                    if (standsOut(line, level, begin - 1, begin - 2) && standsOut(line, level, end, end + 1)) {
                        for (int x = begin; x < end; ++x) {
                            thin[std::size_t(x)] = 1;
                            now.push_back(x);
                        }
                    }
                }
                begin = end;
            }
        }
        // Strokes that stop here, or change level, end.
        for (const int x : running) {
            if (thin[std::size_t(x)] && std::abs(int(line[x]) - int(above[x])) <= kAreaStep)
                continue;
            if (y - start[std::size_t(x)] >= minLength)
                strokes[std::size_t(x)].push_back(Run { start[std::size_t(x)], y });
            start[std::size_t(x)] = -1;
        }
        for (const int x : now) {
            if (start[std::size_t(x)] < 0)
                start[std::size_t(x)] = y;
            thin[std::size_t(x)] = 0;
        }
        running.swap(now);
    }
    return strokes;
}

// Underscores, the dots of i and j and accents may stand clear of their line by a blank row or two:
// a band much lower than the area's typical band, that close to a neighbour, belongs to it.
std::vector<Run> withMarksJoined(std::vector<Run> bands)
{
    const auto height = [](const Run &run) { return run.end - run.begin; };
    if (bands.size() < 2)
        return bands;
    std::vector<int> heights;
    for (const Run &band : bands)
        heights.push_back(height(band));
    const int typical = median(heights);

    bool joined = true;
    while (joined && bands.size() > 1) {
        joined = false;
        for (std::size_t i = 0; i < bands.size() && !joined; ++i) {
            if (height(bands[i]) >= kMarkShare * typical)
                continue;
            std::optional<std::size_t> nearest;
            int nearestGap = 0;
            for (std::size_t j : { i - 1, i + 1 }) {
                if (j >= bands.size() || height(bands[j]) < kMarkShare * typical)
                    continue;
                const int gap = j < i ? bands[i].begin - bands[j].end : bands[j].begin - bands[i].end;
                if (gap <= std::max(kMarkMinGap, int(kMarkGapShare * height(bands[j])))
                    && (!nearest || gap < nearestGap)) {
                    nearest = j;
                    nearestGap = gap;
                }
            }
            if (nearest) {
                const std::size_t first = std::min(i, *nearest);
                bands[first] = Run { bands[first].begin, bands[first + 1].end };
                bands.erase(bands.begin() + std::ptrdiff_t(first + 1));
                joined = true;
            }
        }
    }
    return bands;
}

class Finder
{
public:
    explicit Finder(const InkMap &ink)
        : m_ink(ink)
        , m_strokes(verticalStrokes(ink.gray(), int(kDividerGlyphs * kMinLineHeight)))
    { }

    std::vector<Region> regions(const QRect &area, double lineHeight) const
    {
        std::vector<Region> out;
        split(area, lineHeight, 0, out);
        return out;
    }

private:
    bool isInk(int x, int y) const { return m_ink.isInk(x, y); }

    void split(const QRect &r, double lineHeight, int depth, std::vector<Region> &out) const
    {
        const int width = r.width();
        const int height = r.height();

        std::vector<int> rowInk(std::size_t(height), 0);
        std::vector<int> columnInk(std::size_t(width), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (isInk(r.left() + x, r.top() + y)) {
                    ++rowInk[std::size_t(y)];
                    ++columnInk[std::size_t(x)];
                }
            }
        }

        std::vector<bool> ruleRow(std::size_t(height), false);
        if (width >= kMinRuleLength) {
            for (int y = 0; y < height; ++y)
                ruleRow[std::size_t(y)] = rowInk[std::size_t(y)] >= kRuleCoverage * width;
        }
        std::vector<bool> ruleColumn(std::size_t(width), false);
        bool anyRuleColumn = false;
        if (height >= kMinRuleLength) {
            for (int x = 0; x < width; ++x) {
                ruleColumn[std::size_t(x)] = columnInk[std::size_t(x)] >= kRuleCoverage * height;
                anyRuleColumn = anyRuleColumn || ruleColumn[std::size_t(x)];
            }
        }

        // Vertical rules are set aside only where they hold rows together that are otherwise apart (a
        // frame around a field, a separator between panels); a tall glyph in a line must stay.
        std::vector<int> rows = rowInk;
        if (anyRuleColumn) {
            std::vector<int> masked = rowInk;
            for (int x = 0; x < width; ++x) {
                if (!ruleColumn[std::size_t(x)])
                    continue;
                for (int y = 0; y < height; ++y) {
                    if (isInk(r.left() + x, r.top() + y))
                        --masked[std::size_t(y)];
                }
            }
            if (inkRuns(masked, 0).size() > inkRuns(rowInk, 0).size())
                rows = std::move(masked);
            else
                std::fill(ruleColumn.begin(), ruleColumn.end(), false);
        }

        for (const Run &band : withMarksJoined(inkRuns(rows, 0))) {
            const int bandHeight = band.end - band.begin;
            const int glyphs = glyphHeight(r, band, ruleColumn);
            // A divider is no text of the band, and the text on either side of it is two lines.
            const std::vector<bool> divider = dividers(r, band, glyphs);
            const auto counts = [&](int x) { return !ruleColumn[std::size_t(x)] && !divider[std::size_t(x)]; };
            std::vector<int> columns(std::size_t(width), 0);
            for (int y = band.begin; y < band.end; ++y) {
                if (ruleRow[std::size_t(y)])
                    continue;
                for (int x = 0; x < width; ++x) {
                    if (counts(x) && isInk(r.left() + x, r.top() + y))
                        ++columns[std::size_t(x)];
                }
            }
            const bool severalLines = lineHeight > 0 && bandHeight > kBlockHeightFactor * lineHeight;
            // A band much taller than its tallest glyphs holds several lines side by side; its gaps are
            // measured against the glyphs.
            double textHeight = severalLines ? lineHeight : bandHeight;
            if (bandHeight > kBlockHeightFactor * glyphs)
                textHeight = std::min<double>(textHeight, glyphs);
            const double maxGap = kColumnGapFactor * textHeight;
            for (const Run &piece : inkRuns(columns, maxGap, &divider)) {
                int top = band.end;
                int bottom = band.begin - 1;
                for (int y = band.begin; y < band.end; ++y) {
                    if (ruleRow[std::size_t(y)])
                        continue;
                    for (int x = piece.begin; x < piece.end; ++x) {
                        if (counts(x) && isInk(r.left() + x, r.top() + y)) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                            break;
                        }
                    }
                }
                if (bottom < top)
                    continue;
                const QRect box(
                    r.left() + piece.begin, r.top() + top, piece.end - piece.begin, bottom - top + 1);
                if (box.height() < kMinLineHeight || box.width() < kMinLineWidth)
                    continue;
                if (box == r || depth >= kMaxDepth)
                    out.push_back(region(box));
                else
                    split(box, lineHeight, depth + 1, out);
            }
        }
    }

    // About the height of the tallest glyphs in a band: a high percentile of the runs of ink down its
    // columns.
    int glyphHeight(const QRect &r, const Run &band, const std::vector<bool> &ruleColumn) const
    {
        std::vector<int> runs;
        for (int x = 0; x < r.width(); ++x) {
            if (ruleColumn[std::size_t(x)])
                continue;
            int run = 0;
            for (int y = band.begin; y <= band.end; ++y) {
                if (y < band.end && isInk(r.left() + x, r.top() + y)) {
                    ++run;
                } else if (run > 0) {
                    runs.push_back(run);
                    run = 0;
                }
            }
        }
        if (runs.empty())
            return band.end - band.begin;
        const auto nth = runs.begin() + std::ptrdiff_t(double(runs.size()) * kGlyphHeightPercentile);
        std::nth_element(runs.begin(), nth, runs.end());
        return *nth;
    }

    // The region's background is the most frequent level of the pixels that are not ink.
    Region region(const QRect &box) const
    {
        std::array<int, 256> histogram {};
        long long sum = 0;
        long long count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const uchar *line = m_ink.gray().constScanLine(y);
            for (int x = box.left(); x <= box.right(); ++x) {
                if (isInk(x, y)) {
                    sum += line[x];
                    ++count;
                } else {
                    ++histogram[line[x]];
                }
            }
        }
        const int background = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
        const bool lightOnDark = count > 0 && double(sum) / double(count) > background;
        return Region { box, background, lightOnDark, false,
            double(count) / (double(box.width()) * box.height()) };
    }

    // Columns of `r` that a divider crosses over the whole of a band of text whose glyphs are
    // `glyphs` high.
    std::vector<bool> dividers(const QRect &r, const Run &band, int glyphs) const
    {
        std::vector<bool> result(std::size_t(r.width()), false);
        const int top = r.top() + band.begin;
        const int end = r.top() + band.end;
        const double length = kDividerGlyphs * std::max(glyphs, kMinLineHeight);
        for (int x = 0; x < r.width(); ++x) {
            for (const Run &stroke : m_strokes[std::size_t(r.left() + x)]) {
                if (stroke.begin <= top && stroke.end >= end && stroke.end - stroke.begin >= length) {
                    result[std::size_t(x)] = true;
                    break;
                }
            }
        }
        return result;
    }

    const InkMap &m_ink;
    std::vector<std::vector<Run>> m_strokes; // verticalStrokes of the image, by column
};

double medianLineHeight(const std::vector<Region> &regions)
{
    std::vector<int> heights;
    for (const Region &region : regions) {
        if (region.box.width() >= 2 * region.box.height())
            heights.push_back(region.box.height());
    }
    if (heights.empty()) {
        for (const Region &region : regions)
            heights.push_back(region.box.height());
    }
    return median(heights);
}

} // namespace

std::vector<Region> findRegions(const InkMap &ink)
{
    if (ink.width() <= 0 || ink.height() <= 0)
        return {};
    const Finder finder(ink);
    const std::vector<Region> first = finder.regions(QRect(0, 0, ink.width(), ink.height()), 0);

    // Side-by-side columns whose lines do not line up leave no blank rows between their lines; once the
    // typical line height is known, such regions are cut again with gaps measured against it.
    const double lineHeight = medianLineHeight(first);
    std::vector<Region> result;
    for (const Region &region : first) {
        if (lineHeight <= 0 || region.box.height() <= kBlockHeightFactor * lineHeight) {
            result.push_back(region);
            continue;
        }
        for (Region part : finder.regions(region.box, lineHeight)) {
            part.isBlock = part.box.height() > kBlockHeightFactor * lineHeight;
            result.push_back(part);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const Region &a, const Region &b) {
        return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    return result;
}

} // namespace TextLineFinder
