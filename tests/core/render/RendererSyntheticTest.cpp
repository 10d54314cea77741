#include <gtest/gtest.h>

#include <cmath>

#include <QFontMetricsF>

#include "render/ImageRedactionRenderer.h"
#include "RendererTestSupport.h"

using namespace RendererTestSupport;

namespace {

const QColor kFallbackFill = fromFractions(0.91, 0.94, 0.99);
const QColor kTextOnLight = fromFractions(0.16, 0.35, 0.72);
const QColor kTextOnDark = fromFractions(0.62, 0.72, 0.92);

// The pixel of `area` that differs most from `fill`: on a mask with text, a fully covered glyph pixel.
QRgb mostDifferentPixel(const QImage &image, const QRect &area, const QColor &fill)
{
    QRgb best = fill.rgb();
    int bestDistance = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int distance = std::abs(qRed(p) - fill.red()) + std::abs(qGreen(p) - fill.green())
                + std::abs(qBlue(p) - fill.blue());
            if (distance > bestDistance) {
                bestDistance = distance;
                best = p;
            }
        }
    }
    return best;
}

bool allPixelsAre(const QImage &image, const QRect &area, const QColor &color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!closeTo(image.pixel(x, y), color))
                return false;
    return true;
}

// --- Fill and text colours -------------------------------------------------------------------------

struct FillCase
{
    const char *name;
    QColor page;
    QRect mask;
    QColor expectedFill;
    QColor expectedText;
};

void PrintTo(const FillCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyntheticFill : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(SyntheticFill, TakesTheSurroundingColourAndContrastingText)
{
    const FillCase &c = GetParam();
    const QImage page = filledImage(200, 100, c.page);
    const QImage withText = render(page, { maskItem(c.mask, true, "138****5678") }, MaskStyle::synthetic);
    const QImage withoutText = render(page, { maskItem(c.mask, true, "") }, MaskStyle::synthetic);

    // Away from the rounded corners the empty mask is pure fill.
    EXPECT_TRUE(allPixelsAre(withoutText, c.mask.adjusted(2, 2, -2, -2), c.expectedFill));
    EXPECT_TRUE(closeTo(mostDifferentPixel(withText, c.mask, c.expectedFill), c.expectedText, 2));
}

INSTANTIATE_TEST_SUITE_P(Renderer, SyntheticFill,
    ::testing::Values(FillCase { "WhitePage", Qt::white, QRect(20, 30, 150, 40), Qt::white, kTextOnLight },
        FillCase { "BlackPage", Qt::black, QRect(20, 30, 150, 40), Qt::black, kTextOnDark },
        FillCase { "WholeImageHasNoSamplesAndUsesTheFallback", Qt::black, QRect(0, 0, 200, 100),
            kFallbackFill, kTextOnLight }),
    [](const auto &info) { return std::string(info.param.name); });

// --- Where the surrounding colour is sampled --------------------------------------------------------

TEST(SyntheticFill, SamplesRowsFromTheBottomLeftDrawingSpace)
{
    // Each row its own colour. Mask rows 10..29 of a 60-row image: the drawing-space points maxY + 3
    // and minY - 3 land on memory rows 6 and 32 (not 7 and 32 as a top-left reading would give).
    const QImage page = patternImage(40, 60, [](int, int y) { return QColor(y * 4, 255 - y * 4, 100); });
    const QImage result = render(page, { maskItem(QRectF(0, 10, 40, 20)) }, MaskStyle::synthetic);
    EXPECT_TRUE(closeTo(result.pixel(20, 20), QColor((24 + 128) / 2, (231 + 127) / 2, 100)));
}

TEST(SyntheticFill, SamplesEveryEighthColumnFromTheLeftEdgeAndBesideTheMiddle)
{
    // Each column its own red. Mask x from 3.5 to 23.5: above and below at x = 3.5, 11.5, 19.5
    // (columns 3, 11, 19), left at x = 0.5 (column 0), right at x = 26.5 (column 26).
    const QImage page = patternImage(40, 60, [](int x, int) { return QColor(x * 4, 0, 0); });
    const QImage result = render(page, { maskItem(QRectF(3.5, 20, 20, 10)) }, MaskStyle::synthetic);
    const int expectedRed = (2 * (12 + 44 + 76) + 0 + 104) / 8;
    EXPECT_TRUE(closeTo(result.pixel(13, 25), QColor(expectedRed, 0, 0)));
}

TEST(SyntheticFill, SamplesTheCanvasAsDrawnSoFar)
{
    // Black rows 0..9 on white. The first mask (rows 10..19) samples black above and white below: grey.
    // The second (rows 23..32) samples the first mask's bottom row above it, white below and beside it.
    const QImage page = patternImage(40, 60, [](int, int y) { return y < 10 ? Qt::black : Qt::white; });
    const QImage result = render(
        page, { maskItem(QRectF(0, 10, 40, 10)), maskItem(QRectF(4, 23, 32, 10)) }, MaskStyle::synthetic);
    const int firstGrey = qRed(result.pixel(20, 15));
    EXPECT_NEAR(firstGrey, 127.5, 1);
    EXPECT_NEAR(qRed(result.pixel(20, 28)), (5 * firstGrey + 7 * 255) / 12.0, 1);
}

// --- Text ------------------------------------------------------------------------------------------

TEST(SyntheticText, AnEightPixelMaskGetsItsFillButNoText)
{
    const QColor grey(90, 90, 90);
    const QImage page = filledImage(120, 40, grey);
    const QImage result
        = render(page, { maskItem(QRectF(10, 10, 100, 8), true, "SECRETSECRET") }, MaskStyle::synthetic);
    EXPECT_TRUE(allPixelsAre(result, QRect(12, 10, 96, 8), grey));

    const auto &renderer = ImageRedactionRenderer::shared();
    EXPECT_FALSE(renderer.layoutSyntheticText("SECRET", QRectF(10, 10, 100, 8)).has_value());
    EXPECT_TRUE(renderer.layoutSyntheticText("SECRET", QRectF(10, 10, 100, 9)).has_value());
}

TEST(SyntheticText, AnEmptyTextDrawsOnlyTheFill)
{
    const QColor grey(90, 90, 90);
    const QImage page = filledImage(120, 60, grey);
    const QImage result = render(page, { maskItem(QRectF(10, 10, 100, 40), true, "") }, MaskStyle::synthetic);
    EXPECT_TRUE(allPixelsAre(result, QRect(12, 12, 96, 36), grey));
    EXPECT_FALSE(ImageRedactionRenderer::shared().layoutSyntheticText("", QRectF(0, 0, 100, 40)).has_value());
}

TEST(SyntheticText, UsesAMonospacedFont)
{
    QFont font(ImageRedactionRenderer::shared().syntheticFontFamily());
    font.setPixelSize(40);
    const QFontMetricsF metrics(font);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance("iiiiii"), metrics.horizontalAdvance("WWWWWW"));
}

struct ShrinkCase
{
    const char *name;
    QString text;
    QRectF mask; // drawing space
};

void PrintTo(const ShrinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyntheticTextFit : public ::testing::TestWithParam<ShrinkCase>
{
};

TEST_P(SyntheticTextFit, ShrinksBySteadyStepsUntilItFitsOrWouldFallBelowFive)
{
    const ShrinkCase &c = GetParam();
    const auto &renderer = ImageRedactionRenderer::shared();
    const auto layout = renderer.layoutSyntheticText(c.text, c.mask);
    ASSERT_TRUE(layout.has_value());

    const double start = c.mask.height() * 0.6;
    const double steps = std::log(layout->fontSize / start) / std::log(0.85);
    EXPECT_NEAR(steps, std::round(steps), 1e-9) << "sizes go down by factors of 0.85";

    const double room = c.mask.width() - 6;
    const bool fits = layout->width <= room;
    EXPECT_TRUE(fits || layout->fontSize * 0.85 < 5) << "stops only when it fits or cannot shrink further";
    if (layout->fontSize < start) {
        // One size larger did not fit: the loop did not shrink too far.
        const auto larger = renderer.layoutSyntheticText(c.text, QRectF(0, 0, 1e9, c.mask.height()));
        ASSERT_TRUE(larger.has_value());
        const double widthPerPixel = larger->width / larger->fontSize;
        EXPECT_GT(widthPerPixel * layout->fontSize / 0.85, room);
    }

    EXPECT_GE(layout->baselineOrigin.x(), c.mask.left() + 3);
    EXPECT_DOUBLE_EQ(
        layout->baselineOrigin.x(), std::max(c.mask.left() + 3, c.mask.center().x() - layout->width / 2));
    // The glyph box (descent below, ascent above the baseline) is centred on the mask.
    const double boxMiddle = layout->baselineOrigin.y() + (layout->ascent - layout->descent) / 2;
    EXPECT_NEAR(boxMiddle, c.mask.center().y(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Renderer, SyntheticTextFit,
    ::testing::Values(ShrinkCase { "FitsAtOnce", "a@b.io", QRectF(10, 10, 300, 30) },
        ShrinkCase { "ShrinksToFit", "user****@example.com", QRectF(10, 10, 120, 40) },
        ShrinkCase { "OverflowsAtTheSmallestSize", "6222 **** **** **** 0000 1111", QRectF(20, 5, 30, 40) },
        ShrinkCase { "FractionalMask", "sk-****abcd", QRectF(10.25, 4.5, 70.5, 17.3) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SyntheticText, AnOverflowingTextStartsThreePixelsInsideTheMask)
{
    const QString text = "6222 **** **** **** 0000 1111";
    const QRect mask(20, 10, 30, 40);
    const QImage page = filledImage(200, 60, Qt::white);
    const QImage result = render(page, { maskItem(mask, true, text) }, MaskStyle::synthetic);

    const auto layout = ImageRedactionRenderer::shared().layoutSyntheticText(text, QRectF(20, 10, 30, 40));
    ASSERT_TRUE(layout.has_value());
    EXPECT_LT(layout->fontSize * 0.85, 5);
    EXPECT_GT(layout->width, mask.width() - 6);
    EXPECT_DOUBLE_EQ(layout->baselineOrigin.x(), 23);

    int leftmostInk = page.width();
    int rightmostInk = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qRed(result.pixel(x, y)) < 200) {
                leftmostInk = std::min(leftmostInk, x);
                rightmostInk = std::max(rightmostInk, x);
            }
        }
    }
    EXPECT_GE(leftmostInk, 23);
    EXPECT_GT(rightmostInk, mask.right() + 20) << "the text runs on past the mask";
}

TEST(SyntheticText, IsDrawnOnTheComputedBaseline)
{
    const QString text = "HHHH";
    const QRectF drawingMask(10, 20, 200, 50); // painter space: y from 30 to 80 on a 100-row canvas
    const QImage page = filledImage(220, 100, Qt::white);
    const QImage result
        = render(page, { maskItem(QRectF(10, 30, 200, 50), true, text) }, MaskStyle::synthetic);
    const auto layout = ImageRedactionRenderer::shared().layoutSyntheticText(text, drawingMask);
    ASSERT_TRUE(layout.has_value());

    // Capital H sits on the baseline: its lowest ink row is the row just above it.
    const double baselineRow = 100 - layout->baselineOrigin.y();
    int lowestInk = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 220; ++x)
            if (qRed(result.pixel(x, y)) < 128)
                lowestInk = std::max(lowestInk, y);
    EXPECT_NEAR(lowestInk + 1, baselineRow, 1.0);
}

} // namespace
