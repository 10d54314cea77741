/*
 * Draws soft shadows under rounded rectangles and images, rendering each distinct one once and
 * copying it afterwards. Both paint functions build a text key from what shapes the shadow and
 * pass lookUp a renderer that runs only on a miss. Position and offset stay out of the key and are
 * added when drawing, so a moving shape reuses its image.
 */
#include "views/onboarding/StageShadows.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <functional>

#include "kit/Materials.h"
#include "kit/Shapes.h"

namespace StageShadows {
namespace {

struct Cached
{
    QImage image;
    QPointF origin; // the image's top-left corner relative to the shape's
};

QCache<QString, Cached> &cache()
{
    // Painting happens on the main thread only.
    static QCache<QString, Cached> shadows(16 * 1024 * 1024);
    return shadows;
}

// The result belongs to the cache and holds only until a later insert evicts it, so draw it at
// once. An image costing more than the whole cache is deleted by insert; null comes back and no
// shadow is drawn.
const Cached *lookUp(const QString &key, const std::function<QImage(QPointF *)> &render)
{
    if (const Cached *found = cache().object(key))
        return found;
    auto entry = std::make_unique<Cached>();
    entry->image = render(&entry->origin);
    const qsizetype cost = std::max<qsizetype>(entry->image.sizeInBytes(), 1);
    Cached *kept = entry.get();
    return cache().insert(key, entry.release(), cost) ? kept : nullptr;
}

QString colorKey(const QColor &color)
{
    // The 64-bit value includes alpha, so colours that differ only in opacity get separate
    // entries.
    return QString::number(quint64(color.rgba64()), 16);
}

} // namespace

void paint(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QColor &color, qreal radius,
    QPointF offset)
{
    if (rect.isEmpty() || color.alpha() == 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("rect|%1|%2|%3|%4|%5|%6")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(cornerRadius)
                            .arg(colorKey(color))
                            .arg(radius)
                            .arg(ratio);
    const Cached *cached = lookUp(key, [&](QPointF *origin) {
        return Shadows::render(
            Shapes::continuousRoundedRect(QRectF(QPointF(0, 0), rect.size()), cornerRadius), color, radius,
            ratio, origin);
    });
    if (cached)
        painter.drawImage(rect.topLeft() + cached->origin + offset, cached->image);
}

void paint(QPainter &painter, const QImage &image, QPointF topLeft, const QColor &color, qreal radius,
    QPointF offset)
{
    if (image.isNull() || color.alpha() == 0)
        return;
    // QImage gives altered pixels a new cacheKey, so an edited image misses its old shadow.
    const QString key
        = QStringLiteral("image|%1|%2|%3").arg(image.cacheKey()).arg(colorKey(color)).arg(radius);
    const Cached *cached
        = lookUp(key, [&](QPointF *origin) { return Shadows::render(image, color, radius, origin); });
    if (cached)
        painter.drawImage(topLeft + cached->origin + offset, cached->image);
}

} // namespace StageShadows
