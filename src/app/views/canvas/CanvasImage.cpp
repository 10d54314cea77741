#include "views/canvas/CanvasImage.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Formats the raster painter blends without converting each pixel.
bool isDrawable(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// A reduced picture above this many pixels is not kept; it is drawn from its copy on every paint.
constexpr qint64 kMaxDisplayPixels = 64LL * 1024 * 1024;

} // namespace

void CanvasImage::setImage(const QImage &image)
{
    if (image.cacheKey() == m_image.cacheKey() && !m_levels.empty())
        return;
    m_image = image;
    m_levels.clear();
    m_display = QImage();
}

int CanvasImage::levelFor(qreal deviceScale) const
{
    if (m_image.isNull() || !(deviceScale > 0) || deviceScale >= 1)
        return 0;
    // The most reduced copy still at least as large as the display: 2^-n >= deviceScale.
    int n = int(std::floor(std::log2(1 / deviceScale) + 1e-9));
    // No copy below a couple of pixels.
    const int shortest = std::min(m_image.width(), m_image.height());
    while (n > 0 && (shortest >> n) < 2)
        --n;
    return n;
}

const QImage &CanvasImage::level(int index)
{
    if (m_levels.empty())
        m_levels.push_back(isDrawable(m_image.format())
                ? m_image
                : m_image.convertToFormat(
                    m_image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32));
    while (int(m_levels.size()) <= index) {
        const QImage &previous = m_levels.back();
        m_levels.push_back(previous.scaled(std::max(1, previous.width() / 2),
            std::max(1, previous.height() / 2), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return m_levels[size_t(index)];
}

void CanvasImage::paint(QPainter &painter, const QRectF &frame, const QRectF &exposed)
{
    if (m_image.isNull() || frame.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Whole device pixels, so that the source part drawn matches the target part exactly.
    QRectF target = frame.intersected(exposed);
    if (target.isEmpty())
        return;
    target = QRectF(QPointF(std::floor(target.left() * dpr), std::floor(target.top() * dpr)) / dpr,
        QPointF(std::ceil(target.right() * dpr), std::ceil(target.bottom() * dpr)) / dpr)
                 .intersected(frame);
    if (target.isEmpty())
        return;

    const qreal scaleX = frame.width() / m_image.width();
    const qreal scaleY = frame.height() / m_image.height();
    const qreal deviceScale = std::min(scaleX, scaleY) * dpr;

    const QSize display(qRound(frame.width() * dpr), qRound(frame.height() * dpr));
    if (deviceScale < 1 && !display.isEmpty()
        && qint64(display.width()) * display.height() <= kMaxDisplayPixels) {
        if (m_display.size() != display)
            m_display = level(levelFor(deviceScale))
                            .scaled(display, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const qreal toDisplayX = display.width() / frame.width();
        const qreal toDisplayY = display.height() / frame.height();
        const QRectF sourceRect((target.left() - frame.left()) * toDisplayX,
            (target.top() - frame.top()) * toDisplayY, target.width() * toDisplayX,
            target.height() * toDisplayY);
        painter.drawImage(target, m_display, sourceRect);
        return;
    }

    const QImage &source = level(levelFor(deviceScale));
    const qreal reductionX = qreal(source.width()) / m_image.width();
    const qreal reductionY = qreal(source.height()) / m_image.height();
    const QRectF sourceRect((target.left() - frame.left()) / scaleX * reductionX,
        (target.top() - frame.top()) / scaleY * reductionY, target.width() / scaleX * reductionX,
        target.height() / scaleY * reductionY);

    // One source pixel per device pixel is a plain copy; anything else is filtered.
    const bool oneToOne
        = std::abs(scaleX * dpr - reductionX) < 1e-6 && std::abs(scaleY * dpr - reductionY) < 1e-6;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !oneToOne);
    painter.drawImage(target, source, sourceRect);
    painter.restore();
}
