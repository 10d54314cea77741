/*
 * Renders small generated images with masks in known places and reads the pixels back. Expected
 * results come either from probes at chosen coordinates or from patches made by calling
 * MaskFilters directly with the radius or scale that ImageRedactionRenderer computes for the
 * clipped mask height. That second form leaves the filters' own output unpinned, while the size
 * tables fix the numbers fed into them. Where a test loops over styles in one body, a failing
 * style is identified by streaming its name.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "render/ImageRedactionRenderer.h"
#include "render/MaskFilters.h"
#include "RendererTestSupport.h"

using namespace RendererTestSupport;

namespace {

// 0.08 of full scale reads back as 20 on the 0 to 255 scale; closeTo allows one step either way.
const QColor kSolid = fromFractions(0.08, 0.08, 0.08);

// --- Nothing to mask -----------------------------------------------------------------------------

struct NothingEnabledCase
{
    const char *name;
    std::vector<DetectedSensitiveItem> items;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its struct; without it a failing parameter is printed as raw bytes.
void PrintTo(const NothingEnabledCase &c, std::ostream *os)
{
    *os << c.name;
}

class NothingEnabled : public ::testing::TestWithParam<NothingEnabledCase>
{
};

TEST_P(NothingEnabled, ReturnsTheVeryImageItWasGiven)
{
    const QImage original = filledImage(64, 48, Qt::white, QImage::Format_ARGB32);
    for (MaskStyle style : MaskStyles::allCases) {
        const auto result = ImageRedactionRenderer::shared().renderRedactedImage(
            original, GetParam().items, style, RedactionStrength::strong);
        ASSERT_TRUE(result.has_value());
        // Implicitly shared copies of a QImage keep one cache key and one buffer, so both checks
        // together show that no pixels were copied. constBits() matters here, as bits() would
        // detach.
        EXPECT_EQ(result->cacheKey(), original.cacheKey());
        EXPECT_EQ(result->constBits(), original.constBits());
    }
}

// The disabled rectangles lie well inside the 64 x 48 image, so the false flag alone keeps them
// from being drawn.
INSTANTIATE_TEST_SUITE_P(Renderer, NothingEnabled,
    ::testing::Values(NothingEnabledCase { "NoItems", {} },
        NothingEnabledCase { "AllDisabled",
            { maskItem(QRectF(1, 1, 20, 10), false), maskItem(QRectF(30, 5, 20, 10), false) } }),
    [](const auto &info) { return std::string(info.param.name); });

// --- Items outside the image ---------------------------------------------------------------------

struct OutsideCase
{
    const char *name;
    QRectF rect;
};

void PrintTo(const OutsideCase &c, std::ostream *os)
{
    *os << c.name;
}

class WhollyOutside : public ::testing::TestWithParam<OutsideCase>
{
};

// An enabled item leads to a fresh image even when it covers no pixel, unlike the nothing-enabled
// case, where the input itself comes back.
TEST_P(WhollyOutside, GivesANewImageEqualInPixels)
{
    const QImage original = patternImage(40, 30, [](int x, int y) { return QColor(x * 6, y * 8, 90); });
    for (MaskStyle style : MaskStyles::allCases) {
        const QImage result = render(original, { maskItem(GetParam().rect, true, "fake") }, style);
        ASSERT_FALSE(result.isNull());
        EXPECT_NE(result.cacheKey(), original.cacheKey());
        EXPECT_NE(result.constBits(), original.constBits());
        EXPECT_TRUE(samePixels(result, original)) << toRawValue(style).toStdString();
    }
}

// The image has columns 0 to 39 and rows 0 to 29, so a rectangle starting at x = 40 or y = 30
// meets the edge without sharing a pixel. The last case lies inside but has no area.
INSTANTIATE_TEST_SUITE_P(Renderer, WhollyOutside,
    ::testing::Values(OutsideCase { "AboveLeft", QRectF(-50, -50, 20, 20) },
        OutsideCase { "RightOfImage", QRectF(45, 0, 10, 10) },
        OutsideCase { "TouchingRightEdge", QRectF(40, 5, 10, 10) },
        OutsideCase { "TouchingBottomEdge", QRectF(5, 30, 10, 10) },
        OutsideCase { "ZeroHeightInside", QRectF(5, 5, 10, 0) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Renderer, ConvertsOtherFormatsToThePremultipliedCanvas)
{
    const QImage original = filledImage(20, 20, QColor(10, 200, 30), QImage::Format_RGB32);
    const QImage result = render(original, { maskItem(QRectF(100, 100, 5, 5)) }, MaskStyle::solid);
    EXPECT_EQ(result.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_TRUE(samePixels(result, original));
}

// --- Clipping --------------------------------------------------------------------------------------

TEST(Renderer, ClipsItemsPartlyOutsideBeforeRoundingTheCorners)
{
    const QImage original = filledImage(100, 60, Qt::white);
    // Clipping leaves 0 to 20 on both axes with exclusive ends: column 19 is the last one covered,
    // column 20 the first left white.
    const QImage result = render(original, { maskItem(QRectF(-10, -10, 30, 30)) }, MaskStyle::solid);
    EXPECT_TRUE(closeTo(result.pixel(5, 5), kSolid));
    EXPECT_TRUE(closeTo(result.pixel(19, 10), kSolid));
    EXPECT_EQ(result.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_EQ(result.pixel(10, 20), qRgb(255, 255, 255));
    // The rounded corner lies on the image corner: the clipped rectangle is what gets rounded.
    EXPECT_GT(qRed(result.pixel(0, 0)), kSolid.red() + 10);
}

TEST(Renderer, FiltersItemsPartlyOutsideFromTheClippedArea)
{
    const QImage original = patternImage(60, 40, [](int x, int) { return x < 30 ? Qt::black : Qt::white; });
    for (MaskStyle style : { MaskStyle::blur, MaskStyle::pixelate }) {
        const QImage result = render(original, { maskItem(QRectF(20, -15, 60, 30)) }, style);
        ASSERT_FALSE(result.isNull());
        // The item spans y from -15 to 15, so the radius or scale must come from the clipped
        // height 15, not from 30. The point's x is the mask's left edge; its y is the image height
        // less the mask's lower edge, 40 - 15 = 25, a distance counted from the bottom.
        const QImage expected = style == MaskStyle::blur
            ? MaskFilters::gaussianBlur(original, QRect(20, 0, 40, 15),
                ImageRedactionRenderer::blurRadius(15, RedactionStrength::standard))
            : MaskFilters::pixellate(original, QRect(20, 0, 40, 15),
                ImageRedactionRenderer::pixelateScale(15, RedactionStrength::standard), QPointF(20, 25));
        // Exact equality over the whole patch, corners included, so rounding the corners of a
        // filtered mask would break it.
        EXPECT_EQ(result.copy(20, 0, 40, 15), expected) << toRawValue(style).toStdString();
        EXPECT_EQ(result.copy(0, 15, 60, 25), original.copy(0, 15, 60, 25));
    }
}

TEST(Renderer, FractionalMasksReachingTheImageEdgesAreFilteredToTheEdge)
{
    const QImage original = patternImage(60, 40, [](int x, int) { return x % 2 ? Qt::black : Qt::white; });
    for (MaskStyle style : { MaskStyle::blur, MaskStyle::pixelate }) {
        const QImage result = render(original, { maskItem(QRectF(7.3, 5.6, 200, 200)) }, style);
        ASSERT_FALSE(result.isNull());
        // The stripes hold just 0 and 255, so a grey between 40 and 215 proves filtering. Row 39
        // is the last of the image; column 8 and row 6 are the first that lie wholly inside the
        // fractional edges 7.3 and 5.6.
        for (const QPoint &p : { QPoint(50, 39), QPoint(8, 39), QPoint(50, 6), QPoint(30, 20) }) {
            const int grey = qRed(result.pixel(p));
            EXPECT_TRUE(grey > 40 && grey < 215)
                << toRawValue(style).toStdString() << " at " << p.x() << "," << p.y();
        }
        EXPECT_EQ(result.pixel(3, 20), original.pixel(3, 20));
        EXPECT_EQ(result.pixel(30, 2), original.pixel(30, 2));
    }
}

TEST(Renderer, MasksThinnerThanTheCornerRadiusAreStillDrawn)
{
    const QImage original = filledImage(30, 30, Qt::white);
    for (MaskStyle style : MaskStyles::allCases) {
        const QImage result
            = render(original, { maskItem(QRectF(10, 10, 1, 12)), maskItem(QRectF(2, 3, 20, 0.5)) }, style,
                RedactionStrength::light);
        ASSERT_FALSE(result.isNull()) << toRawValue(style).toStdString();
    }
    const QImage solid = render(original, { maskItem(QRectF(10, 10, 1, 12)) }, MaskStyle::solid);
    // Row 16 is midway along the 10 to 22 span, away from the rounded ends. The loose limit allows
    // for partial coverage, where a full one would read about 20.
    EXPECT_LT(qRed(solid.pixel(10, 16)), 200);
}

TEST(Renderer, WorksInPixelsWhateverScaleTheImageCarries)
{
    QImage original = filledImage(40, 40, Qt::white);
    // QPainter scales its coordinates by this ratio. Taken that way, the mask at 10 to 20 would
    // land on pixels 20 to 40, leaving (15, 15) white and (25, 25) dark, which the two probes rule
    // out.
    original.setDevicePixelRatio(2.0);
    const QImage result = render(original, { maskItem(QRectF(10, 10, 10, 10)) }, MaskStyle::solid);
    EXPECT_TRUE(closeTo(result.pixel(15, 15), kSolid));
    EXPECT_EQ(result.pixel(25, 25), qRgb(255, 255, 255));
    EXPECT_EQ(result.devicePixelRatio(), 2.0);
}

// --- Radius and scale per strength ---------------------------------------------------------------

struct SizeCase
{
    double maskHeight;
    RedactionStrength strength;
    double expected;
};

TEST(Renderer, BlurRadiusFollowsHeightWithAFloorOfFour)
{
    // The values fit 0.35 of the height, raised to 4 if smaller, then multiplied by 1, 0.65 or
    // 1.65 for the strength. At height 8 the base 2.8 becomes 4 and light gives 4 * 0.65 = 2.6:
    // the floor comes before the strength, so a result may fall below 4.
    const SizeCase cases[] = {
        { 8, RedactionStrength::standard, 4 },
        { 8, RedactionStrength::light, 2.6 },
        { 8, RedactionStrength::strong, 6.6 },
        { 40, RedactionStrength::standard, 14 },
        { 40, RedactionStrength::light, 9.1 },
        { 40, RedactionStrength::strong, 23.1 },
        { 0.5, RedactionStrength::standard, 4 },
    };
    for (const SizeCase &c : cases)
        EXPECT_DOUBLE_EQ(ImageRedactionRenderer::blurRadius(c.maskHeight, c.strength), c.expected)
            << c.maskHeight << " " << toRawValue(c.strength).toStdString();
}

TEST(Renderer, PixelateScaleFollowsHeightWithAFloorOfFour)
{
    // The same shape with 0.25 of the height and factors 0.7 and 1.6: height 10 gives 2.5, which
    // is lifted to 4 before the factor applies.
    const SizeCase cases[] = {
        { 40, RedactionStrength::standard, 10 },
        { 40, RedactionStrength::light, 7 },
        { 40, RedactionStrength::strong, 16 },
        { 10, RedactionStrength::standard, 4 },
        { 10, RedactionStrength::light, 4 * 0.7 },
        { 10, RedactionStrength::strong, 4 * 1.6 },
    };
    for (const SizeCase &c : cases)
        EXPECT_DOUBLE_EQ(ImageRedactionRenderer::pixelateScale(c.maskHeight, c.strength), c.expected)
            << c.maskHeight << " " << toRawValue(c.strength).toStdString();
}

TEST(Renderer, StrengthChangesOnlyTheFilteredStyles)
{
    const QImage original
        = patternImage(80, 40, [](int x, int y) { return QColor((x * 37) % 256, y * 6, 0); });
    const std::vector<DetectedSensitiveItem> items = { maskItem(QRectF(10, 10, 50, 20), true, "x@y.z") };
    for (MaskStyle style : MaskStyles::allCases) {
        const QImage light = render(original, items, style, RedactionStrength::light);
        const QImage strong = render(original, items, style, RedactionStrength::strong);
        const bool filtered = style == MaskStyle::blur || style == MaskStyle::pixelate;
        // Comparing two truth values demands a difference for blur and pixelate and identical
        // images for the other styles.
        EXPECT_EQ(light == strong, !filtered) << toRawValue(style).toStdString();
    }
}

// --- Order and the unmasked source ----------------------------------------------------------------

TEST(Renderer, LaterItemsCoverEarlierOnesAndFiltersReadTheUnmaskedImage)
{
    const QImage original
        = patternImage(120, 80, [](int x, int y) { return ((x / 3 + y / 5) % 2) ? Qt::black : Qt::white; });
    const QRectF large(10, 10, 100, 60);
    const QRectF small(40, 30, 30, 12);
    const QImage largeBlur = MaskFilters::gaussianBlur(original, large.toRect(),
        ImageRedactionRenderer::blurRadius(large.height(), RedactionStrength::standard));
    const QImage smallBlur = MaskFilters::gaussianBlur(original, small.toRect(),
        ImageRedactionRenderer::blurRadius(small.height(), RedactionStrength::standard));

    // The small patch must equal a blur of the original; blurring a canvas that already holds the
    // large patch would give other pixels.
    const QImage smallLast = render(original, { maskItem(large), maskItem(small) }, MaskStyle::blur);
    EXPECT_EQ(smallLast.copy(small.toRect()), smallBlur);

    const QImage largeLast = render(original, { maskItem(small), maskItem(large) }, MaskStyle::blur);
    // The reference patch starts at image point (10, 10), so the small area at (40, 30) is found
    // at (30, 20) inside it.
    EXPECT_EQ(largeLast.copy(small.toRect()), largeBlur.copy(small.toRect().translated(-10, -10)));
}

TEST(Renderer, FilteredPatchesReplaceTransparentPixelsInsteadOfBlendingOverThem)
{
    // Opaque black bars on a transparent background: drawn over the original, the half-transparent
    // blur would leave the sharp bars in place.
    const QImage original = patternImage(
        80, 30, [](int x, int) { return (x / 2) % 2 ? QColor(Qt::black) : QColor(Qt::transparent); });
    const QRect area(10, 5, 60, 20);
    const QImage result = render(original, { maskItem(area) }, MaskStyle::blur);
    const QImage expected = MaskFilters::gaussianBlur(
        original, area, ImageRedactionRenderer::blurRadius(20, RedactionStrength::standard));
    EXPECT_EQ(result.copy(area), expected);
}

} // namespace
