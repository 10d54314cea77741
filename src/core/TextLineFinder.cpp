#include "TextLineFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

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
// An area where less than this share of the pixels are of the surrounding background has its own.
constexpr double kOwnBackgroundBelow = 0.15;
constexpr double kFrameShare = 0.8;
constexpr double kGlyphHeightPercentile = 0.98;
// A band lower than this share of the typical band, and this close to a neighbour, is a mark of that line.
constexpr double kMarkShare = 0.4;
constexpr double kMarkGapShare = 0.25;
constexpr int kMarkMinGap = 2;

struct Run
{
    int begin = 0;
    int end = 0; // exclusive
};

// Runs of non-zero entries, split where more than `maxGap` zero entries lie between them.
std::vector<Run> inkRuns(const std::vector<int> &counts, double maxGap)
{
    std::vector<Run> runs;
    int gap = 0;
    for (int i = 0; i < int(counts.size()); ++i) {
        if (counts[std::size_t(i)] == 0) {
            ++gap;
            continue;
        }
        if (runs.empty() || gap > maxGap)
            runs.push_back(Run { i, i + 1 });
        else
            runs.back().end = i + 1;
        gap = 0;
    }
    return runs;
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
    std::sort(heights.begin(), heights.end());
    const int typical = heights[heights.size() / 2];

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
    explicit Finder(const QImage &gray)
        : m_gray(gray)
    { }

    std::vector<Region> regions(
        const QRect &area, double lineHeight, std::optional<int> background = std::nullopt) const
    {
        std::vector<Region> out;
        split(area, lineHeight, 0, background, out);
        return out;
    }

private:
    bool isInk(int x, int y, int background) const
    {
        return std::abs(int(m_gray.constScanLine(y)[x]) - background) > kInkContrast;
    }

    // The most frequent grey level, which on a screenshot is the background of the area.
    int backgroundOf(const QRect &r) const
    {
        std::array<int, 256> histogram {};
        const int step = std::max(1, int(std::sqrt(double(r.width()) * r.height() / 65536.0)));
        for (int y = r.top(); y <= r.bottom(); y += step) {
            const uchar *line = m_gray.constScanLine(y);
            for (int x = r.left(); x <= r.right(); x += step)
                ++histogram[line[x]];
        }
        return int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    }

    // The background of an area inside one whose background is known: the same, unless that level has
    // all but disappeared and another one frames the area (a bubble, a highlight, a panel of its own
    // colour). Tight around text the ink itself may be the most frequent level, and it frames nothing.
    int backgroundWithin(const QRect &r, std::optional<int> outer) const
    {
        if (!outer)
            return backgroundOf(r);
        long long same = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar *line = m_gray.constScanLine(y);
            for (int x = r.left(); x <= r.right(); ++x)
                same += std::abs(int(line[x]) - *outer) <= kInkContrast;
        }
        if (double(same) >= kOwnBackgroundBelow * double(r.width()) * r.height())
            return *outer;

        std::array<int, 256> histogram {};
        int perimeter = 0;
        const auto count = [&](int x, int y) {
            ++histogram[m_gray.constScanLine(y)[x]];
            ++perimeter;
        };
        for (int x = r.left(); x <= r.right(); ++x) {
            count(x, r.top());
            count(x, r.bottom());
        }
        for (int y = r.top() + 1; y < r.bottom(); ++y) {
            count(r.left(), y);
            count(r.right(), y);
        }
        const auto frame = std::max_element(histogram.begin(), histogram.end());
        if (*frame >= kFrameShare * perimeter)
            return int(frame - histogram.begin());
        return *outer;
    }

    void split(const QRect &r, double lineHeight, int depth, std::optional<int> outer,
        std::vector<Region> &out) const
    {
        const int background = backgroundWithin(r, outer);
        const int width = r.width();
        const int height = r.height();

        std::vector<int> rowInk(std::size_t(height), 0);
        std::vector<int> columnInk(std::size_t(width), 0);
        for (int y = 0; y < height; ++y) {
            const uchar *line = m_gray.constScanLine(r.top() + y) + r.left();
            for (int x = 0; x < width; ++x) {
                if (std::abs(int(line[x]) - background) > kInkContrast) {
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
                    if (isInk(r.left() + x, r.top() + y, background))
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
            std::vector<int> columns(std::size_t(width), 0);
            for (int y = band.begin; y < band.end; ++y) {
                if (ruleRow[std::size_t(y)])
                    continue;
                const uchar *line = m_gray.constScanLine(r.top() + y) + r.left();
                for (int x = 0; x < width; ++x) {
                    if (!ruleColumn[std::size_t(x)] && std::abs(int(line[x]) - background) > kInkContrast)
                        ++columns[std::size_t(x)];
                }
            }
            const bool severalLines = lineHeight > 0 && bandHeight > kBlockHeightFactor * lineHeight;
            // A band much taller than its tallest glyphs holds several lines side by side; its gaps are
            // measured against the glyphs.
            double textHeight = severalLines ? lineHeight : bandHeight;
            const int glyphs = glyphHeight(r, band, ruleColumn, background);
            if (bandHeight > kBlockHeightFactor * glyphs)
                textHeight = std::min<double>(textHeight, glyphs);
            const double maxGap = kColumnGapFactor * textHeight;
            for (const Run &piece : inkRuns(columns, maxGap)) {
                int top = band.end;
                int bottom = band.begin - 1;
                for (int y = band.begin; y < band.end; ++y) {
                    if (ruleRow[std::size_t(y)])
                        continue;
                    const uchar *line = m_gray.constScanLine(r.top() + y) + r.left();
                    for (int x = piece.begin; x < piece.end; ++x) {
                        if (!ruleColumn[std::size_t(x)]
                            && std::abs(int(line[x]) - background) > kInkContrast) {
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
                    out.push_back(region(box, background));
                else
                    split(box, lineHeight, depth + 1, background, out);
            }
        }
    }

    // About the height of the tallest glyphs in a band: a high percentile of the runs of ink down its
    // columns.
    int glyphHeight(
        const QRect &r, const Run &band, const std::vector<bool> &ruleColumn, int background) const
    {
        std::vector<int> runs;
        for (int x = 0; x < r.width(); ++x) {
            if (ruleColumn[std::size_t(x)])
                continue;
            int run = 0;
            for (int y = band.begin; y <= band.end; ++y) {
                if (y < band.end && isInk(r.left() + x, r.top() + y, background)) {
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

    Region region(const QRect &box, int background) const
    {
        long long sum = 0;
        long long count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const uchar *line = m_gray.constScanLine(y);
            for (int x = box.left(); x <= box.right(); ++x) {
                if (std::abs(int(line[x]) - background) > kInkContrast) {
                    sum += line[x];
                    ++count;
                }
            }
        }
        const bool lightOnDark = count > 0 && double(sum) / double(count) > background;
        return Region { box, background, lightOnDark, false,
            double(count) / (double(box.width()) * box.height()) };
    }

    const QImage &m_gray;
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
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

} // namespace

std::vector<Region> findRegions(const QImage &gray)
{
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8)
        return {};
    const Finder finder(gray);
    const std::vector<Region> first = finder.regions(gray.rect(), 0);

    // Side-by-side columns whose lines do not line up leave no blank rows between their lines; once the
    // typical line height is known, such regions are cut again with gaps measured against it.
    const double lineHeight = medianLineHeight(first);
    std::vector<Region> result;
    for (const Region &region : first) {
        if (lineHeight <= 0 || region.box.height() <= kBlockHeightFactor * lineHeight) {
            result.push_back(region);
            continue;
        }
        for (Region part : finder.regions(region.box, lineHeight, region.background)) {
            part.isBlock = part.box.height() > kBlockHeightFactor * lineHeight;
            result.push_back(part);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const Region &a, const Region &b) {
        return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    return result;
}

InkProfile::Column InkProfile::at(int x) const
{
    const int i = x - left;
    return i >= 0 && i < int(columns.size()) ? columns[std::size_t(i)] : Column {};
}

InkProfile inkProfile(const QImage &gray, const QRect &box, int background)
{
    InkProfile profile { box.left(), box.height(),
        std::vector<InkProfile::Column>(std::size_t(std::max(0, box.width()))) };
    const QRect clipped = box.intersected(gray.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (std::abs(int(line[x]) - background) <= kInkContrast)
                continue;
            auto &column = profile.columns[std::size_t(x - box.left())];
            if (column.top < 0)
                column.top = y - box.top();
            column.bottom = y - box.top();
        }
    }
    return profile;
}

} // namespace TextLineFinder
