/*
 * Stateless rectangle arithmetic in doubles: each function returns a new value and leaves its
 * arguments alone. Rectangles of negative size are put in order first, through normalized() or
 * Edges, except in area, which multiplies the sizes as given. Overlap is judged by setting the
 * larger of the near edges against the smaller of the far ones.
 */
#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Geometry {

bool contains(const QRectF &rect, const QPointF &point)
{
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

namespace {

// Edges of a rectangle whatever the sign of its size.
struct Edges
{
    double left, top, right, bottom;
    explicit Edges(const QRectF &r)
        : left(std::min(r.x(), r.x() + r.width()))
        , top(std::min(r.y(), r.y() + r.height()))
        , right(std::max(r.x(), r.x() + r.width()))
        , bottom(std::max(r.y(), r.y() + r.height()))
    { }
};

} // namespace

std::optional<QRectF> intersection(const QRectF &a, const QRectF &b)
{
    const Edges r1(a);
    const Edges r2(b);
    const double x1 = std::max(r1.left, r2.left);
    const double x2 = std::min(r1.right, r2.right);
    const double y1 = std::max(r1.top, r2.top);
    const double y2 = std::min(r1.bottom, r2.bottom);
    // The negated form also turns away a NaN that reaches these values. The x ranges 0 to 10 and
    // 10 to 20 pass with width 0, while intersects refuses them.
    if (!(x2 >= x1) || !(y2 >= y1))
        return std::nullopt;
    return QRectF(x1, y1, x2 - x1, y2 - y1);
}

bool intersects(const QRectF &a, const QRectF &b)
{
    const Edges r1(a);
    const Edges r2(b);
    return std::min(r1.right, r2.right) > std::max(r1.left, r2.left)
        && std::min(r1.bottom, r2.bottom) > std::max(r1.top, r2.top);
}

QRectF unite(const QRectF &a, const QRectF &b)
{
    // An empty rectangle still counts by its position, unlike in QRectF::united: a default one
    // with (50, 50, 10, 10) gives (0, 0, 60, 60).
    const QRectF r1 = a.normalized();
    const QRectF r2 = b.normalized();
    const double x1 = std::min(r1.left(), r2.left());
    const double y1 = std::min(r1.top(), r2.top());
    const double x2 = std::max(r1.right(), r2.right());
    const double y2 = std::max(r1.bottom(), r2.bottom());
    return QRectF(x1, y1, x2 - x1, y2 - y1);
}

double area(const QRectF &rect)
{
    const double product = rect.width() * rect.height();
    if (std::isnan(product) || product < 0)
        return 0;
    return product;
}

QRectF insetBy(const QRectF &rect, double dx, double dy)
{
    const QRectF r = rect.normalized();
    // Nothing is clamped: width 10 with dx 6 becomes -2.
    return QRectF(r.x() + dx, r.y() + dy, r.width() - 2 * dx, r.height() - 2 * dy);
}

} // namespace Geometry
