#include "kit/Easing.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace Easing {

namespace {

constexpr qreal x1 = 0.42, y1 = 0.0, x2 = 0.58, y2 = 1.0;

// One coordinate of the Bézier at parameter t, with end points 0 and 1.
qreal bezier(qreal t, qreal p1, qreal p2)
{
    const qreal u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

} // namespace

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

qreal easeInOut(qreal progress)
{
    const qreal x = std::clamp(progress, 0.0, 1.0);
    // The curve's x grows monotonically with its parameter, so halving finds the parameter of x.
    qreal low = 0, high = 1;
    for (int i = 0; i < 40; ++i) {
        const qreal mid = (low + high) / 2;
        (bezier(mid, x1, x2) < x ? low : high) = mid;
    }
    return bezier((low + high) / 2, y1, y2);
}

} // namespace Easing
