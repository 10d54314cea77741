#include "recognition/repairs/CharacterGrid.h"

#include <algorithm>
#include <cstdint>

#include "recognition/repairs/InkGaps.h"

namespace LineReading {
namespace {

// Share of the advances that must lie within kPitchTolerance of the median for a monospaced line.
constexpr double kMonospacedShare = 0.75;
constexpr double kPitchTolerance = 0.15;
constexpr int kMinAdvancesForGrid = 4;
constexpr double kGridTolerance = 0.3;
// A glyph on ink wider than this many pitches was stretched over its neighbours' cells.
constexpr double kStretchedGlyph = 1.5;

} // namespace

bool isMonospaced(const std::vector<Placed> &glyphs, const std::vector<double> &centres,
    const std::vector<double> &advances, double pitch, const std::vector<double> &widths)
{
    if (int(advances.size()) < kMinAdvancesForGrid || pitch <= 0)
        return false;
    const auto regular = std::count_if(advances.begin(), advances.end(),
        [&](double advance) { return std::abs(advance - pitch) <= kPitchTolerance * pitch; });
    if (double(regular) < kMonospacedShare * double(advances.size()))
        return false;
    int gaps = 0;
    int onGrid = 0;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (glyphs[i].word == glyphs[i + 1].word || !isLatinGlyph(glyphs[i].glyph->text)
            || !isLatinGlyph(glyphs[i + 1].glyph->text))
            continue;
        if (widths.size() == glyphs.size() && std::max(widths[i], widths[i + 1]) > kStretchedGlyph * pitch)
            continue;
        const double cells = (centres[i + 1] - centres[i]) / pitch;
        ++gaps;
        if (std::abs(cells - std::round(cells)) <= kGridTolerance)
            ++onGrid;
    }
    return double(onGrid) >= kMonospacedShare * double(gaps);
}

std::optional<Grid> fitGrid(const std::vector<Placed> &glyphs, const std::vector<double> &centres,
    double pitch, const TextLineFinder::InkProfile &ink)
{
    std::vector<std::size_t> latin;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (isLatinGlyph(glyphs[i].glyph->text))
            latin.push_back(i);
    }
    if (int(latin.size()) < kMinAdvancesForGrid || pitch <= 0)
        return std::nullopt;
    // Fitted over a growing stretch of the line, so that a small error in the starting pitch never
    // numbers a far glyph one cell off; glyphs off their cell (misplaced boxes) are left out.
    double slope = pitch;
    double intercept = centres[latin.front()];
    for (double reach = 16;; reach *= 2) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        bool beyond = false;
        for (const std::size_t g : latin) {
            const double position = (centres[g] - intercept) / slope;
            if (position > reach) {
                beyond = true;
                continue;
            }
            const double cell = std::round(position);
            if (std::abs(position - cell) > kGridTolerance)
                continue;
            n += 1;
            sx += cell;
            sy += centres[g];
            sxx += cell * cell;
            sxy += cell * centres[g];
        }
        const double denominator = n * sxx - sx * sx;
        if (n < kMinAdvancesForGrid || denominator <= 0)
            return std::nullopt;
        slope = (n * sxy - sx * sy) / denominator;
        intercept = (sy - slope * sx) / n;
        if (!beyond || slope <= 0)
            break;
    }
    if (std::abs(slope - pitch) > kPitchTolerance * pitch)
        return std::nullopt;

    // The recognizer's boxes lean one way or the other; the cell boundaries belong in the blank
    // columns between glyphs, so the grid is shifted to where they cross the least ink.
    Grid grid { intercept - slope / 2, slope };
    const auto inkAt = [&](int x) {
        const auto column = ink.at(x);
        return column.top < 0 ? 0 : column.bottom - column.top + 1;
    };
    const long firstCell = grid.cellOf(centres[latin.front()]);
    const long lastCell = grid.cellOf(centres[latin.back()]) + 1;
    double bestShift = 0;
    double bestCost = -1;
    for (double shift = -0.5 * slope; shift <= 0.5 * slope; shift += 0.25) {
        double cost = 0;
        for (long cell = firstCell; cell <= lastCell; ++cell) {
            const int x = int(std::lround(grid.origin + shift + double(cell) * slope));
            cost += inkAt(x) + 0.5 * (inkAt(x - 1) + inkAt(x + 1));
        }
        cost += 0.01 * std::abs(shift); // between equals, the least shift
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            bestShift = shift;
        }
    }
    grid.origin += bestShift;
    return grid;
}

std::optional<std::vector<double>> alignToGrid(const std::vector<Placed> &glyphs,
    const std::vector<double> &centres, const Grid &grid, const TextLineFinder::InkProfile &ink, int baseline)
{
    for (const Placed &placed : glyphs) {
        if (!isLatinGlyph(placed.glyph->text))
            return std::nullopt;
    }
    struct Cell
    {
        long index;
        bool mark;
    };
    std::vector<Cell> cells;
    for (long cell = grid.cellOf(centres.front()) - 1; cell <= grid.cellOf(centres.back()) + 1; ++cell) {
        const double left = grid.origin + double(cell) * grid.pitch;
        const Gap gap = classify(ink, baseline, left + 0.5, left + grid.pitch - 0.5, false);
        if (gap != Gap::blank)
            cells.push_back(Cell { cell, gap != Gap::other });
    }

    // A cell inked only about the baseline holds a mark, which a glyph of such a mark should take.
    const std::size_t n = glyphs.size();
    const std::size_t m = cells.size();
    constexpr double kUnreachable = 1e18;
    constexpr double kSkip = 1.0;
    constexpr double kSkipMark = 0.2;
    constexpr double kKindMismatch = 0.5;
    constexpr double kMaxShift = 1.5; // cells a glyph may move
    std::vector<double> cost((n + 1) * (m + 1), kUnreachable);
    std::vector<std::uint8_t> step((n + 1) * (m + 1), 0); // 1 pair, 2 cell left over, 3 glyph left over
    const auto at = [m](std::size_t i, std::size_t k) { return i * (m + 1) + k; };
    cost[at(0, 0)] = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t k = 0; k <= m; ++k) {
            const double here = cost[at(i, k)];
            if (here >= kUnreachable)
                continue;
            if (i < n && k < m) {
                const double distance = std::abs(centres[i] - grid.centreOf(cells[k].index)) / grid.pitch;
                if (distance <= kMaxShift) {
                    const double mismatch
                        = isBaselineMark(glyphs[i].glyph->text) != cells[k].mark ? kKindMismatch : 0.0;
                    const double next = here + distance + mismatch;
                    if (next < cost[at(i + 1, k + 1)]) {
                        cost[at(i + 1, k + 1)] = next;
                        step[at(i + 1, k + 1)] = 1;
                    }
                }
            }
            if (k < m) {
                const double next = here + (cells[k].mark ? kSkipMark : kSkip);
                if (next < cost[at(i, k + 1)]) {
                    cost[at(i, k + 1)] = next;
                    step[at(i, k + 1)] = 2;
                }
            }
            if (i < n && here + kSkip < cost[at(i + 1, k)]) {
                cost[at(i + 1, k)] = here + kSkip;
                step[at(i + 1, k)] = 3;
            }
        }
    }
    // Every glyph and every cell may be left over, so the pairing always reaches its end; each step
    // back is the one that reached its cell.
    std::vector<double> aligned = centres;
    for (std::size_t i = n, k = m; i > 0 || k > 0;) {
        if (step[at(i, k)] == 1) {
            aligned[i - 1] = grid.centreOf(cells[k - 1].index);
            --i;
            --k;
        } else if (step[at(i, k)] == 2) {
            --k;
        } else {
            --i;
        }
    }
    return aligned;
}

} // namespace LineReading
