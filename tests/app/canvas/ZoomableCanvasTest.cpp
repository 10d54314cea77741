/*
 * Drives a real canvas widget with synthetic mouse, key and pinch events and checks the layout,
 * zoom, scroll and mask changes that follow. The fixture builds the canvas on a view model, so a
 * click goes from viewport coordinates through the image frame to image pixels and ends as a
 * change in the model's findings. Three coordinate systems meet here: viewport points, frame
 * points (the image as displayed) and image pixels, which are frame points divided by the layout's
 * scale. Tests call show() first, because the canvas doesn't exist before it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTest>

#include "AppViewModelHarness.h"
#include "kit/Theme.h"
#include "state/LocalizationStore.h"
#include "views/canvas/ZoomBar.h"
#include "views/canvas/ZoomableCanvas.h"

namespace {

// A canvas on a view model that shows `image`, masked, with no findings; the canvas is the whole pane.
class CanvasFixture : public testing::Test
{
protected:
    // The picture is loaded into the model before the canvas is built, and the canvas gets the
    // model's redacted image. Events are processed at the end so that the layout and scroll ranges
    // have settled for the given pane size before a test reads them.
    void show(QSize image, QSize pane)
    {
        QImage picture(image, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        harness.load(VisionScene {}, picture);
        canvas = std::make_unique<ZoomableCanvas>(*harness.model);
        canvas->setImage(harness.model->redactedCGImage());
        canvas->resize(pane);
        canvas->show();
        QApplication::processEvents();
    }

    // A point of the image frame (the displayed image) in viewport coordinates.
    QPoint onFrame(QPointF framePoint) const
    {
        // Points outside the frame are allowed, such as (-1, 10) for the margin. The result is
        // rounded to whole viewport pixels and follows the scroll position through imageFrame(),
        // so compute it anew after scrolling or zooming.
        return (canvas->imageFrame().topLeft() + framePoint).toPoint();
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // Qt reports no single button for a move; the held button appears only in the buttons
        // state. A release is the reverse: it names the left button while the held state is
        // already empty.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(
            type, QPointF(at), canvas->viewport()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        // The event is delivered synchronously to the viewport, so its effects can be checked on
        // the next line.
        QApplication::sendEvent(canvas->viewport(), &event);
    }
    void press(QPoint at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void move(QPoint at) { mouse(QEvent::MouseMove, at, Qt::LeftButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    // Gives null for an unknown id. The tests look the finding up again after each click instead
    // of holding on to the pointer, which points into the model's own list.
    const DetectedSensitiveItem *find(const QUuid &id) const
    {
        for (const DetectedSensitiveItem &item : harness.model->detectedItems()) {
            if (item.id == id)
                return &item;
        }
        return nullptr;
    }
    // The rectangles are in image pixels, not frame points. Masks added directly with
    // addManualMask() are counted along with drawn ones.
    std::vector<QRectF> manualRects() const
    {
        std::vector<QRectF> rects;
        for (const DetectedSensitiveItem &item : harness.model->detectedItems()) {
            if (item.ruleId == QLatin1String("manual"))
                rects.push_back(item.pixelRect);
        }
        return rects;
    }

    QString label() const { return canvas->zoomBar()->zoomMenuButton()->percentLabel(); }

    // Declared before the canvas so that it is destroyed after it: the canvas works on the
    // harness's model and must go first.
    AppViewModelHarness harness;
    std::unique_ptr<ZoomableCanvas> canvas;
};

using CanvasLayoutOnScreen = CanvasFixture;

TEST_F(CanvasLayoutOnScreen, ASmallImageSitsInTheMiddleAtActualSize)
{
    show({ 400, 300 }, { 1000, 800 });
    // The image is centred and not enlarged to fill the pane: (1000 - 400) / 2 = 300 and (800 -
    // 300) / 2 = 250.
    EXPECT_EQ(canvas->imageFrame(), QRectF(300, 250, 400, 300));
    EXPECT_EQ(label(), QStringLiteral("100%"));
    EXPECT_FALSE(canvas->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(canvas->verticalScrollBar()->isVisible());

    // Drawn there, with the background around it.
    const QImage grabbed = canvas->viewport()->grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(300, 250), QColor(40, 120, 200));
    // The last pixel inside the frame: 300 + 400 - 1 and 250 + 300 - 1.
    EXPECT_EQ(grabbed.pixelColor(699, 549), QColor(40, 120, 200));
    EXPECT_EQ(grabbed.pixelColor(500, 150), Theme::color(Theme::Color::underPageBackground));
}

TEST_F(CanvasLayoutOnScreen, AZoomedImageKeepsItsZoomWhenThePaneGrows)
{
    // A margin of 24 on each side leaves 1000 x 800 for the image, so the fit scale is min(1000 /
    // 2000, 800 / 1000) = 0.5.
    show({ 2000, 1000 }, { 1048, 848 });
    EXPECT_EQ(label(), QStringLiteral("50%"));
    canvas->zoomIn();
    // One step multiplies the zoom by 1.25, and 0.5 * 1.25 = 0.625 is shown rounded.
    EXPECT_EQ(label(), QStringLiteral("63%"));
    canvas->resize(2048, 1048);
    QApplication::processEvents();
    // The larger pane leaves 2000 x 1000 inside the margins, which the image fills exactly. The
    // user's zoom is relative to the fit, so it stays 1.25 while the percentage rises from 63 to
    // 125.
    EXPECT_DOUBLE_EQ(canvas->currentLayout().fitScale, 1.0);
    EXPECT_DOUBLE_EQ(canvas->zoom().userZoom, 1.25);
    EXPECT_EQ(label(), QStringLiteral("125%"));
}

TEST_F(CanvasLayoutOnScreen, AtActualSizeALargeImageScrollsWithItsMargin)
{
    show({ 4000, 2000 }, { 1048, 848 });
    EXPECT_EQ(label(), QStringLiteral("25%"));
    canvas->applyAbsoluteZoom(1.0);
    // An absolute zoom is stored relative to the fit scale: 1.0 / 0.25 = 4.
    EXPECT_DOUBLE_EQ(canvas->zoom().userZoom, 4.0);
    EXPECT_EQ(label(), QStringLiteral("100%"));
    // The scrollable content is the image plus 24 on both sides, 4000 + 48 wide and 2000 + 48
    // high. The viewport's own size is subtracted because visible scroll bars may make it smaller
    // than the pane.
    EXPECT_EQ(canvas->horizontalScrollBar()->maximum(), 4048 - canvas->viewport()->width());
    EXPECT_EQ(canvas->verticalScrollBar()->maximum(), 2048 - canvas->viewport()->height());
    EXPECT_EQ(canvas->imageFrame().topLeft(), QPointF(24, 24));
    canvas->horizontalScrollBar()->setValue(100);
    // Scrolling moves the frame the other way: 24 - 100 = -76. The frame's origin is therefore
    // negative once the margin has scrolled out.
    EXPECT_EQ(canvas->imageFrame().topLeft(), QPointF(-76, 24));
}

using CanvasClicks = CanvasFixture;

TEST_F(CanvasClicks, AClickBecomesImagePixelsAndTogglesTheFindingUnderIt)
{
    show({ 4000, 2000 }, { 1048, 848 });
    ASSERT_DOUBLE_EQ(canvas->currentLayout().scale, 0.25);
    // A mask around pixel (200, 160) that the frame point (50, 40) itself is far from.
    harness.model->addManualMask(QRectF(190, 150, 30, 20));
    // The new mask is appended, so it is the last finding.
    const QUuid id = harness.model->detectedItems().back().id;

    press(onFrame({ 50, 40 }));
    release(onFrame({ 50, 40 }));
    ASSERT_NE(find(id), nullptr);
    EXPECT_FALSE(find(id)->isEnabled);
    EXPECT_EQ(harness.model->highlightedItemID(), id);

    // A click that moves less than 4 is still a click, in draw mode too.
    harness.model->setIsDrawMode(true);
    press(onFrame({ 50, 40 }));
    // The distance is about 2.8 (2 across, 2 down). The release point is pixel (208, 168), still
    // within the mask, so the same finding is toggled back on.
    move(onFrame({ 52, 42 }));
    release(onFrame({ 52, 42 }));
    EXPECT_TRUE(find(id)->isEnabled);
    // Still just the mask from above: the short movement in draw mode has not left a second one
    // behind.
    EXPECT_TRUE(manualRects().size() == 1);
}

TEST_F(CanvasClicks, TheMarginAroundTheImageTakesNoClicks)
{
    show({ 400, 300 }, { 1000, 800 });
    // The mask covers the whole image, so any click that counts as being on the image would find
    // it.
    harness.model->addManualMask(QRectF(0, 0, 400, 300));
    const QUuid id = harness.model->detectedItems().back().id;
    // At scale 1 the frame spans x from 0 to 399 and y from 0 to 299. The points at 400 and 300
    // lie just past the right and bottom edges, which don't belong to the image.
    for (const QPointF outside : { QPointF(-1, 10), QPointF(10, -1), QPointF(400, 10), QPointF(10, 300) }) {
        press(onFrame(outside));
        release(onFrame(outside));
    }
    EXPECT_TRUE(find(id)->isEnabled);
    // The left and top edges are on the image.
    press(onFrame({ 0, 0 }));
    release(onFrame({ 0, 0 }));
    EXPECT_FALSE(find(id)->isEnabled);
}

TEST_F(CanvasClicks, APressThatMovesFourIsNoClick)
{
    show({ 400, 300 }, { 1000, 800 });
    harness.model->addManualMask(QRectF(0, 0, 400, 300));
    const QUuid id = harness.model->detectedItems().back().id;
    press(onFrame({ 100, 100 }));
    move(onFrame({ 104, 100 }));
    // The release is back at the starting point, so the movement in between decides, not the
    // distance from press to release. A distance of exactly 4 is already too far for a click.
    release(onFrame({ 100, 100 }));
    EXPECT_TRUE(find(id)->isEnabled);
    EXPECT_EQ(manualRects().size(), 1u);
}

// One drag: from and to are frame points, while pixels is the expected mask in image pixels, or
// empty if the drawing must be dropped.
struct DrawCase
{
    const char *name;
    QPointF from;
    QPointF to;
    std::optional<QRectF> pixels;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const DrawCase &value, std::ostream *out)
{
    *out << value.name;
}

class CanvasDrawing : public CanvasFixture, public testing::WithParamInterface<DrawCase>
{
};

TEST_P(CanvasDrawing, DrawsARectangleInImagePixels)
{
    // An image frame of 100 x 50 at scale 0.5.
    show({ 200, 100 }, { 148, 148 });
    ASSERT_DOUBLE_EQ(canvas->currentLayout().scale, 0.5);
    harness.model->setIsDrawMode(true);

    press(onFrame(GetParam().from));
    move(onFrame((GetParam().from + GetParam().to) / 2));
    move(onFrame(GetParam().to));
    // The drag is under way even in the cases whose rectangle is too small; size is judged at the
    // release.
    EXPECT_TRUE(canvas->dragStartPoint().has_value());
    release(onFrame(GetParam().to));

    EXPECT_FALSE(canvas->dragStartPoint().has_value());
    EXPECT_FALSE(canvas->dragCurrentPoint().has_value());
    const std::vector<QRectF> drawn = manualRects();
    if (GetParam().pixels) {
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn.front(), *GetParam().pixels);
    } else {
        EXPECT_TRUE(drawn.empty());
    }
    EXPECT_EQ(harness.model->highlightedItemID(), std::nullopt) << "a drawing is no click";
}

// Take boundedToTheImage: the end (-30, 80) is clamped to (0, 50) in the 100 x 50 frame, so the
// rectangle runs from (0, 10) to (10, 50), and dividing by 0.5 gives (0, 20, 20, 80). The dropped
// cases are 2 wide and 3 high in frame points, although both drags moved far enough to count as
// drags.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasDrawing,
    testing::Values(DrawCase { "boundedToTheImage", { 10, 10 }, { -30, 80 }, QRectF(0, 20, 20, 80) },
        DrawCase { "upAndLeft", { 60, 40 }, { 20, 10 }, QRectF(40, 20, 80, 60) },
        DrawCase { "tooNarrowIsDropped", { 10, 10 }, { 12, 40 }, std::nullopt },
        DrawCase { "tooLowIsDropped", { 10, 10 }, { 60, 13 }, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterized fixture runs once and has no parameter, so GetParam() must
// not be called here.
TEST_F(CanvasDrawing, ThePreviewFollowsTheDragBoundedToTheImage)
{
    show({ 200, 100 }, { 148, 148 });
    harness.model->setIsDrawMode(true);
    press(onFrame({ 10, 10 }));
    move(onFrame({ 12, 12 }));
    EXPECT_FALSE(canvas->dragStartPoint().has_value()) << "not a drag before it has moved 4";
    move(onFrame({ 130, 20 }));
    // The drag starts where the button was pressed, not where the movement passed 4. The current
    // point is clamped: x = 130 becomes 100, the frame's width.
    EXPECT_EQ(canvas->dragStartPoint(), QPointF(10, 10));
    EXPECT_EQ(canvas->dragCurrentPoint(), QPointF(100, 20));

    // Drawn in the accent over the image.
    const QImage grabbed = canvas->viewport()->grab().toImage();
    const QPointF inside = canvas->imageFrame().topLeft() + QPointF(50, 15);
    EXPECT_NE(grabbed.pixelColor(inside.toPoint()), QColor(40, 120, 200));

    // Leaving draw mode mid-drag drops the drawing.
    harness.model->setIsDrawMode(false);
    EXPECT_FALSE(canvas->dragStartPoint().has_value());
    // The button is still down when the mode changes, so the late release must not turn the
    // dropped drag into a mask.
    release(onFrame({ 130, 20 }));
    EXPECT_TRUE(manualRects().empty());
}

TEST_F(CanvasDrawing, OutsideDrawModeADragDrawsNothing)
{
    show({ 200, 100 }, { 148, 148 });
    press(onFrame({ 10, 10 }));
    move(onFrame({ 60, 40 }));
    // The movement is well over 4, so draw mode being off is what keeps the drag from starting.
    EXPECT_FALSE(canvas->dragStartPoint().has_value());
    release(onFrame({ 60, 40 }));
    EXPECT_TRUE(manualRects().empty());
}

using CanvasZoomBar = CanvasFixture;

TEST_F(CanvasZoomBar, ButtonsStepTheZoomAndStayEnabledAtTheLimits)
{
    show({ 400, 300 }, { 1000, 800 });
    ZoomBar *bar = canvas->zoomBar();
    QTest::mouseClick(bar->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(label(), QStringLiteral("125%"));
    QTest::mouseClick(bar->zoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(bar->zoomOutButton(), Qt::LeftButton);
    // The two steps out undo the one in and go one further: 1.25 / 1.25 / 1.25 = 0.8.
    EXPECT_EQ(label(), QStringLiteral("80%"));
    // The anchor moves along with a button step, so that a later pinch scales from the zoom now
    // shown.
    EXPECT_EQ(canvas->zoom().zoomAnchor, canvas->zoom().userZoom);

    // Twenty steps down from 0.8 would reach about 0.009, and forty up from 0.05 would pass 300,
    // so both loops run well into the limits.
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(bar->zoomOutButton(), Qt::LeftButton);
    EXPECT_EQ(label(), QStringLiteral("5%"));
    EXPECT_TRUE(bar->zoomOutButton()->isEnabled());
    for (int i = 0; i < 40; ++i)
        QTest::mouseClick(bar->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(label(), QStringLiteral("800%"));
    EXPECT_TRUE(bar->zoomInButton()->isEnabled());
}

TEST_F(CanvasZoomBar, TheMenuFitsShowsActualSizeAndThePresets)
{
    show({ 4000, 2000 }, { 1048, 848 });
    ZoomBar *bar = canvas->zoomBar();
    const QList<QAction *> items = bar->zoomMenu()->actions();
    // Fit, actual size, the separator and eight presets.
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items[0], bar->fitAction());
    EXPECT_EQ(items[1], bar->actualSizeAction());
    EXPECT_TRUE(items[2]->isSeparator());
    QStringList presets;
    for (QAction *preset : bar->presetActions())
        presets << preset->text();
    EXPECT_EQ(presets, QStringList({ "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%" }));

    bar->actualSizeAction()->trigger();
    EXPECT_DOUBLE_EQ(canvas->zoom().userZoom, 4.0);
    EXPECT_EQ(label(), QStringLiteral("100%"));
    bar->presetActions().last()->trigger();
    // 4.0 / 0.25 = 16. The preset names the displayed scale, so the relative zoom depends on how
    // far the fit shrinks the image.
    EXPECT_DOUBLE_EQ(canvas->zoom().userZoom, 16.0);
    EXPECT_EQ(label(), QStringLiteral("400%"));
    bar->fitAction()->trigger();
    // Fitting resets the anchor too, not just the zoom.
    EXPECT_EQ(canvas->zoom(), (CanvasGeometry::CanvasZoom { 1.0, 1.0 }));
    EXPECT_EQ(label(), QStringLiteral("25%"));
}

TEST_F(CanvasZoomBar, KeyEquivalentsZoomTheFocusedCanvas)
{
    show({ 400, 300 }, { 1000, 800 });
    canvas->setFocus();
    QTest::keyClick(canvas.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(label(), QStringLiteral("125%"));
    QTest::keyClick(canvas.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(canvas.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(label(), QStringLiteral("80%"));
    QTest::keyClick(canvas.get(), Qt::Key_0, Qt::ControlModifier);
    // Ctrl+0 returns to the fit, which is 100% here because the image is smaller than the pane.
    EXPECT_EQ(label(), QStringLiteral("100%"));
}

TEST_F(CanvasZoomBar, TheWindowsOwnZoomShortcutsStayUnambiguous)
{
    // The View menu offers the same keys; the bar's menu must not claim them while it is closed, or
    // neither would work.
    show({ 400, 300 }, { 1000, 800 });
    QWidget window;
    canvas->setParent(&window);
    auto *fit = new QAction(&window);
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    window.addAction(fit);
    int fits = 0;
    QObject::connect(fit, &QAction::triggered, [&] { ++fits; });
    window.resize(1000, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    canvas->setFocus();
    // Sent to the window rather than to the canvas, so that the key takes the route on which Qt
    // matches shortcuts. If two enabled actions claimed it, Qt would report the shortcut as
    // ambiguous and not trigger fit.
    QTest::keyClick(window.windowHandle(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(fits, 1);
    // Must happen before the window goes out of scope: as its child the canvas would be deleted by
    // the window and again by the fixture's unique_ptr.
    canvas->setParent(nullptr);
}

TEST_F(CanvasZoomBar, TipsAndNamesFollowTheLanguage)
{
    show({ 400, 300 }, { 1000, 800 });
    ZoomBar *bar = canvas->zoomBar();
    EXPECT_EQ(bar->zoomOutButton()->toolTip(), QStringLiteral("Zoom Out"));
    EXPECT_EQ(bar->zoomInButton()->accessibleName(), QStringLiteral("Zoom In"));
    EXPECT_EQ(bar->zoomMenuButton()->toolTip(), QStringLiteral("Choose a zoom level"));
    EXPECT_EQ(bar->fitAction()->text(), QStringLiteral("Zoom to Fit"));
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(bar->zoomOutButton()->toolTip(), QStringLiteral("缩小"));
    EXPECT_EQ(bar->actualSizeAction()->text(), QStringLiteral("实际大小"));
    // The store is shared by the whole process, so the language is put back for the tests that
    // follow.
    LocalizationStore::shared().setLanguage(AppLanguage::english);
}

TEST_F(CanvasZoomBar, FloatsOverTheBottomLeftCorner)
{
    show({ 400, 300 }, { 1000, 800 });
    const QRect bar = canvas->zoomBar()->geometry();
    EXPECT_EQ(bar.left(), 14);
    // QRect::bottom() is the last row inside, so one is added on both sides to compare the true
    // edges.
    EXPECT_EQ(canvas->viewport()->geometry().bottom() + 1 - bar.bottom() - 1, 14);
}

class CanvasPinch : public CanvasFixture
{
protected:
    // For a zoom gesture the value is the change since the previous event, not the total
    // magnification.
    void gesture(QWidget *target, Qt::NativeGestureType type, qreal value = 0)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(10, 10),
            QPointF(10, 10), QPointF(10, 10), value, QPointF());
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(CanvasPinch, MagnifiesFromWhereThePinchStartedAndTheNextStartsWhereItEnded)
{
    show({ 400, 300 }, { 1000, 800 });
    canvas->applyAbsoluteZoom(2.0);
    QWidget *viewport = canvas->viewport();
    gesture(viewport, Qt::BeginNativeGesture);
    // The changes of one pinch are added up and applied to the anchor: 2.0 * (1 + 0.2 + 0.3) =
    // 3.0. Multiplying them one after another would give 312% instead.
    gesture(viewport, Qt::ZoomNativeGesture, 0.2);
    gesture(viewport, Qt::ZoomNativeGesture, 0.3);
    EXPECT_EQ(label(), QStringLiteral("300%"));
    EXPECT_DOUBLE_EQ(canvas->zoom().zoomAnchor, 2.0);
    gesture(viewport, Qt::EndNativeGesture);
    // The end of the pinch makes the zoom reached the new anchor, so the next pinch gives 3.0 * (1
    // - 0.5) = 1.5.
    EXPECT_DOUBLE_EQ(canvas->zoom().zoomAnchor, 3.0);

    // Over the zoom bar too.
    gesture(canvas->zoomBar()->zoomInButton(), Qt::BeginNativeGesture);
    gesture(canvas->zoomBar()->zoomInButton(), Qt::ZoomNativeGesture, -0.5);
    gesture(canvas->zoomBar()->zoomInButton(), Qt::EndNativeGesture);
    EXPECT_EQ(label(), QStringLiteral("150%"));
}

TEST_F(CanvasPinch, ATinyPinchChangesNothing)
{
    show({ 400, 300 }, { 1000, 800 });
    gesture(canvas->viewport(), Qt::BeginNativeGesture);
    gesture(canvas->viewport(), Qt::ZoomNativeGesture, 0.004);
    // The sum of 0.008 is still too small to act on, but it isn't thrown away: the third change
    // brings it to 0.012, and all of it is applied.
    gesture(canvas->viewport(), Qt::ZoomNativeGesture, 0.004);
    EXPECT_DOUBLE_EQ(canvas->zoom().userZoom, 1.0);
    gesture(canvas->viewport(), Qt::ZoomNativeGesture, 0.004);
    EXPECT_DOUBLE_EQ(canvas->zoom().userZoom, 1.012);
    gesture(canvas->viewport(), Qt::EndNativeGesture);
}

using CanvasHighlight = CanvasFixture;

TEST_F(CanvasHighlight, ScrollsTheHighlightedFindingToTheMiddle)
{
    show({ 4000, 2000 }, { 1048, 848 });
    // At the fit the whole image is visible and there is nothing to scroll, so the zoom comes
    // first.
    canvas->applyAbsoluteZoom(1.0);
    harness.model->addManualMask(QRectF(3000, 1500, 100, 40));
    const QUuid id = harness.model->detectedItems().back().id;
    harness.model->setHighlightedItemID(id);
    QVariantAnimation *scroll = canvas->scrollAnimation();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->duration(), 250);
    EXPECT_EQ(scroll->easingCurve().type(), QEasingCurve::BezierSpline);
    // Jumps to the end of the animation so that the test needn't wait for it.
    scroll->setCurrentTime(scroll->duration());
    // The box (3000 - 5, 1500 - 5, 110, 50) in the content, 24 in from its corner.
    const QPointF centre(24 + 3050, 24 + 1520);
    EXPECT_EQ(canvas->horizontalScrollBar()->value(), qRound(centre.x() - canvas->viewport()->width() / 2.0));
    EXPECT_EQ(canvas->verticalScrollBar()->value(), qRound(centre.y() - canvas->viewport()->height() / 2.0));

    // The box is drawn in yellow around it.
    const QImage grabbed = canvas->viewport()->grab().toImage();
    const QPointF edge = canvas->imageFrame().topLeft() + QPointF(3000 - 5, 1520);
    // The picture's own red is 40, so a high value here can't come from the image.
    EXPECT_GT(grabbed.pixelColor(edge.toPoint()).red(), 200);
}

TEST_F(CanvasHighlight, NoScrollForNothingOrForAnIdWithoutAFinding)
{
    show({ 4000, 2000 }, { 1048, 848 });
    canvas->applyAbsoluteZoom(1.0);
    harness.model->setHighlightedItemID(QUuid::createUuid());
    EXPECT_EQ(canvas->scrollAnimation(), nullptr);
    harness.model->setHighlightedItemID(std::nullopt);
    EXPECT_EQ(canvas->scrollAnimation(), nullptr);
    EXPECT_EQ(canvas->horizontalScrollBar()->value(), 0);
}

TEST_F(CanvasHighlight, ScrollsOnlyAsFarAsTheContentAllows)
{
    show({ 4000, 2000 }, { 1048, 848 });
    canvas->applyAbsoluteZoom(1.0);
    harness.model->addManualMask(QRectF(3950, 1980, 40, 15));
    harness.model->setHighlightedItemID(harness.model->detectedItems().back().id);
    // The box's centre is at (3994, 2011.5) in the content. Centring it in a viewport of about
    // 1048 x 848 would need offsets near 3470 and 1588, beyond the ranges of about 3000 and 1200,
    // so both bars stop at their maximum.
    canvas->scrollAnimation()->setCurrentTime(250);
    EXPECT_EQ(canvas->horizontalScrollBar()->value(), canvas->horizontalScrollBar()->maximum());
    EXPECT_EQ(canvas->verticalScrollBar()->value(), canvas->verticalScrollBar()->maximum());
}

} // namespace
