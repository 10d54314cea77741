#include "views/onboarding/DemoText.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Wide enough for any line of the demonstration when it is not wrapped.
constexpr qreal kUnwrapped = 1e6;

struct LaidOut
{
    std::shared_ptr<const QTextLayout> layout;
    QSizeF size;
};

QString layoutKey(const QString &text, const QFont &font, qreal width)
{
    return font.key() + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + text;
}

// The text drawn once in one colour at one resolution; later frames only copy it. The drawing is kept
// under what it shows, never under the layout's address: a layout dropped from its cache is freed, and
// the next one may be made at the same address.
QImage rendered(
    const QString &layoutKey, const QTextLayout &layout, QSizeF size, const QColor &color, qreal ratio)
{
    static QCache<QString, QImage> images(8 * 1024 * 1024);
    const QString key = QString::number(quint64(color.rgba64()), 16) + QLatin1Char('|')
        + QString::number(ratio) + QLatin1Char('|') + layoutKey;
    if (const QImage *found = images.object(key))
        return *found;
    const QSize pixels = (size * ratio).toSize() + QSize(2, 2);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        painter.setPen(color);
        layout.draw(&painter, QPointF(0, 0));
    }
    images.insert(key, new QImage(image), std::max<qsizetype>(image.sizeInBytes(), 1));
    return image;
}

LaidOut layOut(const QString &text, const QFont &font, qreal width)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(width < kUnwrapped ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    return { std::move(layout), QSizeF(std::ceil(widest), std::ceil(y)) };
}

LaidOut cached(const QString &key, const QString &text, const QFont &font, qreal width)
{
    // Painting happens on the main thread only; a few dozen texts cover every page in both languages.
    static QCache<QString, LaidOut> layouts(256);
    if (const LaidOut *found = layouts.object(key))
        return *found;
    LaidOut fresh = layOut(text, font, width);
    layouts.insert(key, new LaidOut(fresh));
    return fresh;
}

} // namespace

DemoText::DemoText(const QString &text, const QFont &font)
    : m_key(layoutKey(text, font, kUnwrapped))
{
    LaidOut laidOut = cached(m_key, text, font, kUnwrapped);
    m_layout = std::move(laidOut.layout);
    m_size = laidOut.size;
}

DemoText::DemoText(const QString &text, const QFont &font, qreal width)
    : m_key(layoutKey(text, font, std::max<qreal>(width, 1)))
{
    LaidOut laidOut = cached(m_key, text, font, std::max<qreal>(width, 1));
    m_layout = std::move(laidOut.layout);
    m_size = laidOut.size;
}

void DemoText::draw(QPainter &painter, QPointF topLeft, const QColor &color) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = rendered(m_key, *m_layout, m_size, color, ratio);
    // Text that is only moved keeps its glyphs on whole device pixels, as drawn text would.
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() <= QTransform::TxScale && qFuzzyCompare(toDevice.m11(), ratio)
        && qFuzzyCompare(toDevice.m22(), ratio)) {
        const QPointF device = toDevice.map(topLeft);
        topLeft = toDevice.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
    }
    painter.drawImage(topLeft, image);
}
