/*
 * Computes the canvas's scales, positions and coordinate conversions from the arguments alone; the
 * only state is the pair of zooms in CanvasZoom. The display scale is the fit scale times the user
 * zoom, so a limit on the display scale is divided by the fit scale before it bounds a user zoom.
 * The layout function combines both into the sizes and the origin that the frame and pixel
 * conversions are relative to.
 */
#include "views/canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace CanvasGeometry {

qreal fitScale(QSizeF pane, QSizeF imagePixels)
{
    // The image sides are divisors and must not be zero. A 1904 by 904 image in a 1000 by 800 pane
    // gives 952 / 1904 = 0.5 and 752 / 904 = 0.83; the smaller, 0.5, lets both sides fit.
    const qreal margins = 2 * imageMargin;
    const qreal byWidth = std::max(pane.width() - margins, minimumFitSide) / imagePixels.width();
    const qreal byHeight = std::max(pane.height() - margins, minimumFitSide) / imagePixels.height();
    return std::min(1.0, std::min(byWidth, byHeight));
}

qreal clampZoom(qreal userZoom, qreal fitScale)
{
    // With a fit scale of 0.5 the user zoom may run from 0.05 / 0.5 = 0.1 to 8 / 0.5 = 16. The fit
    // scale must be positive.
    return std::min(maximumScale / fitScale, std::max(minimumScale / fitScale, userZoom));
}

int percentLabel(qreal scale)
{
    return int(std::round(scale * 100));
}

void CanvasZoom::fit()
{
    // A very large image may fit only below the 5 % minimum; leaving out the clamp keeps it wholly
    // in view.
    userZoom = 1;
    zoomAnchor = 1;
}

bool CanvasZoom::applyAbsolute(qreal targetScale, qreal fitScale)
{
    // Written as a negation so that a NaN scale is refused too.
    if (!(fitScale > 0))
        return false;
    userZoom = clampZoom(targetScale / fitScale, fitScale);
    zoomAnchor = userZoom;
    return true;
}

void CanvasZoom::zoomIn(qreal fitScale)
{
    userZoom = clampZoom(userZoom * zoomStep, fitScale);
    zoomAnchor = userZoom;
}

void CanvasZoom::zoomOut(qreal fitScale)
{
    userZoom = clampZoom(userZoom / zoomStep, fitScale);
    zoomAnchor = userZoom;
}

void CanvasZoom::pinchChanged(qreal magnification, qreal fitScale)
{
    // The magnification counts from the start of the pinch, so it multiplies the anchor and not
    // the last zoom: from 2, steps of 1.1 and 1.2 give 2.2 and 2.4.
    userZoom = clampZoom(zoomAnchor * magnification, fitScale);
}

void CanvasZoom::pinchEnded()
{
    zoomAnchor = userZoom;
}

CanvasLayout layout(QSizeF pane, QSizeF viewport, QSizeF imagePixels, qreal userZoom)
{
    CanvasLayout result;
    // The fit uses the pane, not the viewport, so scroll bars that come or go do not alter the
    // scale.
    result.fitScale = fitScale(pane, imagePixels);
    result.scale = result.fitScale * userZoom;
    result.displaySize = imagePixels * result.scale;
    const qreal margins = 2 * imageMargin;
    // In a viewport 1000 wide, an image displayed 400 wide gets content of 1000 and starts at 300;
    // one displayed 2000 wide gets 2048 and starts at the margin, 24.
    result.contentSize = { std::max(viewport.width(), result.displaySize.width() + margins),
        std::max(viewport.height(), result.displaySize.height() + margins) };
    // On whole pixels, so that the image at actual size is drawn pixel for pixel.
    result.imageOrigin = { std::floor((result.contentSize.width() - result.displaySize.width()) / 2),
        std::floor((result.contentSize.height() - result.displaySize.height()) / 2) };
    return result;
}

std::optional<QPointF> toPixels(QPointF framePoint, qreal scale)
{
    if (!(scale > 0))
        return std::nullopt;
    return framePoint / scale;
}

bool frameContains(QSizeF displaySize, QPointF framePoint)
{
    return framePoint.x() >= 0 && framePoint.y() >= 0 && framePoint.x() < displaySize.width()
        && framePoint.y() < displaySize.height();
}

QPointF boundToFrame(QPointF framePoint, QSizeF displaySize)
{
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. Unlike in frameContains, the right and bottom edges themselves are
    // permitted.
    return { std::clamp(framePoint.x(), 0.0, std::max(0.0, displaySize.width())),
        std::clamp(framePoint.y(), 0.0, std::max(0.0, displaySize.height())) };
}

bool isDrag(QPointF pressPoint, QPointF currentPoint)
{
    const QPointF moved = currentPoint - pressPoint;
    return std::hypot(moved.x(), moved.y()) >= dragThreshold;
}

QRectF dragRect(QPointF start, QPointF current)
{
    return { std::min(start.x(), current.x()), std::min(start.y(), current.y()),
        std::abs(current.x() - start.x()), std::abs(current.y() - start.y()) };
}

std::optional<QRectF> drawnPixelRect(QPointF start, QPointF current, qreal scale)
{
    const QRectF r = dragRect(start, current);
    // The sides are tested before scaling, in screen units: at a scale of 0.5 the smallest
    // rectangle kept covers 8 image pixels.
    if (r.width() < minimumDrawnSide || r.height() < minimumDrawnSide || !(scale > 0))
        return std::nullopt;
    return QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale);
}

QRectF highlightBox(const QRectF &pixelRect, qreal scale)
{
    // The growth is added after scaling, so the gap around a finding looks the same at every zoom.
    return { pixelRect.x() * scale - highlightGrowth, pixelRect.y() * scale - highlightGrowth,
        pixelRect.width() * scale + 2 * highlightGrowth, pixelRect.height() * scale + 2 * highlightGrowth };
}

qreal centredScrollValue(qreal centre, qreal viewportLength, qreal maximum)
{
    return std::clamp(centre - viewportLength / 2, 0.0, std::max(0.0, maximum));
}

} // namespace CanvasGeometry
