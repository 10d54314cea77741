#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QImage>
#include <QPointF>
#include <QRect>

// The image filters behind the blur and pixelate masks. Both read `source` as if its edge pixels
// extended outward without end (clamp to extent) and compute only the pixels of `area` (plus what
// the filter reaches around it), never the whole image. `area` must lie inside the image. The result
// is an image of area.size() in Format_RGBA8888_Premultiplied whose pixel (0, 0) is the image pixel
// area.topLeft(); it is null when the patch cannot be made.
namespace MaskFilters {

// Scratch memory the blur reuses from one mask to the next, sparing the allocation and first-touch
// cost of fresh buffers for every mask. Keep one for the masks of a render, then drop it.
class Workspace
{
public:
    enum Slot {
        grid,
        blockSum,
        blockLine,
        passFront,
        passBack,
        columnPass,
        rowLines,
        cells,
        acrossRows,
        slotCount
    };
    // At least `count` values, contents unspecified; a slot grows, never shrinks.
    float *floats(Slot slot, std::size_t count)
    {
        return static_cast<float *>(storage(slot, count * sizeof(float)));
    }
    std::uint16_t *shorts(Slot slot, std::size_t count)
    {
        return static_cast<std::uint16_t *>(storage(slot, count * sizeof(std::uint16_t)));
    }

private:
    void *storage(Slot slot, std::size_t bytes);

    struct Buffer
    {
        std::unique_ptr<std::byte[]> data;
        std::size_t size = 0;
    };
    std::array<Buffer, slotCount> m_slots;
};

// Gaussian blur whose radius is its standard deviation, `sigma` pixels. Small sigmas
// use the sampled kernel (truncated at 3 sigma); larger ones three box passes whose widths give the
// nearest attainable variance, which keeps the cost per pixel constant as the radius grows, and from
// a sigma of 8 the passes run on block means of several pixels, interpolated back (the variance they
// add is accounted for), so that large masks cost no more per pixel than small ones.
QImage gaussianBlur(const QImage &source, const QRect &area, double sigma, Workspace &workspace);
QImage gaussianBlur(const QImage &source, const QRect &area, double sigma);

// Pixellation with square cells of side `scale`, one cell corner on `cellCorner`, given in the
// bottom-left drawing space of `source` (x right, y up from the bottom edge). A pixel belongs to the
// cell that contains its centre, cells being closed at their left and bottom edges in that space.
// Each cell takes the rounded mean of all source pixels of the whole cell (also those outside `area`,
// and edge pixels repeated where the cell passes the image border), so every pixel under it counts
// and no detail smaller than a cell survives.
QImage pixellate(const QImage &source, const QRect &area, double scale, const QPointF &cellCorner);

} // namespace MaskFilters
