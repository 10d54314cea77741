/*
 * Checks the kit's material fills, its shadows and its ease-in-out curve by measuring results,
 * without reference pictures. The shadow tests render a path or an image, then use the returned
 * origin to find a point of the shape in the shadow's pixels and sum alpha to see how much shadow
 * there is. The curve is compared with a table of points and then tested for rising and for
 * symmetry.
 */
#include "kit/Easing.h"
#include "kit/Materials.h"

#include <gtest/gtest.h>

#include <QPainter>

using Materials::Material;
using Theme::Appearance;

// The list must run from thinnest to thickest, as each alpha has to exceed the one before.
// Starting from 0 also demands that the thinnest is not fully transparent.
TEST(Material, ThickerMaterialsCoverMore)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        qreal previous = 0;
        for (const Material material : { Material::ultraThin, Material::thin, Material::regular,
                 Material::thick, Material::ultraThick }) {
            const QColor fill = Materials::fill(material, appearance);
            EXPECT_GT(fill.alphaF(), previous);
            EXPECT_LT(fill.alphaF(), 1.0);
            previous = fill.alphaF();
        }
    }
}

TEST(Material, TakesTheToneOfItsAppearance)
{
    EXPECT_GT(Materials::fill(Material::regular, Appearance::light).lightnessF(), 0.9);
    EXPECT_LT(Materials::fill(Material::regular, Appearance::dark).lightnessF(), 0.2);
}

namespace {

// Adds up coverage in device pixels, with an opaque pixel counting as 1. A 10 x 10 square at two
// device pixels each therefore sums to 400.
qreal alphaSum(const QImage &image)
{
    qreal sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

} // namespace

TEST(Shadow, BlursTheShapeKeepingItsAmountAndCentre)
{
    QPainterPath square;
    square.addRect(0, 0, 40, 40);
    QPointF origin;
    const QImage shadow = Shadows::render(square, QColor(0, 0, 0, 128), 8, 1.0, &origin);
    ASSERT_FALSE(shadow.isNull());
    EXPECT_LT(origin.x(), -8);
    EXPECT_LT(origin.y(), -8);
    // Blurring spreads the shadow but keeps its amount: 40 x 40 at half opacity.
    EXPECT_NEAR(alphaSum(shadow), 40 * 40 * 0.5, 40 * 40 * 0.5 * 0.03);
    // The origin is the position of the shadow image's top-left corner in the shape's coordinates,
    // so subtracting it turns a point of the shape into a pixel.
    const QPoint centre = (QPointF(20, 20) - origin).toPoint();
    EXPECT_NEAR(qAlpha(shadow.pixel(centre)), 128, 3);
    // Beyond the edge it fades: some at 4 outside, next to none at 12 outside.
    EXPECT_GT(qAlpha(shadow.pixel(centre + QPoint(24, 0))), 5);
    // The edge is 20 from the centre, so 32 lies 12 outside it, one and a half times the blur of
    // 8.
    EXPECT_LT(qAlpha(shadow.pixel(centre + QPoint(32, 0))), 3);
    // Symmetric left and right, up and down (the square's middle lies between pixels `centre` - 1 and
    // `centre`, so the pixels 2.5 outside its edges are these).
    EXPECT_NEAR(
        qAlpha(shadow.pixel(centre + QPoint(22, 0))), qAlpha(shadow.pixel(centre - QPoint(23, 0))), 2);
    EXPECT_NEAR(
        qAlpha(shadow.pixel(centre + QPoint(0, 22))), qAlpha(shadow.pixel(centre - QPoint(0, 23))), 2);
}

TEST(Shadow, WithoutBlurIsTheShapeItself)
{
    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    QPointF origin;
    const QImage shadow = Shadows::render(square, Qt::black, 0, 2.0, &origin);
    EXPECT_EQ(shadow.devicePixelRatio(), 2.0);
    EXPECT_NEAR(alphaSum(shadow), 20 * 20, 1);
}

TEST(Shadow, OfAnImageFollowsWhatTheImageCovers)
{
    // A 10 x 10 logical square in the middle of a 20 x 20 image at two device pixels each.
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.fillRect(10, 10, 20, 20, Qt::black);
    }
    // Set only after painting, so the fill above counts in device pixels: 10 to 30 there becomes 5
    // to 15 in logical units, which is why the corner is looked up at (5, 5).
    image.setDevicePixelRatio(2);

    QPointF origin;
    const QImage sharp = Shadows::render(image, Qt::black, 0, &origin);
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_NEAR(alphaSum(sharp), 20 * 20, 1);
    // The shadow image's pixel under the square's top-left corner.
    const QPoint corner = ((QPointF(5, 5) - origin) * 2).toPoint();
    EXPECT_EQ(qAlpha(sharp.pixel(corner)), 255);
    EXPECT_EQ(qAlpha(sharp.pixel(corner - QPoint(1, 1))), 0);

    const QImage soft = Shadows::render(image, QColor(0, 0, 0, 128), 6, &origin);
    EXPECT_NEAR(alphaSum(soft), 20 * 20 * 0.5, 20 * 20 * 0.5 * 0.03);
    EXPECT_LT(origin.x(), -6);
    // It spreads beyond the square's corner.
    const QPoint softCorner = ((QPointF(5, 5) - origin) * 2).toPoint();
    EXPECT_GT(qAlpha(soft.pixel(softCorner - QPoint(2, 2))), 5);
}

TEST(Shadow, PaintsUnderTheShapeMovedByItsOffset)
{
    QImage canvas(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainterPath box;
    box.addRect(30, 30, 20, 20);
    {
        QPainter painter(&canvas);
        Shadows::paint(painter, box, Qt::black, 0, QPointF(0, 10));
    }
    // The box spans y 30 to 50 and its shadow 40 to 60, so 25 and 62 stay clear. The point at 45
    // lies under the box itself, which shows that the shadow is not cut out there.
    EXPECT_EQ(qAlpha(canvas.pixel(40, 25)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(40, 45)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(40, 58)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(40, 62)), 0);
}

namespace {

struct CurveCase
{
    qreal time;
    qreal progress;
};

class EaseInOut : public ::testing::TestWithParam<CurveCase>
{
};

} // namespace

TEST_P(EaseInOut, FollowsTheStandardCurve)
{
    const CurveCase c = GetParam();
    // The table is rounded to four decimals, an error of at most 0.00005, well inside this
    // tolerance. The easing curve object is held to a looser one.
    EXPECT_NEAR(Easing::easeInOut(c.time), c.progress, 5e-4);
    EXPECT_NEAR(Easing::easeInOut().valueForProgress(c.time), c.progress, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Kit, EaseInOut,
    ::testing::Values(CurveCase { 0, 0 }, CurveCase { 0.1, 0.0197 }, CurveCase { 0.25, 0.1292 },
        CurveCase { 0.5, 0.5 }, CurveCase { 0.75, 0.8708 }, CurveCase { 0.9, 0.9803 }, CurveCase { 1, 1 },
        CurveCase { -0.5, 0 }, CurveCase { 1.5, 1 }));

TEST(EaseInOutCurve, RisesSteadilyAndMirrorsAboutItsMiddle)
{
    // Starting below the curve's range lets the first value, 0, pass the comparison.
    qreal previous = -1;
    for (int i = 0; i <= 100; ++i) {
        const qreal t = i / 100.0;
        const qreal value = Easing::easeInOut(t);
        EXPECT_GE(value, previous);
        EXPECT_NEAR(value, 1 - Easing::easeInOut(1 - t), 1e-6);
        previous = value;
    }
}
