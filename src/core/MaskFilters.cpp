#include "MaskFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace MaskFilters {
namespace {

constexpr QImage::Format kFormat = QImage::Format_RGBA8888_Premultiplied;
constexpr int kChannels = 4;

// Below this standard deviation the sampled kernel is short enough to run directly, and box widths,
// which only come in odd whole pixels, would miss the variance by too much.
constexpr double kSampledKernelLimit = 3.0;

// The vertical passes run over strips of this many columns so that their buffers stay small however
// far a large radius reaches.
constexpr int kStripColumns = 16;

// Read access to the pixels of one rectangle of the source, in the canvas format, with coordinates
// outside the rectangle clamped onto its border. For a rectangle that is the filter's reach clipped to
// the image this is exactly the image with its edge pixels extended outward.
class ClampedPixels
{
public:
    ClampedPixels(const QImage &source, const QRect &rect)
        : m_rect(rect)
    {
        if (source.format() == kFormat) {
            m_image = source;
            m_offset = rect.topLeft();
        } else {
            m_image = source.copy(rect).convertToFormat(kFormat);
        }
    }

    bool isNull() const { return m_image.isNull(); }
    int clampX(int x) const { return std::clamp(x, m_rect.left(), m_rect.right()); }
    int clampY(int y) const { return std::clamp(y, m_rect.top(), m_rect.bottom()); }

    const uchar *pixel(int x, int y) const
    {
        return m_image.constScanLine(clampY(y) - m_rect.top() + m_offset.y())
            + kChannels * (clampX(x) - m_rect.left() + m_offset.x());
    }

private:
    QImage m_image;
    QRect m_rect;
    QPoint m_offset;
};

QImage newPatch(const QRect &area)
{
    return QImage(area.size(), kFormat);
}

uchar toByte(float value)
{
    return uchar(std::clamp(int(value + 0.5f), 0, 255));
}

// One separable Gaussian: a sampled kernel, or a sequence of box passes.
struct SeparablePlan
{
    int reach = 0; // pixels read on each side of an output pixel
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

// The passes work on sequences of elements of `len` floats (one pixel when running along a row, a
// strip of a row when running down columns). Output element j comes from input elements j .. j + 2r.
void boxPass(const float *in, float *out, int count, int radius, int len, float *sum)
{
    const int width = 2 * radius + 1;
    const float scale = 1.0f / float(width);
    std::fill_n(sum, len, 0.0f);
    for (int k = 0; k < width; ++k) {
        const float *element = in + std::size_t(k) * len;
        for (int i = 0; i < len; ++i)
            sum[i] += element[i];
    }
    for (int i = 0; i < len; ++i)
        out[i] = sum[i] * scale;
    for (int j = 1; j < count; ++j) {
        const float *entering = in + std::size_t(j + width - 1) * len;
        const float *leaving = in + std::size_t(j - 1) * len;
        float *target = out + std::size_t(j) * len;
        for (int i = 0; i < len; ++i) {
            sum[i] += entering[i] - leaving[i];
            target[i] = sum[i] * scale;
        }
    }
}

void kernelPass(const float *in, float *out, int count, const std::vector<float> &kernel, int len)
{
    for (int j = 0; j < count; ++j) {
        float *target = out + std::size_t(j) * len;
        std::fill_n(target, len, 0.0f);
        for (std::size_t k = 0; k < kernel.size(); ++k) {
            const float weight = kernel[k];
            const float *element = in + (std::size_t(j) + k) * len;
            for (int i = 0; i < len; ++i)
                target[i] += weight * element[i];
        }
    }
}

// Filters `count` elements along one axis. `front` holds count + 2 * reach elements on entry; returns
// the buffer (front or back) that holds the result.
std::vector<float> &runPlan(const SeparablePlan &plan, std::vector<float> &front, std::vector<float> &back,
    std::vector<float> &sum, int count, int len)
{
    if (!plan.kernel.empty()) {
        back.resize(std::size_t(count) * len);
        kernelPass(front.data(), back.data(), count, plan.kernel, len);
        return back;
    }
    std::vector<float> *in = &front;
    std::vector<float> *out = &back;
    sum.resize(len);
    int remaining = plan.reach;
    for (int radius : plan.boxRadii) {
        remaining -= radius;
        const int produced = count + 2 * remaining;
        out->resize(std::size_t(produced) * len);
        boxPass(in->data(), out->data(), produced, radius, len, sum.data());
        std::swap(in, out);
    }
    return *in;
}

QImage blurPatch(const QImage &source, const QRect &area, double sigma)
{
    const SeparablePlan plan = planFor(sigma);
    const int reach = plan.reach;
    const int width = area.width();
    const int height = area.height();
    const QRect needed = area.adjusted(-reach, -reach, reach, reach) & source.rect();
    const ClampedPixels pixels(source, needed);
    QImage patch = newPatch(area);
    if (pixels.isNull() || patch.isNull())
        return {};

    // Along rows first, for every image row the vertical passes will read; rows beyond the image are
    // the clamped edge rows and need no pass of their own.
    const int firstRow = needed.top();
    const int rowCount = needed.height();
    std::vector<float> rows(std::size_t(rowCount) * width * kChannels);
    std::vector<float> front, back, sum;
    for (int r = 0; r < rowCount; ++r) {
        front.resize(std::size_t(width + 2 * reach) * kChannels);
        float *element = front.data();
        for (int i = 0; i < width + 2 * reach; ++i, element += kChannels) {
            const uchar *p = pixels.pixel(area.left() - reach + i, firstRow + r);
            for (int c = 0; c < kChannels; ++c)
                element[c] = float(p[c]);
        }
        const std::vector<float> &filtered = runPlan(plan, front, back, sum, width, kChannels);
        std::memcpy(rows.data() + std::size_t(r) * width * kChannels, filtered.data(),
            std::size_t(width) * kChannels * sizeof(float));
    }

    // Then down the columns, a strip at a time.
    for (int strip = 0; strip < width; strip += kStripColumns) {
        const int columns = std::min(kStripColumns, width - strip);
        const int len = columns * kChannels;
        front.resize(std::size_t(height + 2 * reach) * len);
        for (int j = 0; j < height + 2 * reach; ++j) {
            const int r = std::clamp(area.top() - reach + j, firstRow, firstRow + rowCount - 1) - firstRow;
            std::memcpy(front.data() + std::size_t(j) * len,
                rows.data() + (std::size_t(r) * width + strip) * kChannels, std::size_t(len) * sizeof(float));
        }
        const std::vector<float> &filtered = runPlan(plan, front, back, sum, height, len);
        for (int j = 0; j < height; ++j) {
            uchar *target = patch.scanLine(j) + strip * kChannels;
            const float *value = filtered.data() + std::size_t(j) * len;
            for (int i = 0; i < len; ++i)
                target[i] = toByte(value[i]);
        }
    }
    return patch;
}

QImage pixellatePatch(const QImage &source, const QRect &area, double scale, const QPointF &cellCorner)
{
    // Cell indices in the drawing space, where the corner is given; pixel centres sit at .5.
    const double imageHeight = source.height();
    const auto cellColumn = [&](int x) { return std::floor((x + 0.5 - cellCorner.x()) / scale); };
    const auto cellRow = [&](int y) { return std::floor((imageHeight - y - 0.5 - cellCorner.y()) / scale); };

    // Widen the area to whole cells: a cell's colour comes from all of its pixels.
    int left = area.left();
    int right = area.right() + 1;
    int top = area.top();
    int bottom = area.bottom() + 1;
    while (cellColumn(left - 1) == cellColumn(area.left()))
        --left;
    while (cellColumn(right) == cellColumn(area.right()))
        ++right;
    while (cellRow(top - 1) == cellRow(area.top()))
        --top;
    while (cellRow(bottom) == cellRow(area.bottom()))
        ++bottom;

    std::vector<int> columnCell(right - left);
    std::vector<int> columnsInCell(1, 0);
    for (int x = left; x < right; ++x) {
        const int cell = int(cellColumn(x) - cellColumn(left));
        if (cell == int(columnsInCell.size()))
            columnsInCell.push_back(0);
        columnCell[x - left] = cell;
        ++columnsInCell[cell];
    }
    std::vector<int> rowCell(bottom - top);
    std::vector<int> rowsInCell(1, 0);
    for (int y = top; y < bottom; ++y) {
        // Rows run downwards while the drawing space's cells count upwards.
        const int cell = int(cellRow(top) - cellRow(y));
        if (cell == int(rowsInCell.size()))
            rowsInCell.push_back(0);
        rowCell[y - top] = cell;
        ++rowsInCell[cell];
    }

    const QRect widened(left, top, right - left, bottom - top);
    const ClampedPixels pixels(source, widened & source.rect());
    QImage patch = newPatch(area);
    if (pixels.isNull() || patch.isNull())
        return {};

    const int cellColumns = int(columnsInCell.size());
    std::vector<std::uint64_t> sums(std::size_t(cellColumns) * rowsInCell.size() * kChannels, 0);
    for (int y = top; y < bottom; ++y) {
        std::uint64_t *cellRowSums = sums.data() + std::size_t(rowCell[y - top]) * cellColumns * kChannels;
        for (int x = left; x < right; ++x) {
            const uchar *p = pixels.pixel(x, y);
            std::uint64_t *cell = cellRowSums + std::size_t(columnCell[x - left]) * kChannels;
            for (int c = 0; c < kChannels; ++c)
                cell[c] += p[c];
        }
    }

    std::vector<uchar> colours(sums.size());
    for (std::size_t row = 0; row < rowsInCell.size(); ++row) {
        for (int column = 0; column < cellColumns; ++column) {
            const std::uint64_t count = std::uint64_t(rowsInCell[row]) * std::uint64_t(columnsInCell[column]);
            const std::size_t at = (row * cellColumns + column) * kChannels;
            for (int c = 0; c < kChannels; ++c)
                colours[at + c] = uchar((sums[at + c] + count / 2) / count);
        }
    }

    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar *target = patch.scanLine(y - area.top());
        const uchar *cellRowColours
            = colours.data() + std::size_t(rowCell[y - top]) * cellColumns * kChannels;
        for (int x = area.left(); x <= area.right(); ++x, target += kChannels)
            std::memcpy(target, cellRowColours + std::size_t(columnCell[x - left]) * kChannels, kChannels);
    }
    return patch;
}

bool isUsableArea(const QImage &source, const QRect &area)
{
    return !source.isNull() && !area.isEmpty() && source.rect().contains(area);
}

} // namespace

QImage gaussianBlur(const QImage &source, const QRect &area, double sigma)
{
    if (!isUsableArea(source, area))
        return {};
    if (!(sigma > 0))
        return source.copy(area).convertToFormat(kFormat);
    try {
        return blurPatch(source, area, sigma);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

QImage pixellate(const QImage &source, const QRect &area, double scale, const QPointF &cellCorner)
{
    if (!isUsableArea(source, area) || !(scale > 0) || !std::isfinite(cellCorner.x())
        || !std::isfinite(cellCorner.y()))
        return {};
    try {
        return pixellatePatch(source, area, scale, cellCorner);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

} // namespace MaskFilters
