#include "TextLineFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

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

class Finder
{
public:
    explicit Finder(const QImage &gray)
        : m_gray(gray)
    { }

    std::vector<Region> regions(const QRect &area, double lineHeight) const
    {
        std::vector<Region> out;
        split(area, lineHeight, 0, out);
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

    void split(const QRect &r, double lineHeight, int depth, std::vector<Region> &out) const
    {
        const int background = backgroundOf(r);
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

        for (const Run &band : inkRuns(rows, 0)) {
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
            const double maxGap = kColumnGapFactor * (severalLines ? lineHeight : bandHeight);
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
                    split(box, lineHeight, depth + 1, out);
            }
        }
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
        return Region { box, background, lightOnDark, false };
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

std::vector<bool> inkColumns(const QImage &gray, const QRect &box, int background)
{
    const QRect clipped = box.intersected(gray.rect());
    std::vector<bool> columns(std::size_t(std::max(0, box.width())), false);
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (std::abs(int(line[x]) - background) > kInkContrast)
                columns[std::size_t(x - box.left())] = true;
        }
    }
    return columns;
}

} // namespace TextLineFinder
