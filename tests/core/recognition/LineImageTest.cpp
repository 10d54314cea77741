/*
 * Draws two bars of ink on a plain page, lets LineImage::prepare cut a region out of it and checks
 * the resulting pixels. Test points are given in page coordinates, and pixel() carries them into
 * the line image through its origin, scale and border. The checks cover polarity, enlargement, the
 * way back through toImage and ink from outside the region.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "recognition/lines/LineImage.h"

namespace {

QImage page(QColor background, QColor ink, int textHeight)
{
    QImage image(200, 80, QImage::Format_Grayscale8);
    image.fill(background);
    QPainter painter(&image);
    painter.fillRect(QRect(20, 30, 60, textHeight), ink);
    painter.fillRect(QRect(100, 30, 20, textHeight), ink);
    return image;
}

int pixel(const LineImage &image, QPointF imagePoint)
{
    // Image pixel -> line image pixel.
    const int x = int((imagePoint.x() - image.origin.x()) * image.scale) + image.border;
    const int y = int((imagePoint.y() - image.origin.y()) * image.scale) + image.border;
    return image.pixels.constScanLine(y)[x];
}

TEST(LineImage, LightInkOnDarkBecomesBlackOnWhite)
{
    const QImage gray = page(QColor(30, 30, 30), QColor(200, 200, 200), 30);
    const TextLineFinder::Region region { QRect(20, 30, 100, 30), 30, true, false, 0.8 };
    const LineImage image = LineImage::prepare(gray, region);
    EXPECT_EQ(image.scale, 1);
    EXPECT_EQ(pixel(image, QPointF(25, 35)), 0);
    // x = 90 lies between the two bars, which cover columns 20-79 and 100-119.
    EXPECT_EQ(pixel(image, QPointF(90, 35)), 255);
    // A white border all round.
    EXPECT_EQ(image.pixels.constScanLine(0)[0], 255);
    EXPECT_EQ(image.pixels.width(), 100 + 2 + 2 * image.border);
}

TEST(LineImage, SmallTextIsEnlargedTwiceAndMapsBack)
{
    const QImage gray = page(Qt::white, Qt::black, 10);
    const TextLineFinder::Region region { QRect(20, 30, 100, 10), 255, false, false, 0.8 };
    const LineImage image = LineImage::prepare(gray, region);
    EXPECT_EQ(image.scale, 2);
    // 10 rows of text and a margin row above and below make 12, doubled to 24.
    EXPECT_EQ(image.pixels.height(), 2 * 12 + 2 * image.border);
    EXPECT_LT(pixel(image, QPointF(50, 35)), 40);
    EXPECT_GT(pixel(image, QPointF(90, 35)), 215);
    // Two pixels past the border are the enlarged one-pixel margin, so left maps to 19 + 2 / 2 =
    // 20.
    const QRectF back = image.toImage(QRectF(image.border + 2, image.border + 2, 40, 20));
    EXPECT_DOUBLE_EQ(back.left(), 20);
    EXPECT_DOUBLE_EQ(back.top(), 30);
    EXPECT_DOUBLE_EQ(back.width(), 20);
    EXPECT_DOUBLE_EQ(back.height(), 10);
}

TEST(LineImage, InkOfANeighbourInTheMarginIsBlankedOut)
{
    QImage gray = page(Qt::white, Qt::black, 10);
    QPainter(&gray).fillRect(QRect(20, 41, 60, 3), Qt::black); // the line below, touching the margin
    const TextLineFinder::Region region { QRect(20, 30, 100, 10), 255, false, false, 0.8 };
    const LineImage image = LineImage::prepare(gray, region);
    // y = 40.6 falls in margin row 40: int((40.6 - 29) * 2) = 23, the last of the 24 rows inside
    // the border.
    EXPECT_GT(pixel(image, QPointF(50, 40.6)), 215);
}

} // namespace
