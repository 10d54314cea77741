/*
 * Builds closed outlines for rounded rectangles, capsules and inset borders. continuousRoundedRect
 * does the work: it limits the radius, has cornerParams measure one corner, and lets addCorner lay
 * that corner down four times in clockwise order. The other two public functions only choose a
 * rectangle and radius for it.
 */
#include "kit/Shapes.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace Shapes {

namespace {

struct CornerParams
{
    // Steps a, b and c run along the edge and d away from it; `arcLength` is how far the arc
    // advances along each axis, not its length. Together a + b + c + arcLength + d equals p.
    qreal a, b, c, d, p, arcLength, radius, arcDegrees;
};

// The measures of one smoothed corner: over a length p of each edge, a cubic leaves the edge, a
// circular arc of `arcDegrees` turns the middle of the corner and a second cubic meets the other edge.
CornerParams cornerParams(qreal radius, qreal smoothing, qreal budget)
{
    smoothing = std::clamp(smoothing, 0.0, 1.0);
    qreal p = (1 + smoothing) * radius;
    // Short sides reduce the smoothing: radius 10 with 13 available allows 0.3 instead of 0.6, and
    // p becomes 13. The division needs a radius above zero, which the caller ensures.
    smoothing = std::clamp(std::min(smoothing, budget / radius - 1), 0.0, 1.0);
    p = std::min(p, budget);
    const qreal arcDegrees = 90 * (1 - smoothing);
    const qreal arcLength = std::sin(qDegreesToRadians(arcDegrees / 2)) * radius * M_SQRT2;
    const qreal alpha = (90 - arcDegrees) / 2;
    const qreal p3ToP4 = radius * std::tan(qDegreesToRadians(alpha / 2));
    const qreal beta = 45 * smoothing;
    const qreal c = p3ToP4 * std::cos(qDegreesToRadians(beta));
    const qreal d = c * std::tan(qDegreesToRadians(beta));
    const qreal b = (p - arcLength - c - d) / 3;
    return { 2 * b, b, c, d, p, arcLength, radius, arcDegrees };
}

// Adds one corner, travelling along `along` towards `corner` and leaving along `turn` (both unit
// vectors), clockwise on screen.
void addCorner(QPainterPath &path, QPointF corner, QPointF along, QPointF turn, const CornerParams &k)
{
    auto at = [&](QPointF origin, qreal u, qreal v) { return origin + along * u + turn * v; };
    const QPointF start = corner - along * k.p;
    path.lineTo(start);
    const QPointF arcStart = at(start, k.a + k.b + k.c, k.d);
    path.cubicTo(at(start, k.a, 0), at(start, k.a + k.b, 0), arcStart);
    if (k.arcDegrees > 0) {
        const QPointF centre = corner - along * k.radius + turn * k.radius;
        const QPointF fromCentre = arcStart - centre;
        // Qt measures arc angles counter-clockwise with y upwards, hence the negated y here and
        // the negative sweep below.
        const qreal startAngle = qRadiansToDegrees(std::atan2(-fromCentre.y(), fromCentre.x()));
        path.arcTo(QRectF(centre.x() - k.radius, centre.y() - k.radius, 2 * k.radius, 2 * k.radius),
            startAngle, -k.arcDegrees);
    }
    const QPointF arcEnd = at(arcStart, k.arcLength, k.arcLength);
    const QPointF end = corner + turn * k.p;
    path.cubicTo(arcEnd + along * k.d + turn * k.c, arcEnd + along * k.d + turn * (k.b + k.c), end);
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius, qreal smoothing)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return path;
    const qreal budget = std::min(r.width(), r.height()) / 2;
    radius = std::min(radius, budget);
    // Written as a negation so that NaN also ends up as a plain rectangle.
    if (!(radius > 0)) {
        path.addRect(r);
        return path;
    }
    const CornerParams k = cornerParams(radius, smoothing, budget);
    // The last corner ends at this same point, which closes the outline without a gap.
    path.moveTo(r.left() + k.p, r.top());
    addCorner(path, r.topRight(), { 1, 0 }, { 0, 1 }, k);
    addCorner(path, r.bottomRight(), { 0, 1 }, { -1, 0 }, k);
    addCorner(path, r.bottomLeft(), { -1, 0 }, { 0, -1 }, k);
    addCorner(path, r.topLeft(), { 0, -1 }, { 1, 0 }, k);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    // Normalized first, since a negative width would give a negative radius and square corners.
    const QRectF r = rect.normalized();
    return continuousRoundedRect(r, std::min(r.width(), r.height()) / 2);
}

QPainterPath innerStrokePath(const QRectF &rect, qreal radius, qreal lineWidth)
{
    const qreal inset = lineWidth / 2;
    return continuousRoundedRect(
        rect.normalized().adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset));
}

} // namespace Shapes
