/*
 * Checks the arithmetic behind the image pane: the fit scale, the user's zoom on top of it, the
 * placement of the scaled image, and the mapping of presses and drags to image pixels. The
 * displayed scale is the fit scale times userZoom, which is why the zoom steps take the fit as an
 * argument. Tables of cases feed the parameterised tests, while the others walk one CanvasZoom
 * through a sequence of calls in which a step depends on the state the previous one left. Nothing
 * here opens a window.
 */
#include <gtest/gtest.h>

#include "views/canvas/CanvasGeometry.h"

#include <vector>

using namespace CanvasGeometry;

namespace {

struct FitCase
{
    // Becomes the suffix of the test name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char *name;
    QSizeF pane;
    QSizeF image;
    qreal fit;
    int label;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FitCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const FitCase &value, std::ostream *out)
{
    *out << value.name;
}

class FitScale : public testing::TestWithParam<FitCase>
{
};

TEST_P(FitScale, FitsTheImageAndItsMarginsIntoThePane)
{
    const FitCase &c = GetParam();
    EXPECT_DOUBLE_EQ(fitScale(c.pane, c.image), c.fit);
    EXPECT_EQ(percentLabel(fitScale(c.pane, c.image)), c.label);
}

// The margins take 48 off a side before dividing: a 1048 x 848 pane leaves 1000 x 800, and a 4000
// x 2000 image gives min(1000 / 4000, 800 / 2000) = 0.25. A side never counts as less than 100, so
// 120 - 48 = 72 is raised to 100 and 100 / 1000 gives 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, FitScale,
    testing::Values(
        // A small image is never enlarged.
        FitCase { "smallImageShownAtActualSize", { 1000, 800 }, { 400, 300 }, 1.0, 100 },
        FitCase { "wideImageLimitedByWidth", { 1048, 848 }, { 4000, 2000 }, 0.25, 25 },
        FitCase { "halfSizeFit", { 1048, 848 }, { 2000, 1000 }, 0.5, 50 },
        // Both sides of a 120 pane are measured against 100.
        FitCase { "tinyPaneUsesOneHundred", { 120, 120 }, { 1000, 500 }, 0.1, 10 },
        FitCase { "paneExactlyOneHundredAndFortyEight", { 148, 148 }, { 200, 100 }, 0.5, 50 },
        FitCase { "tallImageLimitedByHeight", { 1048, 848 }, { 1000, 4000 }, 0.2, 20 },
        FitCase { "paneGrownToShowActualSize", { 2048, 1048 }, { 2000, 1000 }, 1.0, 100 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CanvasZoomSteps, ZoomingInFromActualSizeStopsAtEightHundredPercent)
{
    CanvasZoom zoom;
    // A step multiplies by 1.25 and the zoom itself is not rounded, only its label: 1.25, 1.5625,
    // 1.953 show as 125, 156, 195. The step after 745 would reach 931 and is held at 800, where
    // further steps change nothing.
    const std::vector<int> expected { 125, 156, 195, 244, 305, 381, 477, 596, 745, 800, 800, 800 };
    std::vector<int> shown;
    for (size_t i = 0; i < expected.size(); ++i) {
        zoom.zoomIn(1.0);
        // A button step moves the anchor along, so a pinch that follows starts from the zoom now
        // shown.
        EXPECT_EQ(zoom.zoomAnchor, zoom.userZoom);
        shown.push_back(percentLabel(1.0 * zoom.userZoom));
    }
    EXPECT_EQ(shown, expected);
}

TEST(CanvasZoomSteps, ZoomingOutFromActualSizeStopsAtFivePercent)
{
    CanvasZoom zoom;
    // A step divides by 1.25. The first 5 is still an ordinary step (5.498 rounded down); the next
    // would be 4.4 and is held at 5.
    const std::vector<int> expected { 80, 64, 51, 41, 33, 26, 21, 17, 13, 11, 9, 7, 5, 5, 5 };
    std::vector<int> shown;
    for (size_t i = 0; i < expected.size(); ++i) {
        zoom.zoomOut(1.0);
        EXPECT_EQ(zoom.zoomAnchor, zoom.userZoom);
        shown.push_back(percentLabel(1.0 * zoom.userZoom));
    }
    EXPECT_EQ(shown, expected);
}

TEST(CanvasZoomSteps, TheStepsKeepTheDisplayScaleInRangeWhateverTheFit)
{
    CanvasZoom zoom;
    for (int i = 0; i < 40; ++i)
        zoom.zoomIn(0.25);
    // The limits apply to the display scale, so the user zoom ends at 8 / 0.25 = 32 and 0.05 /
    // 0.25 = 0.2. The loops run well past the 16 steps up and 23 steps down that reach these ends.
    EXPECT_DOUBLE_EQ(zoom.userZoom, 32.0);
    for (int i = 0; i < 80; ++i)
        zoom.zoomOut(0.25);
    EXPECT_DOUBLE_EQ(zoom.userZoom, 0.2);
}

struct AbsoluteCase
{
    const char *name;
    qreal target;
    qreal fit;
    qreal userZoom;
    int label;
};

void PrintTo(const AbsoluteCase &value, std::ostream *out)
{
    *out << value.name;
}

class AbsoluteZoom : public testing::TestWithParam<AbsoluteCase>
{
};

TEST_P(AbsoluteZoom, SetsTheZoomThatShowsTheTargetScale)
{
    const AbsoluteCase &c = GetParam();
    // Starts from an uneven zoom and anchor, so the expected values show that neither old number
    // enters the result.
    CanvasZoom zoom { 1.7, 1.3 };
    EXPECT_TRUE(zoom.applyAbsolute(c.target, c.fit));
    EXPECT_DOUBLE_EQ(zoom.userZoom, c.userZoom);
    EXPECT_DOUBLE_EQ(zoom.zoomAnchor, c.userZoom);
    EXPECT_EQ(percentLabel(c.fit * zoom.userZoom), c.label);
}

// The user zoom is the clamped target divided by the fit: 0.75 / 0.5 = 1.5. The target is clamped
// before the division, so 0.01 becomes 0.05 and then 0.05 / 0.5 = 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, AbsoluteZoom,
    testing::Values(AbsoluteCase { "actualSizeOfAQuarterFit", 1.0, 0.25, 4.0, 100 },
        AbsoluteCase { "fourHundredPresetAtQuarterFit", 4.0, 0.25, 16.0, 400 },
        AbsoluteCase { "twentyFivePresetAtFitOne", 0.25, 1.0, 0.25, 25 },
        AbsoluteCase { "seventyFivePresetAtHalfFit", 0.75, 0.5, 1.5, 75 },
        // The clamp holds the display scale at 800 % and 5 %.
        AbsoluteCase { "beyondEightHundredIsClamped", 10.0, 1.0, 8.0, 800 },
        AbsoluteCase { "belowFivePercentIsClamped", 0.01, 0.5, 0.1, 5 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CanvasZoomAbsolute, DoesNothingWithoutAPositiveFit)
{
    // A fit of zero would divide by zero and a negative one would turn the zoom negative; the call
    // returns false and leaves both fields as they were.
    for (qreal fit : { 0.0, -1.0 }) {
        CanvasZoom zoom { 1.7, 1.3 };
        EXPECT_FALSE(zoom.applyAbsolute(1.0, fit));
        EXPECT_EQ(zoom, (CanvasZoom { 1.7, 1.3 }));
    }
}

TEST(CanvasZoomFit, ReturnsToOneWithoutTheClamp)
{
    // A fit of 0.001 would clamp a user zoom of 1 up to 50 (5 % of actual size).
    CanvasZoom zoom;
    // Zooming out gives 1 / 1.25 = 0.8, but the lower limit here is 0.05 / 0.001 = 50, so the step
    // raises the zoom. fit() must not go through that clamp, or it could not return to 1.
    zoom.zoomOut(0.001);
    EXPECT_DOUBLE_EQ(zoom.userZoom, 50.0);
    zoom.fit();
    EXPECT_EQ(zoom, (CanvasZoom { 1.0, 1.0 }));

    CanvasZoom zoomed { 16.0, 16.0 };
    zoomed.fit();
    EXPECT_EQ(zoomed, (CanvasZoom { 1.0, 1.0 }));
}

TEST(CanvasZoomPinch, MagnifiesFromTheAnchorAndTheNextPinchStartsWhereTheLastEnded)
{
    CanvasZoom zoom;
    ASSERT_TRUE(zoom.applyAbsolute(2.0, 1.0));
    zoom.pinchChanged(1.2, 1.0);
    // The magnification counts from the start of the pinch, not from the last change: 2.0 x 1.5 =
    // 3.0, not 2.4 x 1.5 = 3.6. The anchor therefore has to stay at 2.0 until pinchEnded() moves
    // it to 3.0.
    zoom.pinchChanged(1.5, 1.0);
    EXPECT_DOUBLE_EQ(zoom.userZoom, 3.0);
    EXPECT_DOUBLE_EQ(zoom.zoomAnchor, 2.0);
    zoom.pinchEnded();
    EXPECT_EQ(percentLabel(zoom.userZoom), 300);
    zoom.pinchChanged(2.0, 1.0);
    EXPECT_DOUBLE_EQ(zoom.userZoom, 6.0);
    // 3.0 x 4.0 = 12 is over the limit and is held at 8.
    zoom.pinchChanged(4.0, 1.0);
    EXPECT_DOUBLE_EQ(zoom.userZoom, 8.0);
}

TEST(CanvasLayoutResize, AZoomedImageKeepsItsZoomWhenThePaneGrows)
{
    CanvasZoom zoom;
    const QSizeF image(2000, 1000);
    CanvasLayout before = layout({ 1048, 848 }, { 1048, 848 }, image, zoom.userZoom);
    EXPECT_EQ(percentLabel(before.scale), 50);
    zoom.zoomIn(before.fitScale);
    EXPECT_DOUBLE_EQ(zoom.userZoom, 1.25);
    // 0.5 x 1.25 = 0.625, and the label rounds the half up to 63.
    EXPECT_EQ(percentLabel(layout({ 1048, 848 }, { 1048, 848 }, image, zoom.userZoom).scale), 63);

    // Only the fit is worked out anew, from 0.5 to 1.0; the user zoom of 1.25 stays, so the same
    // image now shows at 125 %.
    CanvasLayout after = layout({ 2048, 1048 }, { 2048, 1048 }, image, zoom.userZoom);
    EXPECT_DOUBLE_EQ(after.fitScale, 1.0);
    EXPECT_EQ(percentLabel(after.scale), 125);
}

struct LayoutCase
{
    const char *name;
    QSizeF pane;
    // What scroll bars leave visible of the pane. The fit comes from the pane, so bars that appear
    // do not change the scale, while centring uses the viewport.
    QSizeF viewport;
    QSizeF image;
    qreal userZoom;
    QSizeF display;
    QSizeF content;
    QPointF origin;
};

void PrintTo(const LayoutCase &value, std::ostream *out)
{
    *out << value.name;
}

class CanvasLayoutPlacement : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(CanvasLayoutPlacement, CentresTheImageOrScrollsItWithItsMargin)
{
    const LayoutCase &c = GetParam();
    const CanvasLayout l = layout(c.pane, c.viewport, c.image, c.userZoom);
    EXPECT_EQ(l.displaySize, c.display);
    EXPECT_EQ(l.contentSize, c.content);
    EXPECT_EQ(l.imageOrigin, c.origin);
}

// On each axis the content is the larger of the viewport and the image plus 24 on both sides, and
// the image sits in its middle. In the last case the fit is 952 / 2000 = 0.476, doubled to 0.952,
// which gives 1904 x 190.4. Its top is (785 - 190.4) / 2 = 297.3, expected as the whole number
// 297.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasLayoutPlacement,
    testing::Values(LayoutCase { "smallImageInTheMiddle", { 1000, 800 }, { 1000, 800 }, { 400, 300 }, 1.0,
                        { 400, 300 }, { 1000, 800 }, { 300, 250 } },
        LayoutCase { "fittedImageFillsUpToTheMargins", { 1048, 848 }, { 1048, 848 }, { 4000, 2000 }, 1.0,
            { 1000, 500 }, { 1048, 848 }, { 24, 174 } },
        // At actual size the image is wider and higher than the pane and scrolls with its margin.
        LayoutCase { "zoomedImageScrollsWithItsMargin", { 1048, 848 }, { 1033, 833 }, { 4000, 2000 }, 4.0,
            { 4000, 2000 }, { 4048, 2048 }, { 24, 24 } },
        // Wider than the viewport only: it scrolls sideways and stays centred up and down in what is
        // visible above the horizontal scroll bar.
        LayoutCase { "wideOnlyCentredVertically", { 1000, 800 }, { 1000, 785 }, { 2000, 200 }, 2.0,
            { 1904, 190.4 }, { 1952, 785 }, { 24, 297 } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CanvasPixelMapping, AClickOnTheFrameBecomesImagePixels)
{
    // Display distance divided by the scale: 50 / 0.25 = 200. A scale of zero has no answer and
    // yields nullopt.
    EXPECT_EQ(toPixels({ 50, 40 }, 0.25), QPointF(200, 160));
    EXPECT_EQ(toPixels({ 50, 40 }, 2.0), QPointF(25, 20));
    EXPECT_EQ(toPixels({ 50, 40 }, 0.0), std::nullopt);
}

struct ContainsCase
{
    QPointF point;
    bool inside;
};

void PrintTo(const ContainsCase &value, std::ostream *out)
{
    *out << "(" << value.point.x() << ", " << value.point.y() << ")";
}

class CanvasFrameContains : public testing::TestWithParam<ContainsCase>
{
};

TEST_P(CanvasFrameContains, TakesTheLeftAndTopEdgesButNotTheRightAndBottom)
{
    EXPECT_EQ(frameContains({ 100, 50 }, GetParam().point), GetParam().inside);
}

// The right and bottom edges are outside because a frame 100 wide covers 0 up to, but not
// including, 100.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasFrameContains,
    testing::Values(ContainsCase { { 0, 0 }, true }, ContainsCase { { 99.9, 49.9 }, true },
        ContainsCase { { 100, 10 }, false }, ContainsCase { { 10, 50 }, false },
        ContainsCase { { -0.1, 10 }, false }, ContainsCase { { 10, -0.1 }, false }));

struct DrawCase
{
    const char *name;
    QPointF start;
    QPointF current;
    QSizeF frame;
    qreal scale;
    QPointF boundCurrent;
    QRectF rect;
    // Empty when the drag makes no mask.
    std::optional<QRectF> pixels;
};

void PrintTo(const DrawCase &value, std::ostream *out)
{
    *out << value.name;
}

class CanvasDrawing : public testing::TestWithParam<DrawCase>
{
};

// Both ends are bounded before the rectangle is built, the order the expected values rely on.
TEST_P(CanvasDrawing, BoundsTheDragAndKeepsRectanglesOfFourOrMore)
{
    const DrawCase &c = GetParam();
    const QPointF start = boundToFrame(c.start, c.frame);
    const QPointF current = boundToFrame(c.current, c.frame);
    EXPECT_EQ(current, c.boundCurrent);
    EXPECT_EQ(dragRect(start, current), c.rect);
    EXPECT_EQ(drawnPixelRect(start, current, c.scale), c.pixels);
}

// The minimum of four is measured on the display, not in image pixels: at scale 2 a 4 x 4 drag is
// kept though it covers only 2 x 2 pixels. Dragging up or left still gives a positive size, as
// from (20, 20) to (16, 16).
INSTANTIATE_TEST_SUITE_P(Cases, CanvasDrawing,
    testing::Values(DrawCase { "boundedToTheFrame", { 10, 10 }, { -30, 80 }, { 100, 50 }, 0.5, { 0, 50 },
                        { 0, 10, 10, 40 }, QRectF(0, 20, 20, 80) },
        DrawCase { "beyondTheRightEdge", { 90, 5 }, { 130, 45 }, { 100, 50 }, 1.0, { 100, 45 },
            { 90, 5, 10, 40 }, QRectF(90, 5, 10, 40) },
        DrawCase { "tooNarrowIsDropped", { 10, 10 }, { 12, 60 }, { 100, 100 }, 1.0, { 12, 60 },
            { 10, 10, 2, 50 }, std::nullopt },
        DrawCase { "tooLowIsDropped", { 10, 10 }, { 60, 13.9 }, { 100, 100 }, 1.0, { 60, 13.9 },
            QRectF(10, 10, 50, 3.9), std::nullopt },
        DrawCase { "exactlyFourIsKept", { 20, 20 }, { 16, 16 }, { 100, 100 }, 2.0, { 16, 16 },
            { 16, 16, 4, 4 }, QRectF(8, 8, 2, 2) },
        DrawCase { "noScaleNoMask", { 10, 10 }, { 50, 50 }, { 100, 100 }, 0.0, { 50, 50 }, { 10, 10, 40, 40 },
            std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CanvasDragThreshold, APressBecomesADragAfterMovingFour)
{
    EXPECT_FALSE(isDrag({ 10, 10 }, { 13.9, 10 }));
    // The straight distance counts: 2 across and 3 down is about 3.6, below four, though the sum
    // is 5. Moving 3 and 3 is about 4.24 and does count.
    EXPECT_FALSE(isDrag({ 10, 10 }, { 12, 13 }));
    EXPECT_TRUE(isDrag({ 10, 10 }, { 14, 10 }));
    EXPECT_TRUE(isDrag({ 10, 10 }, { 10, 6 }));
    EXPECT_TRUE(isDrag({ 10, 10 }, { 13, 13 }));
}

TEST(CanvasHighlight, TheBoxIsTheDisplayedFindingGrownByFive)
{
    // The finding is scaled first and then grown, so the border stays 5 wide at any zoom: x is 100
    // x 2 - 5 = 195 and the width 50 x 2 + 10 = 110.
    EXPECT_EQ(highlightBox({ 100, 200, 50, 10 }, 2.0), QRectF(195, 395, 110, 30));
    EXPECT_EQ(highlightBox({ 100, 200, 50, 10 }, 0.5), QRectF(45, 95, 35, 15));
    EXPECT_EQ(highlightBox({ 0, 0, 0, 0 }, 1.0), QRectF(-5, -5, 10, 10));
}

struct ScrollCase
{
    qreal centre;
    qreal viewport;
    qreal maximum;
    qreal value;
};

void PrintTo(const ScrollCase &value, std::ostream *out)
{
    *out << "centre " << value.centre << " in " << value.viewport << " up to " << value.maximum;
}

class CanvasScrollToHighlight : public testing::TestWithParam<ScrollCase>
{
};

TEST_P(CanvasScrollToHighlight, CentresAsFarAsTheContentAllows)
{
    const ScrollCase &c = GetParam();
    EXPECT_DOUBLE_EQ(centredScrollValue(c.centre, c.viewport, c.maximum), c.value);
}

// The value is the centre less half the viewport, held between 0 and the maximum: 1500 - 500 =
// 1000, 200 - 500 gives 0, and 3900 - 500 = 3400 gives 3000.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScrollToHighlight,
    testing::Values(ScrollCase { 1500, 1000, 3000, 1000 }, ScrollCase { 200, 1000, 3000, 0 },
        ScrollCase { 3900, 1000, 3000, 3000 }, ScrollCase { 400, 1000, 0, 0 }));

} // namespace
