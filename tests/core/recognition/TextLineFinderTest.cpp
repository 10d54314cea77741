#include <gtest/gtest.h>

#include <QPainter>

#include "recognition/lines/TextLineFinder.h"

namespace {

using TextLineFinder::Region;

// Text stand-ins that do not depend on fonts: a word is a row of letters 5 px wide and 3 px apart,
// standing on one baseline, tall ones (`height`) and short ones (two thirds of it) in turn.
class Page
{
public:
    Page(int width, int height, QColor background)
        : m_image(width, height, QImage::Format_Grayscale8)
    {
        m_image.fill(background);
    }

    // Returns the right edge of the word.
    void word(int x, int y, int letters, QColor ink = Qt::black, int height = 12)
    {
        QPainter painter(&m_image);
        const int shortHeight = height * 2 / 3;
        for (int i = 0; i < letters; ++i) {
            if (i % 2 == 0)
                painter.fillRect(x + 8 * i, y, 5, height, ink);
            else
                painter.fillRect(x + 8 * i, y + height - shortHeight, 5, shortHeight, ink);
        }
    }

    void rect(const QRect &r, QColor colour)
    {
        QPainter painter(&m_image);
        painter.fillRect(r, colour);
    }

    void frame(const QRect &r, QColor colour)
    {
        QPainter painter(&m_image);
        painter.setPen(colour);
        painter.drawRect(r);
    }

    const QImage &image() const { return m_image; }
    QImage &image() { return m_image; }

private:
    QImage m_image;
};

std::vector<QRect> boxes(const std::vector<Region> &regions)
{
    std::vector<QRect> result;
    for (const Region &region : regions)
        result.push_back(region.box);
    return result;
}

TEST(TextLineFinder, FindsEachLineTopToBottomWithItsTightBox)
{
    Page page(300, 100, Qt::white);
    page.word(10, 10, 5);
    page.word(60, 10, 3); // a normal word gap: same line
    page.word(10, 40, 8);
    page.word(10, 70, 2);
    const auto regions = TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()));
    EXPECT_EQ(boxes(regions),
        (std::vector<QRect> { QRect(10, 10, 71, 12), QRect(10, 40, 61, 12), QRect(10, 70, 13, 12) }));
    for (const Region &region : regions) {
        EXPECT_EQ(region.background, 255);
        EXPECT_FALSE(region.lightOnDark);
        EXPECT_FALSE(region.isBlock);
    }
}

TEST(TextLineFinder, LightTextOnADarkBackground)
{
    Page page(200, 40, QColor(30, 30, 30));
    page.word(10, 10, 6, QColor(212, 212, 212));
    const auto regions = TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()));
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].background, 30);
    EXPECT_TRUE(regions[0].lightOnDark);
}

TEST(TextLineFinder, AWideBlankRunSplitsABandIntoTwoLines)
{
    Page page(400, 40, Qt::white);
    page.word(10, 10, 5);
    page.word(200, 10, 5); // far more than two line heights away
    EXPECT_EQ(boxes(TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()))),
        (std::vector<QRect> { QRect(10, 10, 37, 12), QRect(200, 10, 37, 12) }));
}

TEST(TextLineFinder, SideBySideColumnsWhoseLinesDoNotLineUp)
{
    // No blank row crosses the page: the left column's lines sit between the right column's.
    Page page(400, 120, Qt::white);
    for (int y = 10; y < 100; y += 20) {
        page.word(10, y, 10);
        page.word(250, y + 10, 10);
    }
    const auto regions = TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()));
    ASSERT_EQ(regions.size(), 10u);
    for (const Region &region : regions) {
        EXPECT_EQ(region.box.height(), 12);
        EXPECT_EQ(region.box.width(), 77);
        EXPECT_FALSE(region.isBlock);
    }
}

TEST(TextLineFinder, AFrameAroundAFieldIsNotPartOfItsText)
{
    Page page(300, 80, Qt::white);
    page.word(10, 30, 4); // the label
    page.frame(QRect(80, 20, 200, 32), QColor(120, 120, 120));
    page.word(90, 30, 6); // the value inside the field
    EXPECT_EQ(boxes(TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()))),
        (std::vector<QRect> { QRect(10, 30, 29, 12), QRect(90, 30, 45, 12) }));
}

// Two panes side by side, six rows each, split by a vertical line two pixels wide: the left pane's
// rows end 8 px before it and the right pane's start 8 px after it, so near that without the line the
// two would be one line.
struct PaneCase
{
    const char *name;
    int lineTop; // the divider runs over these rows
    int lineBottom; // exclusive
    int barHeight; // a bar of the divider's colour below the rows from y=130 (0: none)
};

class PaneDivider : public testing::TestWithParam<PaneCase>
{ };

TEST_P(PaneDivider, EndsTheLinesOnEitherSideOfIt)
{
    const PaneCase &c = GetParam();
    const QColor lineColour(60, 140, 60);
    Page page(400, 150, Qt::white);
    page.rect(QRect(197, c.lineTop, 2, c.lineBottom - c.lineTop), lineColour);
    if (c.barHeight > 0)
        page.rect(QRect(0, 130, 400, c.barHeight), lineColour);
    for (int y = 10; y < 130; y += 20) {
        page.word(112, y, 10); // ends at x=188
        page.word(207, y, 10);
    }
    const auto regions = TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()));
    std::vector<QRect> expected;
    for (int y = 10; y < 130; y += 20) {
        expected.emplace_back(112, y, 77, 12);
        expected.emplace_back(207, y, 77, 12);
    }
    EXPECT_EQ(boxes(regions), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(TextLineFinder, PaneDivider,
    testing::Values(
        // Ink from the top of the image to the bottom.
        PaneCase { "inkDownTheWholePage", 0, 150, 0 },
        // Ink beside the rows only: it holds them together, no blank row between them.
        PaneCase { "inkBesideTheRowsOnly", 6, 128, 0 },
        // Joined to a bar of its colour, it is part of that bar's background rather than ink.
        PaneCase { "meetsABar", 0, 130, 20 }),
    [](const testing::TestParamInfo<PaneCase> &info) { return std::string(info.param.name); });

TEST(TextLineFinder, GlyphsThatLineUpFromRowToRowAreNoDivider)
{
    // A bracket in the same column of every row, its stroke as thin as a divider's and each as tall as
    // the row's glyphs, with rows spaced tightly or loosely: the space between the rows breaks it.
    for (const int pitch : { 15, 20 }) {
        Page page(300, 10 + 8 * pitch, Qt::white);
        std::vector<QRect> expected;
        for (int row = 0; row < 8; ++row) {
            const int y = 10 + row * pitch;
            page.word(10, y, 5); // ends at x=46
            page.rect(QRect(52, y - 1, 2, 14), Qt::black); // the bracket's stroke
            page.rect(QRect(54, y - 1, 3, 2), Qt::black);
            page.rect(QRect(54, y + 11, 3, 2), Qt::black);
            page.word(60, y, 5);
            expected.emplace_back(10, y - 1, 87, 14);
        }
        EXPECT_EQ(boxes(TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()))), expected)
            << "pitch " << pitch;
    }
}

TEST(TextLineFinder, RulesAndSpecksAreNoText)
{
    Page page(300, 80, Qt::white);
    page.rect(QRect(0, 40, 300, 1), Qt::black);
    page.rect(QRect(150, 60, 2, 2), Qt::black);
    page.word(10, 10, 3);
    EXPECT_EQ(boxes(TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()))),
        (std::vector<QRect> { QRect(10, 10, 21, 12) }));
}

TEST(TextLineFinder, TextInsideABubbleOfAnotherColourIsReadAgainstTheBubble)
{
    Page page(300, 100, Qt::white);
    page.rect(QRect(20, 10, 200, 60), QColor(10, 100, 220));
    page.word(30, 20, 8, Qt::white);
    page.word(30, 44, 5, Qt::white);
    const auto regions = TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()));
    ASSERT_EQ(boxes(regions), (std::vector<QRect> { QRect(30, 20, 61, 12), QRect(30, 44, 37, 12) }));
    EXPECT_TRUE(regions[0].lightOnDark);
}

TEST(TextLineFinder, AvatarsAndButtonsAreBackgroundNotText)
{
    Page page(400, 120, Qt::white);
    {
        QPainter painter(&page.image());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(70, 130, 200));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(10, 20, 36, 36));
    }
    page.word(56, 20, 6);
    page.word(56, 40, 9);
    page.rect(QRect(250, 20, 100, 30), QColor(60, 160, 90));
    page.word(270, 29, 5, Qt::white);
    EXPECT_EQ(boxes(TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()))),
        (std::vector<QRect> { QRect(56, 20, 45, 12), QRect(270, 29, 37, 12), QRect(56, 40, 69, 12) }));
}

TEST(TextLineFinder, LinesThatTouchFormABlock)
{
    Page page(300, 200, Qt::white);
    for (int y = 10; y < 100; y += 20)
        page.word(10, y, 10);
    page.word(10, 120, 10, Qt::black, 40); // three lines' height with no blank row inside
    const auto regions = TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()));
    ASSERT_EQ(regions.size(), 6u);
    EXPECT_TRUE(regions.back().isBlock);
    EXPECT_FALSE(regions.front().isBlock);
}

TEST(TextLineFinder, ABlankImageHasNoLines)
{
    EXPECT_TRUE(
        TextLineFinder::findRegions(TextLineFinder::InkMap(Page(100, 50, Qt::white).image())).empty());
}

TEST(TextLineFinder, AnImageInAnotherFormatIsReadAsItsGreyLevels)
{
    Page page(200, 60, Qt::white);
    page.word(10, 20, 6);
    const std::vector<Region> fromGrey = TextLineFinder::findRegions(TextLineFinder::InkMap(page.image()));
    for (const QImage::Format format : { QImage::Format_RGB32, QImage::Format_Mono }) {
        const QImage other = page.image().convertToFormat(format);
        EXPECT_EQ(boxes(TextLineFinder::findRegions(TextLineFinder::InkMap(other))), boxes(fromGrey))
            << int(format);
    }
}

TEST(InkProfile, GivesTheInkRowsOfEachColumn)
{
    Page page(50, 30, Qt::white);
    page.rect(QRect(12, 14, 2, 3), Qt::black);
    const auto ink = TextLineFinder::inkProfile(TextLineFinder::InkMap(page.image()), QRect(10, 10, 10, 10));
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.height, 10);
    ASSERT_EQ(ink.columns.size(), 10u);
    EXPECT_EQ(ink.at(11).top, -1);
    EXPECT_EQ(ink.at(12).top, 4);
    EXPECT_EQ(ink.at(12).bottom, 6);
    EXPECT_EQ(ink.at(100).top, -1);
}

TEST(InkFringe, GrowsALineOverItsFaintEdgeColumnsButNoFurther)
{
    Page page(60, 30, Qt::white);
    page.rect(QRect(20, 10, 10, 8), Qt::black);
    page.rect(QRect(19, 12, 1, 2), QColor(232, 232, 232)); // faint fringe on the left
    page.rect(QRect(30, 12, 2, 2), QColor(240, 240, 240)); // two faint columns on the right
    page.rect(QRect(32, 12, 1, 2), QColor(250, 250, 250)); // too faint to count
    page.rect(QRect(10, 12, 1, 2), QColor(200, 200, 200)); // a mark a blank column apart
    const TextLineFinder::InkMap ink(page.image());
    EXPECT_EQ(TextLineFinder::withFringe(ink, QRect(20, 10, 10, 8), 255), QRect(19, 10, 13, 8));
    EXPECT_EQ(TextLineFinder::withFringe(ink, QRect(20, 10, 10, 8), 255, 1), QRect(19, 10, 12, 8));
    EXPECT_EQ(TextLineFinder::withFringe(ink, QRect(2, 10, 7, 8), 255), QRect(2, 10, 7, 8));
}

} // namespace

// The ink map joins the areas of a tall image strip by strip: an area that runs through every strip is
// still one area. A thin stripe is a background only as a whole, so torn apart at a strip's border its
// pieces would read as ink.
TEST(InkMap, AnAreaRunningThroughTheWholeImageIsOneArea)
{
    constexpr int kHeight = 2048;
    QImage image(64, kHeight, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 10; x < 15; ++x)
            image.setPixel(x, y, qRgb(128, 128, 128));
    }
    // A stripe as thin but too short to be a background is ink: the long one is not for its length.
    for (int y = 100; y < 200; ++y) {
        for (int x = 40; x < 45; ++x)
            image.setPixel(x, y, qRgb(128, 128, 128));
    }
    const TextLineFinder::InkMap ink(image);
    for (const int y : { 0, kHeight / 8, kHeight / 4, kHeight / 3, kHeight / 2, kHeight - 1 }) {
        SCOPED_TRACE(y);
        EXPECT_FALSE(ink.isInk(12, y));
    }
    EXPECT_TRUE(ink.isInk(42, 150));
}
