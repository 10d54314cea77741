/*
 * Switches the column between the empty state and the canvas, following the view model's change
 * signals. The refresh method picks the picture, the page and the state of the progress box, then
 * lets applyPendingZoom run the zoom requests that have become due. Requests and the masked
 * picture are both tagged with the cache key of the unmasked image, and comparing these keys tells
 * whether a request belongs to what is on screen. Drops run the other way, from the event through
 * CanvasDrop to the model.
 */
#include "views/canvas/CanvasHost.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>

#include "kit/Retranslate.h"
#include "kit/Theme.h"
#include "views/canvas/CanvasDrop.h"
#include "views/canvas/EmptyCanvasView.h"
#include "views/canvas/ProgressBox.h"
#include "views/canvas/ZoomableCanvas.h"

CanvasHost::CanvasHost(AppViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QStackedLayout(this))
    , m_empty(new EmptyCanvasView(model, this))
    , m_canvas(new ZoomableCanvas(model, this))
    , m_progress(new ProgressBox(this))
{
    setObjectName(QStringLiteral("canvasHost"));
    setAcceptDrops(true);
    setMinimumSize(Theme::Metrics::canvasMinWidth, Theme::Metrics::canvasMinHeight);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_canvas);
    m_progress->hide();

    // An image the model already holds counts as announced, so showNewImageAtActualSize and
    // showNewImageFitted do nothing for it.
    m_announcedImageKey = m_model.originalCGImage().cacheKey();
    if (!m_model.redactedCGImage().isNull() && m_model.findingsMatchImage())
        m_redactedImageKey = m_model.originalCGImage().cacheKey();

    connect(&m_model, &AppViewModel::originalCGImageChanged, this, &CanvasHost::refresh);
    connect(&m_model, &AppViewModel::redactedCGImageChanged, this, [this] {
        // A masked image is only ever rendered from the findings of the image shown; the other way it
        // changes is to nothing, when a new image's recognition fails.
        m_redactedImageKey = !m_model.redactedCGImage().isNull() && m_model.findingsMatchImage()
            ? m_model.originalCGImage().cacheKey()
            : 0;
        refresh();
    });
    connect(&m_model, &AppViewModel::previewOriginalChanged, this, &CanvasHost::refresh);
    connect(&m_model, &AppViewModel::isProcessingChanged, this, &CanvasHost::refresh);
    connect(&m_model, &AppViewModel::canvasZoomCommandChanged, this, &CanvasHost::takeZoomCommand);

    Retranslate::follow(this, {}, [this] { refresh(); });
    // Changes made before the connections above were not heard, so the present state and a command
    // already waiting are picked up by hand.
    refresh();
    takeZoomCommand();
}

CanvasHost::~CanvasHost() = default;

bool CanvasHost::isShowingCanvas() const
{
    return m_stack->currentWidget() == m_canvas;
}

void CanvasHost::refresh()
{
    const QImage &shown = m_model.previewOriginal() ? m_model.originalCGImage() : m_model.redactedCGImage();
    if (shown.isNull()) {
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_canvas->setImage(shown);
        m_stack->setCurrentWidget(m_canvas);
    }
    m_progress->setBackdrop(m_stack->currentWidget());
    m_progress->setVisible(m_model.isProcessing());
    // The box is not part of the stacked layout, so it has to be placed and raised above the
    // current page here.
    if (m_progress->isVisible()) {
        placeProgressBox();
        m_progress->raise();
    }
    update();
    // Comes last because a request can only be applied once the canvas has its image and is the
    // current page.
    applyPendingZoom();
}

// Asking also records the answer: a second call for the same image returns false, so only the
// first of the two show methods called for an image has an effect. Copies of a QImage share their
// cache key until one is modified.
bool CanvasHost::isNewImage()
{
    const qint64 key = m_model.originalCGImage().cacheKey();
    if (key == m_announcedImageKey)
        return false;
    m_announcedImageKey = key;
    return true;
}

void CanvasHost::showNewImageAtActualSize()
{
    if (!isNewImage())
        return;
    // No command stands for actual size. The request is queued because the masked version of this
    // image may not have been rendered yet.
    m_pendingZoom.push_back({ std::nullopt, m_model.originalCGImage().cacheKey() });
    applyPendingZoom();
}

void CanvasHost::showNewImageFitted()
{
    if (!isNewImage())
        return;
    // Fitting is not queued but acts on the canvas at once. The call after it drops requests made
    // for earlier images and runs those already due for this one on top of the fit.
    m_canvas->fitToPane();
    applyPendingZoom();
}

void CanvasHost::takeZoomCommand()
{
    const std::optional<AppViewModel::CanvasZoomCommand> command = m_model.canvasZoomCommand();
    // This also ends a nested call, should clearing the command below signal a change.
    if (!command)
        return;
    m_pendingZoom.push_back({ command, m_model.originalCGImage().cacheKey() });
    // Taken: the request now waits here until the canvas shows its image.
    m_model.setCanvasZoomCommand(std::nullopt);
    applyPendingZoom();
}

bool CanvasHost::showsCurrentImage() const
{
    if (!isShowingCanvas())
        return false;
    // While comparing, the canvas shows the unmasked image itself, so it is current by definition.
    if (m_model.previewOriginal())
        return true;
    // A null image has the cache key 0, so without the first test a missing masked image would
    // match a missing unmasked one.
    return m_redactedImageKey != 0 && m_redactedImageKey == m_model.originalCGImage().cacheKey();
}

void CanvasHost::applyPendingZoom()
{
    const qint64 current = m_model.originalCGImage().cacheKey();
    std::erase_if(
        m_pendingZoom, [current](const PendingZoom &pending) { return pending.imageKey != current; });
    // Requests for the current image stay queued here; refresh and showEvent try them again.
    if (m_pendingZoom.empty() || !m_canvas->isVisible() || !showsCurrentImage())
        return;
    // The queue is emptied before anything is applied, so a call that comes back here through the
    // canvas cannot apply a request twice. Requests run in the order they were made, each on the
    // zoom the previous one left.
    const std::vector<PendingZoom> pending = std::exchange(m_pendingZoom, {});
    for (const PendingZoom &request : pending) {
        if (request.command)
            m_canvas->applyZoomCommand(*request.command);
        else
            m_canvas->applyAbsoluteZoom(1.0);
    }
}

void CanvasHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Requests are held back while the canvas is not visible, as in a window not yet shown, so
    // they get another try here.
    applyPendingZoom();
}

void CanvasHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeProgressBox();
}

void CanvasHost::placeProgressBox()
{
    // In a column 800 wide, a box 200 wide starts at 300.
    const QSize box = m_progress->sizeHint();
    m_progress->setGeometry(QRect(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2), box));
}

void CanvasHost::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(
        event->rect(), Theme::color(Theme::Color::underPageBackground, Theme::appearanceOf(this)));
}

// ---- Drops ----------------------------------------------------------------------------------------

void CanvasHost::setTargetedForDrop(bool targeted)
{
    m_isTargetedForDrop = targeted;
    m_empty->setTargeted(targeted);
}

void CanvasHost::dragEnterEvent(QDragEnterEvent *event)
{
    if (!CanvasDrop::carriesContent(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargetedForDrop(true);
}

void CanvasHost::dragMoveEvent(QDragMoveEvent *event)
{
    // Judged by the same test as on entering, so the answer stays the same while the drag hovers.
    if (CanvasDrop::carriesContent(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CanvasHost::dragLeaveEvent(QDragLeaveEvent *event)
{
    setTargetedForDrop(false);
    event->accept();
}

void CanvasHost::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, before the refusal
    // below can return.
    setTargetedForDrop(false);
    const std::optional<DroppedItem> item = CanvasDrop::firstItem(event->mimeData());
    // A drag accepted while hovering can still end here, since hovering asks only for some content
    // and not for a usable item.
    if (!item) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop's data lives only as long as the event; what was taken from it is loaded on the next
    // turn of the event loop, as every drop is handed over there.
    QTimer::singleShot(0, this, [this, item = *item] {
        // This works on its own copy of the item, and does not run if the host has been destroyed
        // by then, as the host is the timer's context object.
        if (item.kind == DroppedItem::Kind::fileURL) {
            m_model.processImageFile(item.fileURL);
            return;
        }
        // Encoded bytes are decoded only now; if that fails the image is empty and the model is
        // left untouched.
        const SourceImage image = item.loadImage();
        if (image.isEmpty())
            return;
        // An image without a file: the source file is cleared, once the image has converted (one that
        // does not convert leaves the image shown, and its file, as they were).
        m_model.processImage(image, false, true, {}, QUrl());
    });
}
