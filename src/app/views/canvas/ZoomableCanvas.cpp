/*
 * Shows the picture in a scrollable, zoomable viewport and turns mouse, key and pinch input into
 * zoom changes, clicks and drawn masks. Three coordinate systems meet here: viewport points, frame
 * points measured from the picture's displayed corner, and image pixels, which is what the model
 * receives. The layout is computed afresh from pane, viewport, picture and zoom by
 * currentLayout(), and the scroll bar values are then taken off in imageFrame(). Zoom changes end
 * in zoomDidChange(), which brings scroll ranges, percentage and painting back in line. Highlight,
 * draw mode and detected items belong to the model; the canvas listens for their changes and
 * repaints.
 */
#include "views/canvas/ZoomableCanvas.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "kit/Easing.h"
#include "kit/Materials.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"
#include "views/canvas/ZoomBar.h"

namespace {

// The image shadow is drawn from the shadow of a square of this side, cut into nine pieces whose
// corners reach this far inside the square, where the blur has become even.
constexpr qreal kShadowSquare = 64;
constexpr qreal kShadowInner = 16;

// How far one arrow press or wheel step scrolls.
constexpr int kScrollStep = 20;

} // namespace

// The model is kept by reference and must outlive the canvas. The zoom bar is a child of the
// canvas and not of the viewport, so it stays put while the picture scrolls.
ZoomableCanvas::ZoomableCanvas(AppViewModel &model, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_zoomBar(new ZoomBar(this))
{
    setObjectName(QStringLiteral("zoomableCanvas"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport paints every pixel it shows itself: the background and only the visible part of
    // the picture.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    // This brings pinches recognised by Qt from touch input; trackpad pinches come as native
    // gestures instead. Both paths end in pinchTo().
    viewport()->grabGesture(Qt::PinchGesture);

    m_zoomBar->setBackdrop(viewport());
    // A pinch over the bar zooms the canvas as well.
    m_zoomBar->installEventFilter(this);
    // A gesture is delivered to the widget under the pointer, so the filter is needed on the
    // children as well. The list is taken once: a widget added to the bar later would not be
    // covered.
    for (QWidget *child : m_zoomBar->findChildren<QWidget *>())
        child->installEventFilter(this);
    connect(m_zoomBar, &ZoomBar::zoomOutRequested, this, &ZoomableCanvas::zoomOut);
    connect(m_zoomBar, &ZoomBar::zoomInRequested, this, &ZoomableCanvas::zoomIn);
    connect(m_zoomBar, &ZoomBar::fitRequested, this, &ZoomableCanvas::fitToPane);
    connect(m_zoomBar, &ZoomBar::actualSizeRequested, this, [this] { applyAbsoluteZoom(1.0); });
    connect(m_zoomBar, &ZoomBar::presetRequested, this,
        [this](int percent) { applyAbsoluteZoom(percent / 100.0); });

    connect(&m_model, &AppViewModel::detectedItemsChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&m_model, &AppViewModel::highlightedItemIDChanged, this, &ZoomableCanvas::onHighlightChanged);
    // Leaving draw mode drops a half-drawn rectangle without adding a mask. The cursor is worked
    // out from the current pointer position, since the mode can change without the mouse moving.
    connect(&m_model, &AppViewModel::isDrawModeChanged, this, [this] {
        if (!m_model.isDrawMode())
            endDrawing(false);
        updateCursor(viewport()->mapFromGlobal(QCursor::pos()));
    });
    // Remembered from the start, so that a first change signal carrying the same highlight does
    // not scroll the canvas.
    m_lastHighlight = m_model.highlightedItemID();

    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
    zoomDidChange();
}

ZoomableCanvas::~ZoomableCanvas() = default;

void ZoomableCanvas::setImage(const QImage &image)
{
    // Both comparisons need the previous picture, so they come before it is replaced. A new size
    // changes the layout and calls for the full update; new content of the same size needs a
    // repaint; the same picture needs neither. The user's zoom is kept in each case.
    const bool sameSize = image.size() == m_image.pixelSize();
    const bool same = image.cacheKey() == m_image.image().cacheKey();
    m_image.setImage(image);
    if (!sameSize)
        zoomDidChange();
    else if (!same)
        viewport()->update();
}

void ZoomableCanvas::setZoom(const CanvasGeometry::CanvasZoom &zoom)
{
    m_zoom = zoom;
    zoomDidChange();
}

// Nothing is cached, so a caller gets values that match the present sizes. It also means that a
// layout fetched before a zoom or resize is out of date afterwards.
CanvasGeometry::CanvasLayout ZoomableCanvas::currentLayout() const
{
    return CanvasGeometry::layout(
        QSizeF(size()), QSizeF(viewport()->size()), QSizeF(m_image.pixelSize()), m_zoom.userZoom);
}

void ZoomableCanvas::fitToPane()
{
    m_zoom.fit();
    zoomDidChange();
}

// Returns false, and emits no signal, when there is no picture or the zoom object does not take
// the scale. A scale of 1.0 is what the actual-size commands pass.
bool ZoomableCanvas::applyAbsoluteZoom(qreal scale)
{
    if (m_image.isNull() || !m_zoom.applyAbsolute(scale, currentLayout().fitScale))
        return false;
    zoomDidChange();
    return true;
}

void ZoomableCanvas::applyZoomCommand(AppViewModel::CanvasZoomCommand command)
{
    switch (command) {
    case AppViewModel::CanvasZoomCommand::fit:
        fitToPane();
        break;
    case AppViewModel::CanvasZoomCommand::actual:
        applyAbsoluteZoom(1.0);
        break;
    case AppViewModel::CanvasZoomCommand::zoomIn:
        zoomIn();
        break;
    case AppViewModel::CanvasZoomCommand::zoomOut:
        zoomOut();
        break;
    }
}

void ZoomableCanvas::zoomIn()
{
    if (m_image.isNull())
        return;
    m_zoom.zoomIn(currentLayout().fitScale);
    zoomDidChange();
}

void ZoomableCanvas::zoomOut()
{
    if (m_image.isNull())
        return;
    m_zoom.zoomOut(currentLayout().fitScale);
    zoomDidChange();
}

// In viewport coordinates, with scrolling included: an origin of 0 and a scroll value of 150 put
// the left edge at -150.
QRectF ZoomableCanvas::imageFrame() const
{
    const CanvasGeometry::CanvasLayout layout = currentLayout();
    return QRectF(layout.imageOrigin - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()),
        layout.displaySize);
}

// Frame points stay tied to the picture when it scrolls. With the frame's left edge at -150,
// viewport x = 50 becomes 200.
QPointF ZoomableCanvas::toFrame(QPointF viewportPoint) const
{
    return viewportPoint - imageFrame().topLeft();
}

void ZoomableCanvas::zoomDidChange()
{
    // The scroll bars come first: a new range can show or hide a bar and so change the viewport
    // size that the layout behind the percentage reads.
    updateScrollBars();
    m_zoomBar->setPercent(m_image.isNull() ? 100 : CanvasGeometry::percentLabel(currentLayout().scale));
    viewport()->update();
    Q_EMIT zoomChanged();
}

void ZoomableCanvas::updateScrollBars()
{
    const CanvasGeometry::CanvasLayout layout = currentLayout();
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setPageStep(visible.height());
    // Rounding up keeps the last fraction of the content reachable: 1200.4 in a viewport of 800
    // gives a range of 0 to 401. Content that fits gives 0, which hides the bar under the
    // as-needed policy.
    horizontalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(layout.contentSize.width())) - visible.width()));
    verticalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(layout.contentSize.height())) - visible.height()));
}

// Works from the size hint, because the bar may not yet have taken its new size when a layout
// request arrives. The viewport's geometry is used so that a horizontal scroll bar does not get
// covered.
void ZoomableCanvas::placeZoomBar()
{
    const QRect visible = viewport()->geometry();
    const QSize bar = m_zoomBar->sizeHint();
    const int inset = int(Theme::Metrics::zoomBarInset);
    // QRect::bottom() is the last row inside, hence the + 1. With 600 rows from 0, an inset of 12
    // and a bar 28 high, the top is 599 + 1 - 12 - 28 = 560.
    m_zoomBar->setGeometry(
        visible.left() + inset, visible.bottom() + 1 - inset - bar.height(), bar.width(), bar.height());
    m_zoomBar->raise();
}

bool ZoomableCanvas::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::NativeGesture:
        return handleNativeGesture(event);
    case QEvent::LayoutRequest:
        placeZoomBar();
        break;
    default:
        break;
    }
    // The base class lays out the viewport and scroll bars on a resize, so ranges and bar position
    // are computed after it has run.
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        // The fit follows the whole pane, also when only the scroll bars changed the viewport.
        updateScrollBars();
        placeZoomBar();
        m_zoomBar->setPercent(m_image.isNull() ? 100 : CanvasGeometry::percentLabel(currentLayout().scale));
    }
    return handled;
}

// Events of the viewport arrive here and not in event(), so native gestures are handled in both.
// Leaving takes away the cross cursor that updateCursor() may have set.
bool ZoomableCanvas::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::NativeGesture:
        return handleNativeGesture(event);
    case QEvent::Gesture:
        return handleGesture(event);
    case QEvent::Leave:
        viewport()->unsetCursor();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool ZoomableCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::NativeGesture)
        return handleNativeGesture(event);
    // A label of another width makes the bar ask for a new layout, and its top-left corner is
    // recomputed then. The event still goes on to the bar, which needs it to resize itself.
    if (watched == m_zoomBar && event->type() == QEvent::LayoutRequest)
        placeZoomBar();
    return QAbstractScrollArea::eventFilter(watched, event);
}

// In a QAbstractScrollArea this reports the viewport's size, for instance after a scroll bar has
// appeared; a resize of the canvas itself is dealt with in event().
void ZoomableCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    placeZoomBar();
    m_zoomBar->setPercent(m_image.isNull() ? 100 : CanvasGeometry::percentLabel(currentLayout().scale));
}

// The distances are not needed: painting reads the scroll bar values again through imageFrame().
void ZoomableCanvas::scrollContentsBy(int, int)
{
    viewport()->update();
}

// ---- Input ----------------------------------------------------------------------------------------

void ZoomableCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_image.isNull()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // The press is stored as a frame point, so scrolling while the button is held does not move it
    // off the spot in the picture.
    const QPointF frame = toFrame(event->position());
    // The margin around the image takes neither clicks nor drawings.
    if (!CanvasGeometry::frameContains(currentLayout().displaySize, frame)) {
        m_press.reset();
        return;
    }
    m_press = Press { frame };
    event->accept();
}

void ZoomableCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click is a click of its own.
    mousePressEvent(event);
}

void ZoomableCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on, so this also runs with no button held and keeps the cursor right while
    // hovering.
    updateCursor(event->position());
    if (!m_press)
        return;
    const QPointF current = toFrame(event->position());
    // Once set, the flag stays until release: coming back to the starting point does not turn a
    // drag into a click. Outside draw mode a drag leaves no preview, so its release neither clicks
    // nor draws.
    if (!m_press->dragging && CanvasGeometry::isDrag(m_press->framePoint, current))
        m_press->dragging = true;
    if (m_press->dragging && m_model.isDrawMode()) {
        const QSizeF display = currentLayout().displaySize;
        // Both corners are held within the picture, so a drag that runs past its edge still gives
        // a rectangle inside it.
        m_dragStart = CanvasGeometry::boundToFrame(m_press->framePoint, display);
        m_dragCurrent = CanvasGeometry::boundToFrame(current, display);
        viewport()->update();
    }
    event->accept();
}

void ZoomableCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_press) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // The press is copied and cleared before the model is called, so whatever the model sets off
    // finds no press in progress.
    const Press press = *m_press;
    m_press.reset();
    if (!press.dragging) {
        if (const std::optional<QPointF> pixel
            = CanvasGeometry::toPixels(press.framePoint, currentLayout().scale))
            m_model.handleCanvasClick(*pixel);
    } else {
        endDrawing(true);
    }
    event->accept();
}

// Ends a drawing, adding the mask if `commit` is set. The preview is copied and cleared first, so
// repaints caused by the new mask no longer show it. A cancel also forgets the press, otherwise
// the next mouse move would start the preview again. A rectangle that drawnPixelRect() turns down
// adds nothing.
void ZoomableCanvas::endDrawing(bool commit)
{
    const std::optional<QPointF> start = m_dragStart;
    const std::optional<QPointF> current = m_dragCurrent;
    const bool hadPreview = start && current;
    m_dragStart.reset();
    m_dragCurrent.reset();
    if (!commit)
        m_press.reset();
    if (hadPreview)
        viewport()->update();
    if (commit && hadPreview) {
        if (const std::optional<QRectF> rect
            = CanvasGeometry::drawnPixelRect(*start, *current, currentLayout().scale))
            m_model.addManualMask(*rect);
    }
}

// Clearing the cursor hands the choice back to the parent, outside the picture as well as outside
// draw mode.
void ZoomableCanvas::updateCursor(QPointF viewportPoint)
{
    const bool drawing = m_model.isDrawMode() && !m_image.isNull()
        && CanvasGeometry::frameContains(currentLayout().displaySize, toFrame(viewportPoint));
    if (drawing)
        viewport()->setCursor(Qt::CrossCursor);
    else
        viewport()->unsetCursor();
}

void ZoomableCanvas::keyPressEvent(QKeyEvent *event)
{
    // The zoom bar's key equivalents; the View menu's, where there is one, take the keys first.
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Minus:
            zoomOut();
            return;
        case Qt::Key_Equal:
            zoomIn();
            return;
        case Qt::Key_0:
            fitToPane();
            return;
        default:
            break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---- Pinch ----------------------------------------------------------------------------------------

bool ZoomableCanvas::handleNativeGesture(QEvent *event)
{
    // The cast is valid because the callers check for the NativeGesture type first.
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        beginPinch();
        break;
    case Qt::ZoomNativeGesture:
        // The platform reports each step's change; the magnification is 1 plus their sum.
        pinchTo((m_pinch ? m_pinch->magnification : 1.0) + gesture->value());
        break;
    case Qt::EndNativeGesture:
        endPinch();
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

bool ZoomableCanvas::handleGesture(QEvent *event)
{
    auto *gestureEvent = static_cast<QGestureEvent *>(event);
    auto *pinch = static_cast<QPinchGesture *>(gestureEvent->gesture(Qt::PinchGesture));
    // Calls the base class directly; going through this class's viewportEvent() would come
    // straight back here.
    if (!pinch)
        return QAbstractScrollArea::viewportEvent(event);
    switch (pinch->state()) {
    case Qt::GestureStarted:
        beginPinch();
        pinchTo(pinch->totalScaleFactor());
        break;
    case Qt::GestureUpdated:
        // The total scale factor already counts from the start of the pinch, so unlike the native
        // steps it needs no summing.
        pinchTo(pinch->totalScaleFactor());
        break;
    case Qt::GestureFinished:
    case Qt::GestureCanceled:
        // A cancelled pinch is treated like a finished one: the zoom reached so far stays.
        pinchTo(pinch->totalScaleFactor());
        endPinch();
        break;
    default:
        break;
    }
    gestureEvent->accept(pinch);
    return true;
}

void ZoomableCanvas::beginPinch()
{
    m_pinch = Pinch {};
}

// Takes the magnification since the start of the pinch, not the latest step. Until it has differed
// from 1 by the minimum, the zoom is left alone, so a light touch does nothing. After that the
// pinch stays recognised, and a return to 1.0 is applied too. With a minimum of 0.01, for example,
// 1.005 is ignored, while 1.02 and a following 1.0 both take effect.
void ZoomableCanvas::pinchTo(qreal magnification)
{
    if (!m_pinch)
        beginPinch();
    m_pinch->magnification = magnification;
    if (!m_pinch->recognised && std::abs(magnification - 1) >= CanvasGeometry::pinchMinimumDelta)
        m_pinch->recognised = true;
    if (!m_pinch->recognised || m_image.isNull())
        return;
    m_zoom.pinchChanged(magnification, currentLayout().fitScale);
    zoomDidChange();
}

// The zoom object hears of the end only for a recognised pinch; one that stayed below the minimum
// is simply dropped.
void ZoomableCanvas::endPinch()
{
    if (m_pinch && m_pinch->recognised)
        m_zoom.pinchEnded();
    m_pinch.reset();
}

// ---- Highlight ------------------------------------------------------------------------------------

std::optional<QRectF> ZoomableCanvas::highlightedPixelRect() const
{
    // The highlight is an id that may match no item in the list, in which case there is nothing to
    // draw or scroll to.
    const std::optional<QUuid> &id = m_model.highlightedItemID();
    if (!id)
        return std::nullopt;
    for (const DetectedSensitiveItem &item : m_model.detectedItems()) {
        if (item.id == *id)
            return item.pixelRect;
    }
    return std::nullopt;
}

// Repaints on each signal but scrolls only to a different, non-empty highlight while the canvas is
// visible. The last highlight is recorded even when hidden, so showing the canvas later does not
// by itself cause a scroll.
void ZoomableCanvas::onHighlightChanged()
{
    viewport()->update();
    const std::optional<QUuid> highlight = m_model.highlightedItemID();
    const bool changed = highlight != m_lastHighlight;
    m_lastHighlight = highlight;
    if (changed && highlight && isVisible())
        scrollToHighlight();
}

void ZoomableCanvas::scrollToHighlight()
{
    const std::optional<QRectF> pixelRect = highlightedPixelRect();
    if (!pixelRect || m_image.isNull())
        return;
    const CanvasGeometry::CanvasLayout layout = currentLayout();
    // Here the box is in content coordinates, without the scroll offset, because a scroll position
    // is being computed. paintEvent() places the same box by the scrolled frame instead.
    const QRectF box = CanvasGeometry::highlightBox(*pixelRect, layout.scale).translated(layout.imageOrigin);
    const QPoint target(qRound(CanvasGeometry::centredScrollValue(
                            box.center().x(), viewport()->width(), horizontalScrollBar()->maximum())),
        qRound(CanvasGeometry::centredScrollValue(
            box.center().y(), viewport()->height(), verticalScrollBar()->maximum())));
    const QPoint from(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Stopped before the comparison below: if the view is already at its target, a running
    // animation would still carry it away. It also keeps two animations from moving the scroll
    // bars at once.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    if (target == from)
        return;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(QPointF(from));
    animation->setEndValue(QPointF(target));
    animation->setDuration(Easing::Duration::canvasScrollMs);
    animation->setEasingCurve(Easing::easeInOut());
    // Setting the bars is enough, as each change of value leads to scrollContentsBy() and a
    // repaint.
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QPointF point = value.toPointF();
        horizontalScrollBar()->setValue(qRound(point.x()));
        verticalScrollBar()->setValue(qRound(point.y()));
    });
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Painting -------------------------------------------------------------------------------------

void ZoomableCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QRectF exposed = event->rect();
    // The viewport is marked as opaque, so Qt clears nothing beforehand and the exposed area has
    // to be filled here. What follows is painted from back to front: shadow, picture, highlight,
    // drawing preview, the bar's shadow.
    painter.fillRect(exposed, Theme::color(Theme::Color::underPageBackground, appearance));
    if (m_image.isNull())
        return;

    const CanvasGeometry::CanvasLayout layout = currentLayout();
    const QRectF frame = imageFrame();
    paintImageShadow(painter, frame, exposed);
    m_image.paint(painter, frame, exposed);

    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QRectF> pixelRect = highlightedPixelRect()) {
        const QRectF box = CanvasGeometry::highlightBox(*pixelRect, layout.scale).translated(frame.topLeft());
        // The outline straddles the box's edge, so the box is tested with a little added on each
        // side; otherwise a strip showing only the outline would be left unpainted.
        if (box.adjusted(-2, -2, 2, 2).intersects(exposed)) {
            const QColor yellow = Theme::color(Theme::Color::systemYellow, appearance);
            const QPainterPath path
                = Shapes::continuousRoundedRect(box, Theme::Metrics::highlightCornerRadius);
            painter.fillPath(path, Theme::withOpacity(yellow, Theme::Opacity::highlightFill));
            painter.strokePath(path, QPen(yellow, Theme::Metrics::highlightLineWidth));
        }
    }
    if (m_dragStart && m_dragCurrent) {
        const QRectF rect
            = CanvasGeometry::dragRect(*m_dragStart, *m_dragCurrent).translated(frame.topLeft());
        const QColor accent = Theme::color(Theme::Color::controlAccent, appearance);
        painter.fillRect(rect, Theme::withOpacity(accent, Theme::Opacity::drawPreviewFill));
        painter.setPen(QPen(accent, Theme::Metrics::drawPreviewLineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    paintZoomBarShadow(painter, exposed);
}

// Draws the shadow from one small rendered square, stretched to the picture's size, so zooming
// does not blur a new shadow each time. Corners are copied at their own size, edges are stretched
// along their length, and the middle is left out.
void ZoomableCanvas::paintImageShadow(QPainter &painter, const QRectF &frame, const QRectF &exposed)
{
    const Shadows::Style style = Shadows::canvasImage();
    const QRectF shape = frame.translated(style.offset);
    const qreal reach = style.radius * 1.5 + 1;
    if (!shape.adjusted(-reach, -reach, reach, reach).intersects(exposed))
        return;
    // A picture shown smaller than the pieces' corners gets its own shadow.
    if (shape.width() < 2 * kShadowInner || shape.height() < 2 * kShadowInner) {
        QPainterPath path;
        path.addRect(frame);
        Shadows::paint(painter, path, style);
        return;
    }

    const qreal dpr = painter.device()->devicePixelRatioF();
    // The square does not depend on the picture, so only another device pixel ratio calls for a
    // new rendering.
    if (m_imageShadow.isNull() || m_imageShadowScale != dpr) {
        QPainterPath square;
        square.addRect(QRectF(0, 0, kShadowSquare, kShadowSquare));
        QPointF origin;
        m_imageShadow = Shadows::render(square, style.color, style.radius, dpr, &origin);
        m_imageShadowScale = dpr;
    }
    // The rendered square in logical pixels: `edge` of blur outside the square on every side.
    const qreal side = m_imageShadow.width() / dpr;
    // A rendering 208 pixels wide at a ratio of 2 has a side of 104, which leaves 20 of blur on
    // each side and makes the corners 36.
    const qreal edge = (side - kShadowSquare) / 2;
    const qreal corner = edge + kShadowInner;

    // These are the cut lines on the target, and `sx` holds the matching ones in the square. With
    // the values above, a shape from 100 to 400 is cut at 80, 116, 384 and 420, the square at 0,
    // 36, 68 and 104. Both corners are 36 wide on either side, and the 32 between them stretch to
    // 268.
    const qreal xs[] = { shape.left() - edge, shape.left() + kShadowInner, shape.right() - kShadowInner,
        shape.right() + edge };
    const qreal ys[] = { shape.top() - edge, shape.top() + kShadowInner, shape.bottom() - kShadowInner,
        shape.bottom() + edge };
    const qreal sx[] = { 0, corner, side - corner, side };
    // The edges are stretched only along their length, over which the blur does not change: the plain
    // (unfiltered) stretch is exact there and several times faster than a filtered one.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue; // under the picture
            const QRectF target(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            if (!target.intersects(exposed))
                continue;
            // The source rectangle is in pixels of the rendered image, hence the factor; the
            // target stays in logical units. The square is symmetrical, so one list of cuts serves
            // both axes.
            const QRectF source(
                QPointF(sx[column], sx[row]) * dpr, QPointF(sx[column + 1], sx[row + 1]) * dpr);
            painter.drawImage(target, m_imageShadow, source);
        }
    }
    painter.restore();
}

// The canvas draws this shadow on the viewport because a widget cannot paint outside its own area.
// The rendering is kept until the bar's size or the device pixel ratio changes.
void ZoomableCanvas::paintZoomBarShadow(QPainter &painter, const QRectF &exposed)
{
    if (!m_zoomBar->isVisible())
        return;
    const qreal dpr = painter.device()->devicePixelRatioF();
    const Shadows::Style style = Shadows::zoomBar();
    if (m_barShadow.isNull() || m_barShadowSize != m_zoomBar->size() || m_barShadowScale != dpr) {
        m_barShadow
            = Shadows::render(m_zoomBar->outline(), style.color, style.radius, dpr, &m_barShadowOrigin);
        m_barShadowSize = m_zoomBar->size();
        m_barShadowScale = dpr;
    }
    // Both positions are relative to the canvas, so their difference is the bar's place in
    // viewport coordinates, in which the painter works.
    const QPointF barOrigin(m_zoomBar->geometry().topLeft() - viewport()->geometry().topLeft());
    // The rendered image is larger than the outline because of the blur; the origin filled in by
    // render() places its corner relative to the bar's.
    const QPointF topLeft = barOrigin + m_barShadowOrigin + style.offset;
    if (!QRectF(topLeft, QSizeF(m_barShadow.size()) / dpr).intersects(exposed))
        return;
    // Not under the bar itself: its material would show the shadow through.
    QPainterPath outside;
    outside.addRect(exposed);
    painter.save();
    // The clip also limits drawing to the exposed area, and restoring the painter afterwards
    // removes it.
    painter.setClipPath(outside.subtracted(m_zoomBar->outline().translated(barOrigin)));
    painter.drawImage(topLeft, m_barShadow);
    painter.restore();
}
