#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>

// Draws `draw` (in the painter's coordinates) cut to `clip` with smooth edges: the content is drawn on a
// layer that spans `bounds` and only what lies inside the shape is kept. Path intersections would do the
// same at many times the cost, on every frame of a cover's growth, and a clip path has jagged edges.
//
// The layer has the resolution the painter draws at (a screen's device pixel ratio and any scaling), so
// text and shapes drawn on it are as sharp as when drawn directly; with `bounds` starting on a whole
// device pixel, the layer's pixels are the screen's.
namespace ClippedLayer {

template <typename Draw>
void paint(QPainter &painter, const QRectF &bounds, const QPainterPath &clip, Draw draw)
{
    const QTransform device = painter.deviceTransform();
    const qreal scale = std::max(std::sqrt(std::abs(device.determinant())), 1.0);
    QImage layer((bounds.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter on(&layer);
        on.setRenderHints(painter.renderHints());
        on.setRenderHint(QPainter::Antialiasing);
        on.translate(-bounds.topLeft());
        draw(on);
        on.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        on.fillPath(clip, Qt::black);
    }
    painter.drawImage(bounds.topLeft(), layer);
}

} // namespace ClippedLayer
