#include <gtest/gtest.h>

#include <cmath>

#include "render/MaskFilters.h"
#include "RendererTestSupport.h"

using namespace RendererTestSupport;

namespace {

// --- Clamp to extent -------------------------------------------------------------------------------

TEST(MaskFilters, EdgePixelsExtendOutwardSoAUniformImageStaysUniform)
{
    const QColor colour(200, 40, 90);
    const QImage image = filledImage(50, 30, colour);
    const QRect corners[] = { QRect(0, 0, 12, 9), QRect(38, 21, 12, 9), QRect(0, 0, 50, 30) };
    for (const QRect &area : corners) {
        for (double sigma : { 2.6, 14.0, 40.0 })
            EXPECT_EQ(MaskFilters::gaussianBlur(image, area, sigma),
                filledImage(area.width(), area.height(), colour))
                << sigma;
        EXPECT_EQ(MaskFilters::pixellate(image, area, 7, QPointF(area.left(), 30 - area.bottom() - 1)),
            filledImage(area.width(), area.height(), colour));
    }
}

TEST(MaskFilters, ReadAnyImageFormatAlike)
{
    const QImage premultiplied = patternImage(
        64, 40, [](int x, int y) { return QColor((x * 13) % 256, (y * 29) % 256, (x * y) % 256); });
    const QImage argb = premultiplied.convertToFormat(QImage::Format_ARGB32);
    const QRect area(5, 7, 40, 20);
    EXPECT_EQ(MaskFilters::gaussianBlur(argb, area, 7), MaskFilters::gaussianBlur(premultiplied, area, 7));
    EXPECT_EQ(MaskFilters::pixellate(argb, area, 5.5, QPointF(5, 13)),
        MaskFilters::pixellate(premultiplied, area, 5.5, QPointF(5, 13)));
}

TEST(MaskFilters, RefuseAreasOutsideTheImage)
{
    const QImage image = filledImage(20, 20, Qt::white);
    EXPECT_TRUE(MaskFilters::gaussianBlur(image, QRect(15, 15, 10, 10), 4).isNull());
    EXPECT_TRUE(MaskFilters::pixellate(image, QRect(-1, 0, 5, 5), 4, QPointF(0, 0)).isNull());
    EXPECT_TRUE(MaskFilters::pixellate(image, QRect(), 4, QPointF(0, 0)).isNull());
}

// --- Gaussian blur: the radius is the standard deviation -------------------------------------------

double normalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

struct SigmaCase
{
    double sigma;
    double tolerance; // levels of 255
};

void PrintTo(const SigmaCase &c, std::ostream *os)
{
    *os << "sigma " << c.sigma;
}

class BlurSigma : public ::testing::TestWithParam<SigmaCase>
{
};

// A step from black to white at x = 100 (or y = 100) blurs into 255 * Phi(d / sigma), d the distance of
// the pixel centre from the step, whichever way the blur is computed: sampled kernel, box passes, or
// box passes on block means.
TEST_P(BlurSigma, BlursAStepIntoTheNormalProfileAlongBothAxes)
{
    const double sigma = GetParam().sigma;
    const QImage vertical = patternImage(200, 20, [](int x, int) { return x < 100 ? Qt::black : Qt::white; });
    const QImage horizontal
        = patternImage(20, 200, [](int, int y) { return y < 100 ? Qt::black : Qt::white; });
    const QImage across = MaskFilters::gaussianBlur(vertical, QRect(40, 5, 120, 10), sigma);
    const QImage down = MaskFilters::gaussianBlur(horizontal, QRect(5, 40, 10, 120), sigma);
    ASSERT_FALSE(across.isNull());
    ASSERT_FALSE(down.isNull());
    for (int i = 0; i < 120; ++i) {
        const double expected = 255 * normalCdf((40 + i + 0.5 - 100) / sigma);
        EXPECT_NEAR(qRed(across.pixel(i, 4)), expected, GetParam().tolerance) << "x = " << 40 + i;
        EXPECT_NEAR(qRed(down.pixel(4, i)), expected, GetParam().tolerance) << "y = " << 40 + i;
    }
}

// Box widths come in whole cells; on cells of many pixels that shows as about 2 % of the range.
INSTANTIATE_TEST_SUITE_P(MaskFilters, BlurSigma,
    ::testing::Values(SigmaCase { 2.6, 3.5 }, SigmaCase { 4.0, 3.5 }, SigmaCase { 6.6, 3.5 },
        SigmaCase { 9.1, 3.5 }, SigmaCase { 14.0, 3.5 }, SigmaCase { 23.1, 3.5 }, SigmaCase { 40.0, 3.5 },
        SigmaCase { 77.0, 6.0 }));

TEST(MaskFilters, AWorkspaceCarriesNothingFromOneMaskToTheNext)
{
    const QImage image = patternImage(
        300, 120, [](int x, int y) { return QColor((x * 7 + y * 3) % 256, (x * y) % 256, y * 2); });
    MaskFilters::Workspace shared;
    ASSERT_FALSE(MaskFilters::gaussianBlur(image, QRect(0, 0, 300, 120), 30, shared).isNull());
    ASSERT_FALSE(MaskFilters::gaussianBlur(image, QRect(10, 10, 200, 40), 5, shared).isNull());
    for (const auto &[area, sigma] :
        { std::pair(QRect(50, 60, 37, 21), 9.0), std::pair(QRect(3, 2, 17, 9), 2.6) })
        EXPECT_EQ(MaskFilters::gaussianBlur(image, area, sigma, shared),
            MaskFilters::gaussianBlur(image, area, sigma));
}

// --- Pixellation -----------------------------------------------------------------------------------

struct Band
{
    int first;
    int last;
    double middle() const { return (first + last) / 2.0; }
};

// Red grows with the column and green with the row, so a cell's mean names the pixels it covered.
QImage rampImage(int width, int height)
{
    return patternImage(width, height, [](int x, int y) { return QColor(x * 4, y * 4, 0); });
}

void expectCells(
    const QImage &patch, const QRect &area, const std::vector<Band> &columns, const std::vector<Band> &rows)
{
    for (const Band &row : rows) {
        for (const Band &column : columns) {
            const QColor expected(
                int(std::lround(4 * column.middle())), int(std::lround(4 * row.middle())), 0);
            for (int y = std::max(row.first, area.top()); y <= std::min(row.last, area.bottom()); ++y)
                for (int x = std::max(column.first, area.left()); x <= std::min(column.last, area.right());
                     ++x)
                    ASSERT_TRUE(closeTo(patch.pixel(x - area.left(), y - area.top()), expected, 0))
                        << "pixel " << x << "," << y << " cell columns " << column.first << "-" << column.last
                        << " rows " << row.first << "-" << row.last;
        }
    }
}

TEST(MaskFilters, PixelGridIsAnchoredAtTheRectanglesBottomLeftCorner)
{
    // Area rows 10..49 of a 60-row image: in drawing space its origin is (10, 10). Cells of 7 pixels
    // start there, so the bottom band is whole and the top band reaches above the area (rows 8..14).
    const QImage image = rampImage(60, 60);
    const QRect area(10, 10, 30, 40);
    const QImage patch = MaskFilters::pixellate(image, area, 7, QPointF(10, 10));
    ASSERT_FALSE(patch.isNull());
    expectCells(patch, area, { { 10, 16 }, { 17, 23 }, { 24, 30 }, { 31, 37 }, { 38, 44 } },
        { { 8, 14 }, { 15, 21 }, { 22, 28 }, { 29, 35 }, { 36, 42 }, { 43, 49 } });
}

TEST(MaskFilters, CellsAtTheImageBorderRepeatTheEdgePixels)
{
    // The right cell spans columns 37..43 of a 40-column image: 40..43 repeat column 39.
    const QImage image = rampImage(40, 20);
    const QRect area(30, 0, 10, 7);
    const QImage patch = MaskFilters::pixellate(image, area, 7, QPointF(30, 13));
    ASSERT_FALSE(patch.isNull());
    const double edgeMean = (37 + 38 + 39 * 5) / 7.0;
    EXPECT_TRUE(closeTo(patch.pixel(9, 3), QColor(int(std::lround(4 * edgeMean)), 12, 0), 0));
    EXPECT_TRUE(closeTo(patch.pixel(0, 3), QColor(4 * 33, 12, 0), 0));
}

TEST(MaskFilters, FractionalScalesGiveCellsOfAlternatingWholeWidths)
{
    // Scale 5.5 from the corner (0, 0): a pixel centre on a cell edge (x or drawing-space y = 5.5)
    // belongs to the cell on its right or above, so cells alternate between 5 and 6 pixels.
    const QImage image = rampImage(40, 11);
    const QRect area(0, 0, 22, 11);
    const QImage patch = MaskFilters::pixellate(image, area, 5.5, QPointF(0, 0));
    ASSERT_FALSE(patch.isNull());
    expectCells(patch, area, { { 0, 4 }, { 5, 10 }, { 11, 15 }, { 16, 21 } }, { { 0, 5 }, { 6, 10 } });
}

} // namespace
