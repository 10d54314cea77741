#pragma once

#include <QPainterPath>
#include <QRectF>

// The interface's rounded shapes. Rounded rectangles use continuous corners: the curvature grows
// smoothly out of the straight edge instead of jumping onto a circular arc, which is the soft
// "squircle" corner of the desktop. Where the sides are too short for the smoothing, it fades out
// towards a circular corner, so a capsule is a plain stadium.
namespace Shapes {

// How far the smoothing reaches along each edge, as a share of the radius (0: circular corners).
constexpr qreal continuousSmoothing = 0.6;

// A rounded rectangle with continuous corners; the radius is clamped to half the shorter side.
QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius, qreal smoothing = continuousSmoothing);
// A rounded rectangle whose corner radius is half its shorter side.
QPainterPath capsule(const QRectF &rect);
// The outline along which a line of `lineWidth` is drawn so that it lies wholly inside the rounded
// rectangle (a border stroked inside the shape): the rectangle inset by half the line, its radius
// reduced by as much.
QPainterPath innerStrokePath(const QRectF &rect, qreal radius, qreal lineWidth);

} // namespace Shapes
