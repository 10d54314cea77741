/*
 * Turns a frame's amounts into pixels for a chat line, a message bubble, a finding chip and the
 * pointer. The three text pieces measure themselves with the same font and padding in size() as in
 * paint(), because the stage painter stacks them by size() and a mismatch would make neighbours
 * overlap or drift apart. Each of their paint() methods moves the origin to the given corner,
 * draws in local coordinates and restores the painter. The pointer keeps the only state held here,
 * a cache of rendered images.
 */
#include "views/onboarding/DemoWidgets.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "views/onboarding/StageShadows.h"
#include "kit/Shapes.h"
#include "kit/Symbols.h"
#include "views/onboarding/ClippedLayer.h"
#include "views/onboarding/DemoText.h"

namespace {

QFont lineFont(DemoLine::Style style)
{
    return style == DemoLine::Style::mono
        ? Theme::systemFont(12, QFont::Medium, Theme::FontDesign::monospaced)
        : Theme::systemFont(11, QFont::DemiBold);
}

QFont bubbleFont(bool mono)
{
    return Theme::systemFont(
        11, QFont::Medium, mono ? Theme::FontDesign::monospaced : Theme::FontDesign::standard);
}

QFont chipFont()
{
    return Theme::systemFont(10, QFont::Medium);
}

// A transform that scales by (sx, sy) about `anchor`.
QTransform scaledAbout(QPointF anchor, qreal sx, qreal sy)
{
    // QTransform products apply from left to right: the anchor moves to the origin, the scale acts
    // there, then the anchor moves back. With anchor (0, 10) and sx 0.5, a point at x = 40 lands
    // on 20 while the anchor itself stays put.
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * QTransform::fromScale(sx, sy)
        * QTransform::fromTranslate(anchor.x(), anchor.y());
}

// Paddings count for one side, so sizes add them twice: a line is 10 wider and 4 higher than its
// text.
constexpr QSizeF kLinePadding(5, 2);
constexpr QSizeF kBubblePadding(9, 5);
constexpr QSizeF kChipPadding(6, 4);
constexpr qreal kPointerPointSize = 16;

} // namespace

namespace DemoWidgets {
QColor demoBlue()
{
    return Theme::Fixed::onboardingAccent();
}
} // namespace DemoWidgets

QSizeF DemoLine::size() const
{
    return DemoText(text, lineFont(style)).size() + 2 * kLinePadding;
}

void DemoLine::paint(QPainter &painter, QPointF topLeft) const
{
    const DemoText line(text, lineFont(style));
    const QRectF frame(QPointF(0, 0), line.size() + 2 * kLinePadding);
    const QPointF leading(0, frame.height() / 2);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);

    // This inner save confines the press scale to the line and its bar; the ripple ring below
    // starts again from the unpressed frame.
    painter.save();
    const qreal pressScale = 1 - 0.06 * press;
    painter.setTransform(scaledAbout(leading, pressScale, pressScale), true);
    const QPainterPath clip = Shapes::continuousRoundedRect(frame, 4);
    const auto drawLine = [&](QPainter &on) {
        if (highlight > 0)
            on.fillPath(clip, Theme::withOpacity(DemoWidgets::demoBlue(), 0.16 * highlight));
        line.draw(on, QPointF(kLinePadding.width(), kLinePadding.height()), Theme::Fixed::demoLineText());
        if (cover > 0) {
            // The overshoot of the cover curve also makes the bar briefly taller; the clip cuts what
            // passes the line's rounded shape.
            const QTransform grow = scaledAbout(leading, cover, 1 + 0.1 * std::max(cover - 1, 0.0));
            // Scaling about the middle of the left edge makes the bar grow rightwards: cover 0.5
            // hides the left half at full height, and 1.1 gives 1.1 times the width and 1.01 times
            // the height.
            on.fillPath(grow.map(clip), Theme::Fixed::coverBar());
        }
    };
    // A full bar is the line's own shape; only a growing or overshooting one needs the clip.
    if (cover > 0 && cover != 1)
        ClippedLayer::paint(painter, frame, clip, drawLine);
    else
        drawLine(painter);
    painter.restore();

    // The stage painter's rowsReachTheEdge() repeats this threshold, the growth and the pen width,
    // and paintChatShot() the threshold, to decide on clipping and caching; change them together.
    // At ripple 0.5 the ring is 1.35 times the line's size at half opacity.
    if (ripple > 0.02) {
        const qreal growth = 1 + 0.7 * ripple;
        painter.setTransform(scaledAbout(frame.center(), growth, growth), true);
        painter.setOpacity(painter.opacity() * (1 - ripple));
        painter.setPen(QPen(Theme::withOpacity(DemoWidgets::demoBlue(), 0.7), 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Shapes::continuousRoundedRect(frame, 6));
    }
    painter.restore();
}

QSizeF ChatBubble::size() const
{
    return DemoText(text, bubbleFont(mono)).size() + 2 * kBubblePadding;
}

void ChatBubble::paint(QPainter &painter, QPointF topLeft) const
{
    const DemoText line(text, bubbleFont(mono));
    const QRectF frame(QPointF(0, 0), line.size() + 2 * kBubblePadding);
    const QPainterPath clip = Shapes::continuousRoundedRect(frame, 12);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    // Painted outside drawBubble, since the layer's clip to the bubble's shape would cut the
    // shadow off.
    StageShadows::paint(painter, frame, 12, QColor(0, 0, 0, qRound(0.04 * 255)), 1, QPointF(0, 1));
    const auto drawBubble = [&](QPainter &on) {
        on.fillPath(clip, Qt::white);
        line.draw(
            on, QPointF(kBubblePadding.width(), kBubblePadding.height()), Theme::Fixed::chatBubbleText());
        if (cover > 0) {
            const QPainterPath bar = Shapes::continuousRoundedRect(frame.adjusted(3, 3, -3, -3), 10);
            // The scale is anchored on the bubble's edge, not the bar's. In a bubble 100 wide, the
            // bar from 3 to 97 spans 1.5 to 48.5 at cover 0.5, and 3.3 to 106.7 at 1.1, where the
            // clip is needed.
            on.fillPath(
                scaledAbout(QPointF(0, frame.height() / 2), cover, 1).map(bar), Theme::Fixed::coverBar());
        }
    };
    // The full bar lies inside the bubble's margin; only a growing or overshooting one needs the clip.
    if (cover > 0 && cover != 1)
        ClippedLayer::paint(painter, frame, clip, drawBubble);
    else
        drawBubble(painter);
    painter.restore();
}

QSizeF SideChip::size(qreal width) const
{
    const DemoText label(title, chipFont(), width - 2 * kChipPadding.width());
    return QSizeF(width, label.size().height() + 2 * kChipPadding.height());
}

void SideChip::paint(QPainter &painter, QPointF topLeft, qreal width, Theme::Appearance appearance) const
{
    // Only the upper end needs a cap, as zero and below draw nothing. At 0.25 the chip sits 6 to
    // the right at a quarter of the opacity; size() ignores `appear`, so the chips below don't
    // move as it slides in.
    const qreal m = std::min(appear, 1.0);
    if (m <= 0)
        return;
    const DemoText label(title, chipFont(), width - 2 * kChipPadding.width());
    const QRectF frame(0, 0, width, label.size().height() + 2 * kChipPadding.height());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft + QPointF(8 * (1 - m), 0));
    painter.setOpacity(painter.opacity() * m);
    painter.fillPath(Shapes::continuousRoundedRect(frame, 4),
        Theme::withOpacity(Theme::color(Theme::Color::label, appearance), 0.06));
    label.draw(painter, QPointF(kChipPadding.width(), kChipPadding.height()),
        Theme::color(Theme::Color::secondaryLabel, appearance));
    painter.restore();
}

QSizeF PointerCursor::size()
{
    return Symbols::imageSize(Symbols::Symbol::cursorarrow, kPointerPointSize);
}

void PointerCursor::paint(QPainter &painter, QPointF topLeft, Theme::Appearance appearance)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The arrow is drawn on every frame; its images and their shadow are made once per look.
    struct Images
    {
        QImage glyph;
        QImage halo;
    };
    // Entries stay for the life of the process, one per pair of appearance and pixel ratio.
    // Anything else that comes to affect the images must join the key, or a stale arrow would be
    // drawn.
    static QHash<QString, Images> cache;
    const QString key = QStringLiteral("%1:%2").arg(int(appearance)).arg(ratio);
    auto found = cache.find(key);
    if (found == cache.end()) {
        Images images;
        images.glyph = Symbols::image(Symbols::Symbol::cursorarrow, kPointerPointSize, QFont::Bold,
            Theme::color(Theme::Color::label, appearance), ratio);
        images.halo = Symbols::image(Symbols::Symbol::cursorarrow, kPointerPointSize, QFont::Bold,
            Theme::withOpacity(Qt::white, 0.9), ratio);
        found = cache.insert(key, images);
    }
    // Two shadows: a white one right under the arrow, then a soft dark one under both.
    StageShadows::paint(painter, found->halo, topLeft, QColor(0, 0, 0, qRound(0.28 * 255)), 2, QPointF(0, 1));
    painter.drawImage(topLeft, found->halo);
    painter.drawImage(topLeft, found->glyph);
}
