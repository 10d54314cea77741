#include "kit/Backdrop.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace {

// The blur: the backdrop shrunk to a sixth and smoothly enlarged again, twice over.
constexpr int kShrink = 6;

} // namespace

namespace Backdrop {

void paint(QPainter &painter, const QWidget *panel, QWidget *behind, const QPainterPath &shape,
    Materials::Material material)
{
    const Theme::Appearance appearance = Theme::appearanceOf(panel);
    if (behind && behind->isVisible() && !panel->size().isEmpty()) {
        const QRect area(behind->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))), panel->size());
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        behind->render(
            &image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        for (int pass = 0; pass < 2; ++pass) {
            const QSize small(std::max(1, image.width() / kShrink), std::max(1, image.height() / kShrink));
            image = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(shape, Qt::IntersectClip);
        painter.drawImage(QPoint(0, 0), image);
        painter.restore();
    }
    Materials::paint(painter, shape, material, appearance);
    // A hairline edge keeps the panel apart from a backdrop of its own tone (dark on dark).
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(shape, QPen(Theme::color(Theme::Color::separator, appearance), 1));
    painter.restore();
}

} // namespace Backdrop
