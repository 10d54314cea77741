/*
 * Paints the icon back to front, first the tile, then the card, then what lies on it, and gathers
 * several sizes into one QIcon. Below 40 pixels a simpler layout with larger shapes takes over.
 */
#include "shell/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "kit/Shapes.h"

namespace AppIcon {

QImage image(int pixelSize)
{
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the margin around the tile is never painted, so
    // it has to be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a grid of 1024 units; the tile leaves the usual margin around it.
    const qreal unit = pixelSize / 1024.0;
    painter.scale(unit, unit);
    const bool small = pixelSize < 40;

    const QRectF tile = small ? QRectF(40, 40, 944, 944) : QRectF(100, 100, 824, 824);
    QLinearGradient blue(tile.topLeft(), tile.bottomLeft());
    blue.setColorAt(0, QColor(56, 120, 246));
    blue.setColorAt(1, QColor(30, 64, 175));
    painter.fillPath(Shapes::continuousRoundedRect(tile, tile.width() * 0.225), blue);

    const QRectF card = small ? QRectF(190, 250, 644, 524) : QRectF(238, 288, 548, 448);
    if (!small) {
        // Painted before the card and 14 units lower, so that mostly a strip under the card's
        // bottom edge stays in sight.
        QPainterPath shadow = Shapes::continuousRoundedRect(card.translated(0, 14), 44);
        painter.fillPath(shadow, QColor(0, 0, 0, 60));
    }
    painter.fillPath(Shapes::continuousRoundedRect(card, small ? 70 : 44), QColor(250, 250, 252));

    const QColor text(178, 184, 196);
    const QColor mask(22, 22, 24);
    const qreal left = card.left() + (small ? 90 : 64);
    // The pill is centred: it runs from 280 to 744 in a card from 190 to 834, 90 units free on
    // each side.
    if (small) {
        // At the smallest sizes only the mask reads.
        painter.fillPath(
            Shapes::capsule(QRectF(left, card.center().y() - 80, card.width() - 180, 160)), mask);
        return image;
    }
    const qreal lineHeight = 44;
    const struct
    {
        qreal y;
        qreal width;
        bool masked;
    } lines[] = { { 350, 300, false }, { 440, 420, true }, { 530, 360, false }, { 620, 250, false } };
    for (const auto &line : lines) {
        // The masked bar grows from 440–484 to 424–500, which still leaves 30 units to the lines
        // above and below.
        const QRectF bar(left, line.y, line.width, lineHeight);
        if (line.masked)
            painter.fillPath(Shapes::capsule(bar.adjusted(-14, -16, 14, 16)), mask);
        else
            painter.fillPath(Shapes::capsule(bar), text);
    }
    return image;
}

QIcon icon()
{
    QIcon icon;
    // Each size is painted on its own, not scaled down from a larger one, so 16, 24 and 32 get the
    // simple layout.
    for (const int size : { 16, 24, 32, 48, 64, 128, 256, 512 })
        icon.addPixmap(QPixmap::fromImage(image(size)));
    return icon;
}

} // namespace AppIcon
