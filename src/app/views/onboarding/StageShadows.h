#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QImage;
class QPainter;

// The demonstration is drawn about sixty times a second while its shapes keep their form (a bubble, the
// miniature window, the card), so their shadows are blurred once per form and resolution and then only
// drawn. The painter's transform moves and scales a cached shadow like the shape it belongs to.
namespace StageShadows {

// The shadow of a rounded rectangle with continuous corners, moved by `offset` (see Shadows::paint).
void paint(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QColor &color, qreal radius,
    QPointF offset = {});

// The shadow of what `image` covers when drawn with its top-left corner at `topLeft`.
void paint(QPainter &painter, const QImage &image, QPointF topLeft, const QColor &color, qreal radius,
    QPointF offset = {});

} // namespace StageShadows
