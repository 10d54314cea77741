#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include "recognition/lines/TextLineFinder.h"

// The picture of one text region as a line recogniser reads best: dark ink on white, contrast stretched,
// small text enlarged twice, and a white border around it.
struct LineImage
{
    QImage pixels; // Format_Grayscale8
    QPoint origin; // image pixel shown at the top-left corner of the content (inside the border)
    int scale = 1;
    int border = 0;

    // A rectangle of `pixels` back in image pixels.
    QRectF toImage(const QRectF &rect) const;

    // Text regions lower than this many pixels are enlarged.
    static constexpr int kEnlargeBelowHeight = 24;

    static LineImage prepare(const QImage &gray, const TextLineFinder::Region &region);
};
