/*
 * Turns an area of an image into flat square cells and provides the growing scratch buffers behind
 * Workspace. pixellate() checks its input and turns a failed allocation into a null image;
 * pixellatePatch() assigns columns and rows to cells, widens the area to whole cells, averages
 * each cell and writes only the pixels of the area.
 */
#include "render/MaskFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "render/ClampedPixels.h"

namespace MaskFilters {
namespace {

constexpr int kChannels = ClampedPixels::channels;

QImage pixellatePatch(const QImage &source, const QRect &area, double scale, const QPointF &cellCorner)
{
    // Cell indices in the drawing space, where the corner is given; pixel centres sit at .5.
    const double imageHeight = source.height();
    // With a corner at 10.2 and a scale of 4, pixel 10 (centre 10.5) to pixel 13 fall in cell 0,
    // pixel 14 in cell 1 and pixel 9 in cell -1.
    const auto cellColumn = [&](int x) { return std::floor((x + 0.5 - cellCorner.x()) / scale); };
    const auto cellRow = [&](int y) { return std::floor((imageHeight - y - 0.5 - cellCorner.y()) / scale); };

    // Widen the area to whole cells: a cell's colour comes from all of its pixels.
    int left = area.left();
    // Right and bottom are exclusive, one past the last pixel, while QRect's own are inclusive.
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
        // The renderer's cells are at least 2.8 pixels wide, so neighbouring columns share a cell
        // or lie in adjacent ones, and the index grows by one at a time.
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

    // May reach past the image; ClampedPixels then repeats the border pixels, so cells at the edge
    // still average their full number of pixels.
    const QRect widened(left, top, right - left, bottom - top);
    const ClampedPixels pixels(source, widened & source.rect());
    QImage patch(area.size(), ClampedPixels::format);
    if (pixels.isNull() || patch.isNull())
        return {};

    // Each band of rows that shares a cell row is summed per column first (a band's sums of bytes fit
    // 32 bits), then per cell.
    const int cellColumns = int(columnsInCell.size());
    const int width = right - left;
    std::vector<std::uint32_t> columnSums(std::size_t(width) * kChannels);
    std::vector<uchar> colours(std::size_t(cellColumns) * rowsInCell.size() * kChannels);
    // The step adds the height of the current band before moving on to the next, so y stays on the
    // first row of a band.
    for (int y = top, band = 0; y < bottom; y += rowsInCell[band], ++band) {
        std::fill(columnSums.begin(), columnSums.end(), 0u);
        for (int row = y; row < y + rowsInCell[band]; ++row) {
            pixels.prefetchRow(row + 1, left, width);
            pixels.addRow(pixels.scanLine(row), left, width, columnSums.data());
        }
        // Runs on from cell to cell without being reset, as the cells' column counts add up to the
        // width.
        const std::uint32_t *columnSum = columnSums.data();
        uchar *colour = colours.data() + std::size_t(band) * cellColumns * kChannels;
        for (int column = 0; column < cellColumns; ++column, colour += kChannels) {
            std::uint64_t total[kChannels] = {};
            for (int i = 0; i < columnsInCell[column]; ++i, columnSum += kChannels)
                for (int c = 0; c < kChannels; ++c)
                    total[c] += columnSum[c];
            const std::uint64_t count
                = std::uint64_t(rowsInCell[band]) * std::uint64_t(columnsInCell[column]);
            // Adding half the count rounds to nearest: a total of 1000 over 16 pixels gives 1008 /
            // 16 = 63. Averaging premultiplied values weights colours by opacity and keeps them no
            // larger than alpha.
            for (int c = 0; c < kChannels; ++c)
                colour[c] = uchar((total[c] + count / 2) / count);
        }
    }

    // Must write every pixel of the patch, because a new QImage starts with undefined contents.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar *target = patch.scanLine(y - area.top());
        const uchar *cellRowColours
            = colours.data() + std::size_t(rowCell[y - top]) * cellColumns * kChannels;
        for (int x = area.left(); x <= area.right(); ++x, target += kChannels)
            std::memcpy(target, cellRowColours + std::size_t(columnCell[x - left]) * kChannels, kChannels);
    }
    return patch;
}

} // namespace

void *Workspace::storage(Slot slot, std::size_t bytes)
{
    // At least doubling keeps reallocations rare: a buffer of 1000 bytes asked for 1100 grows to
    // 2000. Growth frees the old block, so pointers handed out earlier for that slot become
    // invalid.
    Buffer &buffer = m_slots[slot];
    if (buffer.size < bytes) {
        // Nothing in it needs keeping: every value is written before it is read.
        buffer.size = std::max(bytes, buffer.size * 2);
        buffer.data.reset(new std::byte[buffer.size]);
    }
    return buffer.data.get();
}

QImage pixellate(const QImage &source, const QRect &area, double scale, const QPointF &cellCorner)
{
    // The negated test also refuses a scale that is not a number.
    if (source.isNull() || area.isEmpty() || !source.rect().contains(area) || !(scale > 0)
        || !std::isfinite(cellCorner.x()) || !std::isfinite(cellCorner.y()))
        return {};
    try {
        return pixellatePatch(source, area, scale, cellCorner);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

} // namespace MaskFilters
