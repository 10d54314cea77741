#pragma once

#include <optional>

#include <QPointF>
#include <QRectF>

// Rectangle predicates as the detection core defines them. They differ from QRectF's in two ways:
// a rectangle contains points on its left and top edges but not on its right and bottom edges, and two
// rectangles intersect only when they share area. Rectangles with negative sizes are standardised first.
namespace Geometry {

bool contains(const QRectF &rect, const QPointF &point);

// True when the two rectangles share area (touching edges do not count).
bool intersects(const QRectF &a, const QRectF &b);

// The common part of two rectangles. Rectangles that merely touch give a rectangle of zero width or
// height; disjoint rectangles give nothing (the null rectangle).
std::optional<QRectF> intersection(const QRectF &a, const QRectF &b);

// Bounding rectangle of both.
QRectF unite(const QRectF &a, const QRectF &b);

// width x height, 0 when that is negative or not a number.
double area(const QRectF &rect);

// Grows (negative d) or shrinks (positive d) a rectangle on both sides of each axis.
QRectF insetBy(const QRectF &rect, double dx, double dy);

} // namespace Geometry
