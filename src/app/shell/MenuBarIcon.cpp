/*
 * Paints black shapes on transparent 36 by 36 pixel images and wraps such an image as a mask icon,
 * whose colour the platform may replace.
 */
#include "shell/MenuBarIcon.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/Symbols.h"

namespace LarkpinMenuBarIcon {

namespace {
constexpr int squarePoints = 18;
constexpr int pixelsPerPoint = 2;
} // namespace

QImage templateImage()
{
    QImage image(
        squarePoints * pixelsPerPoint, squarePoints * pixelsPerPoint, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that coordinates below are points: 18 points cover 36
    // pixels.
    image.setDevicePixelRatio(pixelsPerPoint);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!painter.isActive())
        return image;
    painter.setRenderHint(QPainter::Antialiasing);
    // Measured from the top-left corner, in points.
    QPainterPath pill;
    pill.setFillRule(Qt::WindingFill);
    // Centred on 9, 9: 2.1 + 13.8 / 2 and 6.35 + 5.3 / 2. The radius is half the height, which
    // makes both ends full semicircles.
    pill.addRoundedRect(QRectF(2.1, 6.35, 13.8, 5.3), 2.65, 2.65);
    painter.fillPath(pill, Qt::black);
    return image;
}

QImage successImage()
{
    QImage image(
        squarePoints * pixelsPerPoint, squarePoints * pixelsPerPoint, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelsPerPoint);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!painter.isActive())
        return image;
    // The symbol at the size a status item gives its image.
    Symbols::paint(painter, QRectF(0, 0, squarePoints, squarePoints), Symbols::Symbol::checkmarkCircleFill,
        15, QFont::Normal, Qt::black);
    return image;
}

QIcon templateIcon(const QImage &image)
{
    QIcon icon(QPixmap::fromImage(image));
    icon.setIsMask(true);
    return icon;
}

} // namespace LarkpinMenuBarIcon
