#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

// The arithmetic of the image canvas: how large the image is drawn for a pane and a zoom, where it
// sits in the scrollable content, and how points of the displayed image map to image pixels. No
// widget code, so every number the canvas shows can be checked on its own.
//
// Two spaces meet here. The image frame is the displayed image, origin at its top-left corner, x to
// the right and y downwards, in logical pixels of the screen. Image pixels are the pixels of the
// picture itself, origin top-left, the space every finding's rectangle is given in. A point p of the
// frame lies on pixel p / scale.
namespace CanvasGeometry {

// The empty space around the image on every side; the fit leaves room for it on both sides.
constexpr qreal imageMargin = 24;
// The pane side the fit is computed against when the pane is smaller than this plus the margins.
constexpr qreal minimumFitSide = 100;
// The display scale stays between 5 % and 800 % of actual size.
constexpr qreal minimumScale = 0.05;
constexpr qreal maximumScale = 8.0;
// One press of zoom in or zoom out multiplies or divides the zoom by this.
constexpr qreal zoomStep = 1.25;
// The zoom menu's presets, in percent of actual size.
constexpr std::array<int, 8> zoomPresets { 25, 50, 75, 100, 125, 150, 200, 400 };
// A press that moves this far (or farther) is a drag, not a click; a drawn rectangle narrower or
// lower than this is dropped.
constexpr qreal dragThreshold = 4;
constexpr qreal minimumDrawnSide = 4;
// The highlight box: the finding's displayed rectangle grown by this on every side.
constexpr qreal highlightGrowth = 5;
// A pinch changes the zoom only once it has magnified or shrunk by at least this much.
constexpr qreal pinchMinimumDelta = 0.01;

// The scale that fits the image and its margins into the pane: never above 1 (fitting never enlarges
// a picture), and computed against 100 for a side of the pane shorter than 100 plus both margins.
qreal fitScale(QSizeF pane, QSizeF imagePixels);

// Keeps a user zoom (relative to the fit) such that the display scale stays between 5 % and 800 %.
qreal clampZoom(qreal userZoom, qreal fitScale);

// The percentage the zoom label shows for a display scale: rounded, halves away from zero.
int percentLabel(qreal scale);

// The zoom as the user set it, relative to the fit, and the zoom a pinch started from. Every change
// other than a pinch step leaves the anchor equal to the zoom.
struct CanvasZoom
{
    qreal userZoom = 1.0;
    qreal zoomAnchor = 1.0;

    // Back to the fitted image, without the clamp.
    void fit();
    // The zoom that shows the image at `targetScale` (1 = actual size); nothing without a positive fit.
    bool applyAbsolute(qreal targetScale, qreal fitScale);
    void zoomIn(qreal fitScale);
    void zoomOut(qreal fitScale);
    // A pinch step: the zoom the pinch started from, magnified by `magnification` (1 at the start).
    void pinchChanged(qreal magnification, qreal fitScale);
    void pinchEnded();

    bool operator==(const CanvasZoom &) const = default;
};

// Where everything lies for one pane, one viewport and one zoom.
struct CanvasLayout
{
    qreal fitScale = 0;
    // Logical pixels per image pixel; 1 is actual size.
    qreal scale = 0;
    // The displayed image.
    QSizeF displaySize;
    // The scrollable content: at least the viewport, else the image with its margins.
    QSizeF contentSize;
    // The image frame's top-left corner in the content, on a whole pixel: centred (rounded down), or
    // at the margin when it scrolls.
    QPointF imageOrigin;

    QRectF imageFrame() const { return { imageOrigin, displaySize }; }
};

// `pane` is the space offered to the canvas (what the fit is measured against); `viewport` the part
// of it that shows the content (the pane less any scroll bars).
CanvasLayout layout(QSizeF pane, QSizeF viewport, QSizeF imagePixels, qreal userZoom);

// A point of the image frame as a point in image pixels; nothing without a positive scale.
std::optional<QPointF> toPixels(QPointF framePoint, qreal scale);
// Whether a point of the frame is on the displayed image (left and top edges in, right and bottom out).
bool frameContains(QSizeF displaySize, QPointF framePoint);
// A point moved onto the displayed image: coordinates below 0 become 0, beyond the size the size.
QPointF boundToFrame(QPointF framePoint, QSizeF displaySize);
// Whether a press has moved far enough to count as a drag.
bool isDrag(QPointF pressPoint, QPointF currentPoint);
// The rectangle spanned by two drag points.
QRectF dragRect(QPointF start, QPointF current);
// The drawn rectangle in image pixels, or nothing when it is narrower or lower than 4 or the scale
// is not positive.
std::optional<QRectF> drawnPixelRect(QPointF start, QPointF current, qreal scale);
// The highlight box of a finding, in image-frame coordinates.
QRectF highlightBox(const QRectF &pixelRect, qreal scale);

// The scroll value that centres `centre` (a content coordinate) in a viewport of `viewportLength`,
// as far as the scroll range [0, maximum] allows.
qreal centredScrollValue(qreal centre, qreal viewportLength, qreal maximum);

} // namespace CanvasGeometry
