#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

// The image filters behind the blur and pixelate masks. Both read `source` as if its edge pixels
// extended outward without end (clamp to extent) and compute only the pixels of `area` (plus what
// the filter reaches around it), never the whole image. `area` must lie inside the image. The result
// is an image of area.size() in Format_RGBA8888_Premultiplied whose pixel (0, 0) is the image pixel
// area.topLeft(); it is null when the patch cannot be made.
namespace MaskFilters {

// Gaussian blur with standard deviation `sigma` pixels, as Core Image's radius means it. Small sigmas
// use the sampled kernel (truncated at 3 sigma); larger ones three box passes whose widths give the
// nearest attainable variance, which keeps the cost per pixel constant as the radius grows.
QImage gaussianBlur(const QImage &source, const QRect &area, double sigma);

// Pixellation with square cells of side `scale`, one cell corner on `cellCorner`, given in the
// bottom-left drawing space of `source` (x right, y up from the bottom edge). A pixel belongs to the
// cell that contains its centre, cells being closed at their left and bottom edges in that space.
// Each cell takes the rounded mean of all source pixels of the whole cell (also those outside `area`,
// and edge pixels repeated where the cell passes the image border), so every pixel under it counts
// and no detail smaller than a cell survives.
QImage pixellate(const QImage &source, const QRect &area, double scale, const QPointF &cellCorner);

} // namespace MaskFilters
