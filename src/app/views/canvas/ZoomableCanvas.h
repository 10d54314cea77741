#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QVariantAnimation>

#include <optional>

#include "state/AppViewModel.h"
#include "views/canvas/CanvasGeometry.h"
#include "views/canvas/CanvasImage.h"

class ZoomBar;

// The image in the left column: fitted to the pane or zoomed, scrollable both ways, with a floating
// zoom bar, the highlight box around the highlighted finding, click-to-mask and, in draw mode,
// rectangle drawing. It owns the zoom (relative to the fit) and the drag of a drawing; findings change
// only through the view model, with points and rectangles already in image pixels.
//
// The widget lives as long as its column; the column hides it while it has no image to show, so the
// zoom survives (for example while compare switches between the images).
class ZoomableCanvas : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ZoomableCanvas(AppViewModel &model, QWidget *parent = nullptr);
    ~ZoomableCanvas() override;

    // The picture to show (the masked one, or the unmasked one while comparing).
    void setImage(const QImage &image);
    const QImage &image() const { return m_image.image(); }

    CanvasGeometry::CanvasZoom zoom() const { return m_zoom; }
    void setZoom(const CanvasGeometry::CanvasZoom &zoom);
    // The fit, scale and placement for the pane and the picture of this moment.
    CanvasGeometry::CanvasLayout currentLayout() const;
    // Back to the fitted picture (zoom and anchor 1, without the clamp).
    void fitToPane();
    // Shows the picture at a display scale (1 = actual size); nothing without a positive fit.
    bool applyAbsoluteZoom(qreal scale);
    void applyZoomCommand(AppViewModel::CanvasZoomCommand command);
    void zoomIn();
    void zoomOut();

    // The displayed image in viewport coordinates.
    QRectF imageFrame() const;
    // The points of a drawing under way, in image-frame coordinates (bounded to the image).
    std::optional<QPointF> dragStartPoint() const { return m_dragStart; }
    std::optional<QPointF> dragCurrentPoint() const { return m_dragCurrent; }

    ZoomBar *zoomBar() const { return m_zoomBar; }
    // The scroll to the highlighted finding while it runs (null otherwise).
    QVariantAnimation *scrollAnimation() const { return m_scrollAnimation; }

Q_SIGNALS:
    void zoomChanged();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Press
    {
        QPointF framePoint;
        bool dragging = false;
    };
    struct Pinch
    {
        qreal magnification = 1;
        bool recognised = false;
    };

    void zoomDidChange();
    void updateScrollBars();
    void placeZoomBar();
    QPointF toFrame(QPointF viewportPoint) const;
    void updateCursor(QPointF viewportPoint);
    void endDrawing(bool commit);
    void onHighlightChanged();
    void scrollToHighlight();

    bool handleNativeGesture(QEvent *event);
    bool handleGesture(QEvent *event);
    void beginPinch();
    void pinchTo(qreal magnification);
    void endPinch();

    void paintImageShadow(QPainter &painter, const QRectF &frame, const QRectF &exposed);
    void paintZoomBarShadow(QPainter &painter, const QRectF &exposed);
    std::optional<QRectF> highlightedPixelRect() const;

    AppViewModel &m_model;
    CanvasImage m_image;
    CanvasGeometry::CanvasZoom m_zoom;
    std::optional<Press> m_press;
    std::optional<QPointF> m_dragStart;
    std::optional<QPointF> m_dragCurrent;
    std::optional<Pinch> m_pinch;
    std::optional<QUuid> m_lastHighlight;
    ZoomBar *m_zoomBar;
    QPointer<QVariantAnimation> m_scrollAnimation;

    // Shadows drawn once and reused: the image's cut into nine pieces (stretched along the edges), the
    // zoom bar's whole.
    QImage m_imageShadow;
    qreal m_imageShadowScale = 0;
    QImage m_barShadow;
    QPointF m_barShadowOrigin;
    QSize m_barShadowSize;
    qreal m_barShadowScale = 0;
};
