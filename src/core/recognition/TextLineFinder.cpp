#include "recognition/TextLineFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <climits>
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
constexpr double kGlyphHeightPercentile = 0.98;
// A band lower than this share of the typical band, and this close to a neighbour, is a mark of that line.
constexpr double kMarkShare = 0.4;
constexpr double kMarkGapShare = 0.25;
constexpr int kMarkMinGap = 2;
// Neighbouring pixels this close in level are one area; an area is a background when it covers at
// least kLargeArea pixels, or kSolidArea pixels filling kSolidShare of a box at least kSolidSide on
// each side.
constexpr int kAreaStep = 6;
constexpr int kLargeArea = 5000;
constexpr int kSolidArea = 400;
constexpr double kSolidShare = 0.5;
constexpr int kSolidSide = 16;
// How far, in pixels, a shape's anti-aliased rim reaches from the backgrounds it blends.
constexpr int kRimReach = 2;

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
    explicit Finder(const InkMap &ink)
        : m_ink(ink)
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
            std::vector<int> columns(std::size_t(width), 0);
            for (int y = band.begin; y < band.end; ++y) {
                if (ruleRow[std::size_t(y)])
                    continue;
                for (int x = 0; x < width; ++x) {
                    if (!ruleColumn[std::size_t(x)] && isInk(r.left() + x, r.top() + y))
                        ++columns[std::size_t(x)];
                }
            }
            const bool severalLines = lineHeight > 0 && bandHeight > kBlockHeightFactor * lineHeight;
            // A band much taller than its tallest glyphs holds several lines side by side; its gaps are
            // measured against the glyphs.
            double textHeight = severalLines ? lineHeight : bandHeight;
            const int glyphs = glyphHeight(r, band, ruleColumn);
            if (bandHeight > kBlockHeightFactor * glyphs)
                textHeight = std::min<double>(textHeight, glyphs);
            const double maxGap = kColumnGapFactor * textHeight;
            for (const Run &piece : inkRuns(columns, maxGap)) {
                int top = band.end;
                int bottom = band.begin - 1;
                for (int y = band.begin; y < band.end; ++y) {
                    if (ruleRow[std::size_t(y)])
                        continue;
                    for (int x = piece.begin; x < piece.end; ++x) {
                        if (!ruleColumn[std::size_t(x)] && isInk(r.left() + x, r.top() + y)) {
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

    const InkMap &m_ink;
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

namespace {

// Union-find over pixel indices, for the areas of one level.
class Areas
{
public:
    explicit Areas(std::size_t count)
        : m_parent(count)
    {
        for (std::size_t i = 0; i < count; ++i)
            m_parent[i] = std::uint32_t(i);
    }

    std::uint32_t find(std::uint32_t i)
    {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }

    void join(std::uint32_t a, std::uint32_t b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

    // Every entry pointing straight at its root; roots are the smallest index of their area.
    std::vector<std::uint32_t> &parents()
    {
        for (std::size_t i = 0; i < m_parent.size(); ++i)
            m_parent[i] = m_parent[m_parent[i]];
        return m_parent;
    }

private:
    std::vector<std::uint32_t> m_parent;
};

} // namespace

InkMap::InkMap(const QImage &image)
    // Every scan below reads one byte per pixel.
    : m_gray(image.format() == QImage::Format_Grayscale8 ? image
                                                         : image.convertToFormat(QImage::Format_Grayscale8))
    , m_width(std::max(0, m_gray.width()))
    , m_height(std::max(0, m_gray.height()))
    , m_ink(std::size_t(m_width) * std::size_t(m_height), 0)
{
    const QImage &gray = m_gray;
    const int w = gray.width();
    const int h = gray.height();
    if (w <= 0 || h <= 0)
        return;
    const std::size_t count = std::size_t(w) * std::size_t(h);

    // Areas of one level: neighbours that differ by at most kAreaStep belong together.
    Areas areas(count);
    for (int y = 0; y < h; ++y) {
        const uchar *line = gray.constScanLine(y);
        const uchar *above = y > 0 ? gray.constScanLine(y - 1) : nullptr;
        for (int x = 0; x < w; ++x) {
            const auto i = std::uint32_t(std::size_t(y) * std::size_t(w) + std::size_t(x));
            if (x > 0 && std::abs(int(line[x]) - int(line[x - 1])) <= kAreaStep)
                areas.join(i, i - 1);
            if (above && std::abs(int(line[x]) - int(above[x])) <= kAreaStep)
                areas.join(i, i - std::uint32_t(w));
        }
    }
    // Number the areas, measure them, and keep one flag per pixel: on a background or not.
    struct Extent
    {
        int pixels = 0;
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    };
    std::vector<std::uint32_t> &label = areas.parents();
    std::vector<Extent> extents;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = row + std::size_t(x);
            const std::uint32_t root = label[i];
            // Roots come before their members, so a root's number is known when a member asks for it.
            if (root == i) {
                label[i] = std::uint32_t(extents.size());
                extents.emplace_back();
            } else {
                label[i] = label[root];
            }
            Extent &e = extents[label[i]];
            ++e.pixels;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    // Backgrounds are large, solid areas: pages, panels, bubbles, buttons, avatars. Glyph strokes,
    // however large the type, are thin or leave most of their box empty.
    std::vector<bool> isBackground(extents.size());
    for (std::size_t k = 0; k < extents.size(); ++k) {
        const Extent &e = extents[k];
        const int boxWidth = e.right - e.left + 1;
        const int boxHeight = e.bottom - e.top + 1;
        isBackground[k] = e.pixels >= kLargeArea
            || (e.pixels >= kSolidArea && e.pixels >= kSolidShare * double(boxWidth) * boxHeight
                && std::min(boxWidth, boxHeight) >= kSolidSide);
    }
    std::vector<std::uint8_t> onBackground(count);
    for (std::size_t i = 0; i < count; ++i)
        onBackground[i] = isBackground[label[i]] ? 1 : 0;
    std::vector<std::uint32_t>().swap(label);

    // A pixel outside the backgrounds is ink when it differs from the nearest background in its row.
    std::vector<int> leftLevel(static_cast<std::size_t>(w));
    std::vector<int> leftAt(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const uchar *line = gray.constScanLine(y);
        const std::size_t row = std::size_t(y) * std::size_t(w);
        int level = -1;
        int at = -1;
        for (int x = 0; x < w; ++x) {
            if (onBackground[row + std::size_t(x)]) {
                level = line[x];
                at = x;
            }
            leftLevel[std::size_t(x)] = level;
            leftAt[std::size_t(x)] = at;
        }
        level = -1;
        at = -1;
        for (int x = w - 1; x >= 0; --x) {
            if (onBackground[row + std::size_t(x)]) {
                level = line[x];
                at = x;
                continue;
            }
            int background = leftLevel[std::size_t(x)];
            if (background < 0 || (level >= 0 && at - x < x - leftAt[std::size_t(x)]))
                background = level;
            m_ink[row + std::size_t(x)]
                = background < 0 || std::abs(int(line[x]) - background) > kInkContrast;
        }
    }

    // The anti-aliased rim of a shape blends the two backgrounds it separates (a bubble's rounded
    // corner, an avatar's circle): a pixel between two backgrounds that close is no ink.
    for (int y = 0; y < h; ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if (!m_ink[i])
                continue;
            int lowest = 256;
            int highest = -1;
            for (int ny = std::max(0, y - kRimReach); ny <= std::min(h - 1, y + kRimReach); ++ny) {
                const uchar *near = gray.constScanLine(ny);
                for (int nx = std::max(0, x - kRimReach); nx <= std::min(w - 1, x + kRimReach); ++nx) {
                    if (!onBackground[std::size_t(ny) * std::size_t(w) + std::size_t(nx)])
                        continue;
                    lowest = std::min(lowest, int(near[nx]));
                    highest = std::max(highest, int(near[nx]));
                }
            }
            if (highest - lowest > kInkContrast && line[x] >= lowest && line[x] <= highest)
                m_ink[i] = 0;
        }
    }
}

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

InkProfile::Column InkProfile::at(int x) const
{
    const int i = x - left;
    return i >= 0 && i < int(columns.size()) ? columns[std::size_t(i)] : Column {};
}

InkProfile inkProfile(const InkMap &ink, const QRect &box)
{
    InkProfile profile { box.left(), box.height(),
        std::vector<InkProfile::Column>(std::size_t(std::max(0, box.width()))) };
    const QRect clipped = box.intersected(QRect(0, 0, ink.width(), ink.height()));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (!ink.isInk(x, y))
                continue;
            auto &column = profile.columns[std::size_t(x - box.left())];
            if (column.top < 0)
                column.top = y - box.top();
            column.bottom = y - box.top();
        }
    }
    return profile;
}

QRect withFringe(const InkMap &ink, const QRect &box, int background, int maxReach)
{
    const QImage &gray = ink.gray();
    const QRect rows = box.intersected(gray.rect());
    if (rows.isEmpty())
        return box;
    const auto faint = [&](int x) {
        if (x < 0 || x >= gray.width())
            return false;
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            if (std::abs(int(gray.constScanLine(y)[x]) - background) > kFringeContrast)
                return true;
        }
        return false;
    };
    int left = box.left();
    while (box.left() - left < maxReach && faint(left - 1))
        --left;
    int right = box.right();
    while (right - box.right() < maxReach && faint(right + 1))
        ++right;
    return QRect(QPoint(left, box.top()), QPoint(right, box.bottom()));
}

} // namespace TextLineFinder
