#include "render/MaskFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/ClampedPixels.h"

// The Gaussian blur of a mask. The passes run on a grid of cells: single pixels for small radii, and
// the means of f x f pixels once the radius reaches twice kSigmaPerCell, which keeps the work per mask
// about the same whatever its size. Cells come back to pixels by linear interpolation; the variance
// the block means and the interpolation add, (f^2 - 1) / 12 and (f^2 - 1) / 6, is taken off what the
// passes apply, so the whole stays a Gaussian of the requested standard deviation.

namespace MaskFilters {
namespace {

constexpr int kChannels = ClampedPixels::channels;

// Below this standard deviation the sampled kernel is short enough to run directly, and box widths,
// which only come in odd whole pixels, would miss the variance by too much.
constexpr double kSampledKernelLimit = 3.0;

// Standard deviation, in pixels, kept per cell of the grid: enough for the box passes to stay close
// to a Gaussian and for linear interpolation between cells to be smooth.
constexpr double kSigmaPerCell = 4.0;

// Elements of a fixed number of floats (16 pixels) which the compiler turns into vector code: a strip
// of 16 columns when running down the columns, the same column of 16 rows when running along them,
// so that no running sum waits on another.
constexpr int kStripPixels = 16;
constexpr int kStripFloats = kStripPixels * kChannels;

// One separable Gaussian: a sampled kernel, or a sequence of box passes.
struct SeparablePlan
{
    int reach = 0; // cells read on each side of an output cell
    std::vector<float> kernel;
    std::vector<int> boxRadii;
};

SeparablePlan planFor(double sigma)
{
    SeparablePlan plan;
    if (sigma < kSampledKernelLimit) {
        const int half = std::max(1, int(std::ceil(3 * sigma)));
        plan.reach = half;
        plan.kernel.resize(2 * half + 1);
        double total = 0;
        for (int k = -half; k <= half; ++k) {
            const double weight = std::exp(-double(k * k) / (2 * sigma * sigma));
            plan.kernel[k + half] = float(weight);
            total += weight;
        }
        for (float &weight : plan.kernel)
            weight = float(weight / total);
        return plan;
    }

    // Three boxes of odd widths w or w + 2 whose variances, (width^2 - 1) / 12 each, add up to the
    // nearest attainable value to sigma^2 (Kovesi's choice of widths).
    constexpr int passes = 3;
    const double variance = sigma * sigma;
    int lower = int(std::floor(std::sqrt(12 * variance / passes + 1)));
    if (lower % 2 == 0)
        --lower;
    const double lowerCount
        = (12 * variance - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int narrow = std::clamp(int(std::lround(lowerCount)), 0, passes);
    for (int i = 0; i < passes; ++i) {
        const int width = i < narrow ? lower : lower + 2;
        plan.boxRadii.push_back((width - 1) / 2);
        plan.reach += (width - 1) / 2;
    }
    return plan;
}

// Output element j of a pass comes from input elements j .. j + 2 * reach.
struct Contiguous
{
    const float *base;
    const float *operator()(int j) const { return base + std::size_t(j) * kStripFloats; }
};

struct RowTable
{
    const float *const *rows;
    int offset;
    const float *operator()(int j) const { return rows[j] + offset; }
};

template <typename Input> void boxPass(const Input &in, float *__restrict out, int count, int radius)
{
    const int width = 2 * radius + 1;
    const float scale = 1.0f / float(width);
    float sum[kStripFloats] = {};
    for (int k = 0; k < width; ++k) {
        const float *__restrict element = in(k);
        for (int i = 0; i < kStripFloats; ++i)
            sum[i] += element[i];
    }
    for (int i = 0; i < kStripFloats; ++i)
        out[i] = sum[i] * scale;
    for (int j = 1; j < count; ++j) {
        const float *__restrict entering = in(j + width - 1);
        const float *__restrict leaving = in(j - 1);
        float *__restrict target = out + std::size_t(j) * kStripFloats;
        for (int i = 0; i < kStripFloats; ++i) {
            sum[i] += entering[i] - leaving[i];
            target[i] = sum[i] * scale;
        }
    }
}

template <typename Input>
void kernelPass(const Input &in, float *__restrict out, int count, const std::vector<float> &kernel)
{
    const int taps = int(kernel.size());
    for (int j = 0; j < count; ++j) {
        float sum[kStripFloats] = {};
        for (int k = 0; k < taps; ++k) {
            const float weight = kernel[k];
            const float *__restrict element = in(j + k);
            for (int i = 0; i < kStripFloats; ++i)
                sum[i] += weight * element[i];
        }
        float *__restrict target = out + std::size_t(j) * kStripFloats;
        for (int i = 0; i < kStripFloats; ++i)
            target[i] = sum[i];
    }
}

// Filters `count` elements along one axis; `input` yields count + 2 * reach elements, `front` and
// `back` hold as many. Returns the one that holds the result.
template <typename Input>
const float *runPlan(const SeparablePlan &plan, const Input &input, float *front, float *back, int count)
{
    if (!plan.kernel.empty()) {
        kernelPass(input, front, count, plan.kernel);
        return front;
    }
    float *out = front;
    float *other = back;
    int remaining = plan.reach;
    for (std::size_t pass = 0; pass < plan.boxRadii.size(); ++pass) {
        const int radius = plan.boxRadii[pass];
        remaining -= radius;
        const int produced = count + 2 * remaining;
        if (pass == 0)
            boxPass(input, out, produced, radius);
        else
            boxPass(Contiguous { other }, out, produced, radius);
        std::swap(out, other);
    }
    return other;
}

void toFloats(const uchar *__restrict bytes, float *__restrict floats)
{
    for (int i = 0; i < kStripFloats; ++i)
        floats[i] = float(bytes[i]);
}

// Rounded to the nearest byte, out-of-range values saturated.
void toBytes(const float *__restrict floats, uchar *__restrict bytes)
{
#if defined(__SSE2__)
    // The compiler's own vector code for this narrowing shuffles where the saturating packs will do.
    const __m128 half = _mm_set1_ps(0.5f);
    for (int i = 0; i < kStripFloats; i += 16) {
        const __m128i a = _mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(floats + i), half));
        const __m128i b = _mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(floats + i + 4), half));
        const __m128i c = _mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(floats + i + 8), half));
        const __m128i d = _mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(floats + i + 12), half));
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i), packed);
    }
#else
    for (int i = 0; i < kStripFloats; ++i) {
        float value = floats[i] + 0.5f;
        value = value < 0.0f ? 0.0f : value;
        value = value > 255.0f ? 255.0f : value;
        bytes[i] = uchar(int(value));
    }
#endif
}

void blendStrip(const float *__restrict from, const float *__restrict to, float share, float *__restrict out)
{
    for (int i = 0; i < kStripFloats; ++i)
        out[i] = from[i] + share * (to[i] - from[i]);
}

// The grid along one axis. Cell k covers the image coordinates origin + k f .. origin + (k + 1) f - 1;
// the passes read cells 0 .. cellCount - 1 and produce cells reach .. reach + outCount - 1.
struct CellAxis
{
    int factor = 1;
    int origin = 0;
    int outCount = 0;
    int cellCount = 0;
    std::vector<int> cell; // per area pixel: the produced cell at or before its centre
    std::vector<float> weight; // per area pixel: the share of the produced cell after that one
};

CellAxis layoutAxis(int start, int length, int factor, int reach)
{
    CellAxis axis;
    axis.factor = factor;
    // In cell units (cell centres at whole numbers) pixel p lies at (p + 0.5 - origin) / f - 0.5. With
    // this origin the area's first pixel lies at or just after the centre of cell `reach`.
    const int lead = factor / 2;
    axis.origin = start - reach * factor - lead;
    axis.cell.resize(length);
    axis.weight.resize(length);
    for (int t = 0; t < length; ++t) {
        const double position = (t + lead + 0.5) / factor - 0.5;
        const double cell = std::floor(position);
        axis.cell[t] = int(cell);
        axis.weight[t] = float(position - cell);
    }
    axis.outCount = factor == 1 ? length : axis.cell[length - 1] + 2;
    axis.cellCount = axis.outCount + 2 * reach;
    return axis;
}

// Image pixels x0 .. x0 + count - 1 of one row, clamped to the readable rectangle, as floats.
void convertRow(const ClampedPixels &pixels, const uchar *scanLine, int x0, int count, float *out)
{
    const QRect &rect = pixels.rect();
    const int insideStart = std::clamp(rect.left() - x0, 0, count);
    const int insideEnd = std::clamp(rect.right() + 1 - x0, insideStart, count);
    const auto copyPixel = [&](int k) {
        const uchar *p = scanLine + pixels.offset(x0 + k);
        for (int c = 0; c < kChannels; ++c)
            out[k * kChannels + c] = float(p[c]);
    };
    for (int k = 0; k < insideStart; ++k)
        copyPixel(k);
    int k = insideStart;
    for (; k + kStripPixels <= insideEnd; k += kStripPixels)
        toFloats(scanLine + pixels.offset(x0 + k), out + k * kChannels);
    for (; k < count; ++k)
        copyPixel(k);
}

void wordsToFloats(const std::uint16_t *__restrict words, float *__restrict floats)
{
    for (int i = 0; i < kStripFloats; ++i)
        floats[i] = float(words[i]);
}

// Fills the grid (rows of `stride` floats) with the cells' colours: single pixels or block means.
void fillGrid(const ClampedPixels &pixels, const CellAxis &columns, const CellAxis &rows, float *grid,
    std::size_t stride, Workspace &workspace)
{
    const int factor = columns.factor;
    // The padding of each row to whole strips is filtered along with the cells and must hold numbers.
    const std::size_t used = std::size_t(columns.cellCount) * kChannels;
    if (factor == 1) {
        for (int r = 0; r < rows.cellCount; ++r) {
            pixels.prefetchRow(rows.origin + r + 1, columns.origin, columns.cellCount);
            convertRow(pixels, pixels.scanLine(rows.origin + r), columns.origin, columns.cellCount,
                grid + r * stride);
            std::fill(grid + r * stride + used, grid + (r + 1) * stride, 0.0f);
        }
        return;
    }
    const int span = columns.cellCount * factor;
    const std::size_t spanValues = std::size_t(span) * kChannels;
    std::uint16_t *sum = workspace.shorts(Workspace::blockSum, spanValues);
    float *line = workspace.floats(Workspace::blockLine, spanValues);
    const float scale = 1.0f / float(factor * factor);
    for (int r = 0; r < rows.cellCount; ++r) {
        std::fill_n(sum, spanValues, std::uint16_t(0));
        for (int i = 0; i < factor; ++i) {
            const int y = rows.origin + r * factor + i;
            pixels.prefetchRow(y + 1, columns.origin, span);
            pixels.addRow(pixels.scanLine(y), columns.origin, span, sum);
        }
        std::size_t k = 0;
        for (; k + kStripFloats <= spanValues; k += kStripFloats)
            wordsToFloats(sum + k, line + k);
        for (; k < spanValues; ++k)
            line[k] = float(sum[k]);
        float *cell = grid + r * stride;
        const float *block = line;
        for (int c = 0; c < columns.cellCount; ++c, cell += kChannels) {
            float total[kChannels] = {};
            for (int i = 0; i < factor; ++i, block += kChannels)
                for (int ch = 0; ch < kChannels; ++ch)
                    total[ch] += block[ch];
            for (int ch = 0; ch < kChannels; ++ch)
                cell[ch] = total[ch] * scale;
        }
        std::fill(grid + r * stride + used, grid + (r + 1) * stride, 0.0f);
    }
}

// Runs the passes down the columns and then along the rows of the grid. `emit(firstRow, rowCount,
// cells)` receives the produced cells of up to 16 rows at a time, element c holding column c of
// those rows side by side.
template <typename Emit>
void filterGrid(const SeparablePlan &plan, const CellAxis &columns, const CellAxis &rows, const float *grid,
    std::size_t stride, Workspace &workspace, const Emit &emit)
{
    const int strips = int(stride / kStripFloats);
    const std::size_t passLength = std::size_t(std::max(columns.cellCount, rows.cellCount)) * kStripFloats;
    float *front = workspace.floats(Workspace::passFront, passLength);
    float *back = workspace.floats(Workspace::passBack, passLength);

    float *columnPass = workspace.floats(Workspace::columnPass, std::size_t(rows.outCount) * stride);
    std::vector<const float *> gridRows(rows.cellCount);
    for (int r = 0; r < rows.cellCount; ++r)
        gridRows[r] = grid + r * stride;
    for (int strip = 0; strip < strips; ++strip) {
        const float *filtered
            = runPlan(plan, RowTable { gridRows.data(), strip * kStripFloats }, front, back, rows.outCount);
        for (int r = 0; r < rows.outCount; ++r)
            std::memcpy(columnPass + r * stride + strip * kStripFloats,
                filtered + std::size_t(r) * kStripFloats, kStripFloats * sizeof(float));
    }

    float *lines = workspace.floats(Workspace::rowLines, std::size_t(columns.cellCount) * kStripFloats);
    for (int batch = 0; batch < rows.outCount; batch += kStripPixels) {
        const int batchRows = std::min(kStripPixels, rows.outCount - batch);
        const float *sources[kStripPixels];
        for (int k = 0; k < kStripPixels; ++k)
            sources[k] = columnPass + std::min(batch + k, rows.outCount - 1) * stride;
        float *element = lines;
        for (int c = 0; c < columns.cellCount; ++c, element += kStripFloats)
            for (int k = 0; k < kStripPixels; ++k)
                std::memcpy(element + k * kChannels, sources[k] + c * kChannels, kChannels * sizeof(float));
        const float *filtered = runPlan(plan, Contiguous { lines }, front, back, columns.outCount);
        emit(batch, batchRows, filtered);
    }
}

QImage blurPatch(const QImage &source, const QRect &area, double sigma, Workspace &workspace)
{
    // Sums of 256 rows of bytes still fit the 16-bit accumulators.
    const int factor = std::clamp(int(sigma / kSigmaPerCell), 1, 256);
    const double added = (factor * factor - 1) / 4.0;
    const SeparablePlan plan = planFor(std::sqrt(std::max(sigma * sigma - added, 1.0)) / factor);
    const CellAxis columns = layoutAxis(area.left(), area.width(), factor, plan.reach);
    const CellAxis rows = layoutAxis(area.top(), area.height(), factor, plan.reach);

    const QRect span(columns.origin, rows.origin, columns.cellCount * factor, rows.cellCount * factor);
    const ClampedPixels pixels(source, span & source.rect());
    QImage patch(area.size(), ClampedPixels::format);
    if (pixels.isNull() || patch.isNull())
        return {};

    const std::size_t stride
        = std::size_t((columns.cellCount + kStripPixels - 1) / kStripPixels) * kStripFloats;
    float *grid = workspace.floats(Workspace::grid, std::size_t(rows.cellCount) * stride);
    fillGrid(pixels, columns, rows, grid, stride, workspace);

    if (factor == 1) {
        filterGrid(
            plan, columns, rows, grid, stride, workspace, [&](int batch, int batchRows, const float *cells) {
                uchar *targets[kStripPixels];
                for (int k = 0; k < batchRows; ++k)
                    targets[k] = patch.scanLine(batch + k);
                for (int x = 0; x < area.width(); ++x) {
                    uchar bytes[kStripFloats];
                    toBytes(cells + std::size_t(x) * kStripFloats, bytes);
                    for (int k = 0; k < batchRows; ++k)
                        std::memcpy(targets[k] + x * kChannels, bytes + k * kChannels, kChannels);
                }
            });
        return patch;
    }

    const std::size_t cellRow = std::size_t(columns.outCount) * kChannels;
    float *cells = workspace.floats(Workspace::cells, rows.outCount * cellRow);
    filterGrid(
        plan, columns, rows, grid, stride, workspace, [&](int batch, int batchRows, const float *filtered) {
            for (int k = 0; k < batchRows; ++k)
                for (int c = 0; c < columns.outCount; ++c)
                    std::memcpy(cells + (batch + k) * cellRow + c * kChannels,
                        filtered + std::size_t(c) * kStripFloats + k * kChannels, kChannels * sizeof(float));
        });

    // Between cells along each produced row first, then between those rows for every pixel row.
    const std::size_t rowFloats = std::size_t(area.width()) * kChannels;
    float *across = workspace.floats(Workspace::acrossRows, rows.outCount * rowFloats);
    for (int r = 0; r < rows.outCount; ++r) {
        const float *cellsOfRow = cells + r * cellRow;
        float *value = across + r * rowFloats;
        for (int x = 0; x < area.width(); ++x, value += kChannels) {
            const float *left = cellsOfRow + columns.cell[x] * kChannels;
            const float *right = left + kChannels;
            const float share = columns.weight[x];
            for (int c = 0; c < kChannels; ++c)
                value[c] = left[c] + share * (right[c] - left[c]);
        }
    }
    for (int y = 0; y < area.height(); ++y) {
        const float *upper = across + rows.cell[y] * rowFloats;
        const float *lower = upper + rowFloats;
        const float share = rows.weight[y];
        uchar *target = patch.scanLine(y);
        std::size_t i = 0;
        for (; i + kStripFloats <= rowFloats; i += kStripFloats) {
            float blended[kStripFloats];
            blendStrip(upper + i, lower + i, share, blended);
            toBytes(blended, target + i);
        }
        for (; i < rowFloats; ++i)
            target[i] = uchar(std::clamp(int(upper[i] + share * (lower[i] - upper[i]) + 0.5f), 0, 255));
    }
    return patch;
}

} // namespace

QImage gaussianBlur(const QImage &source, const QRect &area, double sigma, Workspace &workspace)
{
    if (source.isNull() || area.isEmpty() || !source.rect().contains(area))
        return {};
    if (!(sigma > 0))
        return source.copy(area).convertToFormat(ClampedPixels::format);
    try {
        return blurPatch(source, area, sigma, workspace);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

QImage gaussianBlur(const QImage &source, const QRect &area, double sigma)
{
    Workspace workspace;
    return gaussianBlur(source, area, sigma, workspace);
}

} // namespace MaskFilters
