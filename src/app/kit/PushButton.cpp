/*
 * Sizes and paints a push button from its text, palette colours and state, without asking the
 * platform style to draw. sizeHint adds a margin around the face and paintEvent takes the same
 * margin off again, so the focus ring has room inside the widget. The focus handlers record
 * whether Tab brought the focus. paintEvent reads that flag along with the look, the tint and the
 * pressed and enabled states.
 */
#include "kit/PushButton.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "kit/Materials.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"

namespace {

// A regular-size push button: the text with this much room beside and above it.
constexpr qreal kHorizontalPadding = 14;
constexpr qreal kVerticalPadding = 5;
constexpr qreal kMinimumHeight = 26;
constexpr qreal kCornerRadius = 6;
// Room around the button's face for its focus ring.
constexpr qreal kRingRoom = 3;
constexpr qreal kRingWidth = 2.5;
constexpr qreal kPressedDarkening = 0.18;
constexpr qreal kDisabledOpacity = 0.4;

// Moves the red, green and blue of `color` towards `with` and keeps its alpha. Amount 0 gives
// `color` back; a full channel mixed with black by 0.18 comes out at 0.82.
QColor mixed(const QColor &color, const QColor &with, qreal amount)
{
    return QColor::fromRgbF(float(color.redF() + (with.redF() - color.redF()) * amount),
        float(color.greenF() + (with.greenF() - color.greenF()) * amount),
        float(color.blueF() + (with.blueF() - color.blueF()) * amount), color.alphaF());
}

} // namespace

PushButton::PushButton(Look look, QWidget *parent)
    : QPushButton(parent)
    , m_look(look)
{
    setFont(Theme::font(Theme::TextStyle::body));
    // In a dialog, push buttons are auto-default from the start and would answer Enter when
    // focused.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PushButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding + 2 * kRingRoom;
    // A short font still gets the 26-pixel face, which makes the widget 32 high with ring room
    // above and below.
    const qreal height = std::max(kMinimumHeight, metrics.height() + 2 * kVerticalPadding) + 2 * kRingRoom;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void PushButton::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void PushButton::focusInEvent(QFocusEvent *event)
{
    // Focus from a click, from code or from the window becoming active again clears the flag, so
    // no ring is drawn then.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
    update();
}

void PushButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QPushButton::focusOutEvent(event);
    update();
}

void PushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QColor accent = m_tint.isValid() ? m_tint : Theme::color(Theme::Color::controlAccent, appearance);
    const QRectF face = QRectF(rect()).adjusted(kRingRoom, kRingRoom, -kRingRoom, -kRingRoom);
    const QPainterPath shape = Shapes::continuousRoundedRect(face, kCornerRadius);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);

    QColor textColor;
    if (m_look == Look::prominent) {
        const QColor fill = isDown() ? mixed(accent, Qt::black, kPressedDarkening) : accent;
        painter.fillPath(shape, fill);
        textColor = Qt::white;
    } else {
        // The shadow goes down first so that the face covers its inner part.
        Shadows::paint(painter, shape, Theme::withOpacity(Qt::black, 0.12), 1.5, QPointF(0, 0.5));
        QColor fill = Theme::color(Theme::Color::controlBackground, appearance);
        if (appearance == Theme::Appearance::dark)
            fill = mixed(fill, Qt::white, 0.16);
        if (isDown())
            fill = mixed(fill, Theme::color(Theme::Color::label, appearance), 0.12);
        painter.fillPath(shape, fill);
        painter.strokePath(Shapes::innerStrokePath(face, kCornerRadius, 1),
            QPen(Theme::color(Theme::Color::separator, appearance), 1));
        textColor = Theme::color(Theme::Color::label, appearance);
    }
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, text());

    if (hasFocus() && m_keyboardFocus) {
        painter.setOpacity(1);
        // The ring's centre line lies 3 - 1.25 = 1.75 outside the face, so its outer edge ends
        // exactly at the widget's edge.
        const qreal grow = kRingRoom - kRingWidth / 2;
        painter.strokePath(
            Shapes::continuousRoundedRect(face.adjusted(-grow, -grow, grow, grow), kCornerRadius + grow),
            QPen(Theme::withOpacity(accent, 0.55), kRingWidth));
    }
}
