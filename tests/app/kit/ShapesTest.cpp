#include "kit/Shapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Pixels covered by the path, drawn antialiased onto a clear image of `size`.
QImage coverage(const QPainterPath &path, QSize size)
{
    QImage image(size, QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::black);
    return image;
}

int alphaAt(const QImage &image, int x, int y)
{
    return image.constScanLine(y)[x];
}

// The path's outline as polygons, and the largest jump between consecutive points (a gap in the path
// shows as a jump).
qreal largestStep(const QPainterPath &path)
{
    qreal largest = 0;
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        for (int i = 1; i < polygon.size(); ++i)
            largest = std::max(largest, QLineF(polygon[i - 1], polygon[i]).length());
    }
    return largest;
}

} // namespace

TEST(ContinuousRoundedRect, FillsItsRectangleExactly)
{
    const QRectF rect(10, 20, 120, 60);
    const QPainterPath path = Shapes::continuousRoundedRect(rect, 14);
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), rect.left(), 1e-6);
    EXPECT_NEAR(bounds.top(), rect.top(), 1e-6);
    EXPECT_NEAR(bounds.right(), rect.right(), 1e-6);
    EXPECT_NEAR(bounds.bottom(), rect.bottom(), 1e-6);
    EXPECT_EQ(path.toSubpathPolygons().size(), 1);
}

TEST(ContinuousRoundedRect, IsOneUnbrokenOutline)
{
    for (const qreal radius : { 0.5, 4.0, 7.0, 13.0, 30.0 }) {
        const QPainterPath path = Shapes::continuousRoundedRect(QRectF(0, 0, 100, 60), radius);
        // Straight edges make long steps; every step shorter than an edge means no corner was skipped.
        EXPECT_LT(largestStep(path), 100.0) << radius;
        const QPolygonF outline = path.toFillPolygon();
        EXPECT_NEAR(outline.first().x(), outline.last().x(), 1e-6) << radius;
        EXPECT_NEAR(outline.first().y(), outline.last().y(), 1e-6) << radius;
    }
}

TEST(ContinuousRoundedRect, SmoothCornersLeaveTheEdgesEarlierThanCircularOnes)
{
    const QRectF rect(0, 0, 200, 200);
    const QImage smooth = coverage(Shapes::continuousRoundedRect(rect, 40), QSize(200, 200));
    const QImage circular = coverage(Shapes::continuousRoundedRect(rect, 40, 0.0), QSize(200, 200));
    // A circular corner of radius 40 meets the top edge at x = 40; the continuous one starts to leave
    // the edge earlier, so just beyond 40 its top row is not yet fully covered.
    EXPECT_EQ(alphaAt(circular, 44, 0), 255);
    EXPECT_LT(alphaAt(smooth, 44, 0), 255);
    // Yet the middle of the corner keeps the radius: both cross the diagonal at the same place.
    int smoothDiagonal = 0, circularDiagonal = 0;
    for (int i = 0; i < 40; ++i) {
        smoothDiagonal += alphaAt(smooth, i, i) > 127;
        circularDiagonal += alphaAt(circular, i, i) > 127;
    }
    EXPECT_NEAR(smoothDiagonal, circularDiagonal, 1);
    EXPECT_EQ(alphaAt(smooth, 100, 100), 255);
    EXPECT_EQ(alphaAt(smooth, 0, 0), 0);
}

TEST(ContinuousRoundedRect, ClampsTheRadiusToHalfTheShorterSide)
{
    const QPainterPath big = Shapes::continuousRoundedRect(QRectF(0, 0, 80, 20), 500);
    const QPainterPath capsule = Shapes::capsule(QRectF(0, 0, 80, 20));
    EXPECT_EQ(big.boundingRect(), QRectF(0, 0, 80, 20));
    const QImage a = coverage(big, QSize(80, 20));
    const QImage b = coverage(capsule, QSize(80, 20));
    EXPECT_EQ(a, b);
}

TEST(Capsule, IsAStadiumWithRoundEnds)
{
    const QImage image = coverage(Shapes::capsule(QRectF(0, 0, 31, 9)), QSize(31, 9));
    EXPECT_EQ(alphaAt(image, 15, 4), 255);
    EXPECT_EQ(alphaAt(image, 0, 0), 0);
    EXPECT_EQ(alphaAt(image, 30, 8), 0);
    EXPECT_GT(alphaAt(image, 0, 4), 100);
}

TEST(ContinuousRoundedRect, DegenerateRectanglesGiveNothingOrAPlainRectangle)
{
    EXPECT_TRUE(Shapes::continuousRoundedRect(QRectF(5, 5, 0, 10), 4).isEmpty());
    const QPainterPath square = Shapes::continuousRoundedRect(QRectF(0, 0, 10, 10), 0);
    EXPECT_EQ(square.boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_TRUE(square.contains(QPointF(0.01, 0.01)));
    const QPainterPath flipped = Shapes::continuousRoundedRect(QRectF(10, 10, -10, -10), 3);
    EXPECT_EQ(flipped.boundingRect(), QRectF(0, 0, 10, 10));
}

TEST(InnerStroke, KeepsTheWholeLineInsideTheShape)
{
    const QRectF rect(0, 0, 58, 58);
    const qreal lineWidth = 2;
    const QPainterPath along = Shapes::innerStrokePath(rect, 13, lineWidth);
    EXPECT_EQ(along.boundingRect(), rect.adjusted(1, 1, -1, -1));
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    const QPainterPath line = stroker.createStroke(along);
    const QRectF inked = line.boundingRect();
    EXPECT_GE(inked.left(), -1e-6);
    EXPECT_GE(inked.top(), -1e-6);
    EXPECT_LE(inked.right(), 58 + 1e-6);
    EXPECT_LE(inked.bottom(), 58 + 1e-6);
}
