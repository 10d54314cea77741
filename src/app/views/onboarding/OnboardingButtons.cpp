/*
 * Both buttons paint themselves and ask the theme for colours at every paint instead of storing
 * them, so a repaint is enough after a change of appearance. The focus handlers turn the reason of
 * each focus change into a flag, and paintEvent reads that flag to decide on the ring. The size
 * hints act as the real sizes, since the fixed size policies keep layouts from stretching or
 * shrinking the buttons, so whatever changes a hint has to announce it to the layout.
 */
#include "views/onboarding/OnboardingButtons.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "kit/Shapes.h"
#include "kit/Theme.h"

namespace {

constexpr qreal kDotHeight = 7;
constexpr qreal kCurrentDotWidth = 18;
// Leaves (17 - 7) / 2 = 5 clickable points above and below the capsule.
constexpr int kDotHitHeight = 17;

constexpr int kPlainHeight = 24;
constexpr int kPlainPadding = 6;
constexpr qreal kPlainCornerRadius = 6;

// Focus set by a click or by code, such as with Qt::OtherFocusReason, does not count as coming
// from the keyboard.
bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
}

void paintFocusRing(QPainter &painter, const QPainterPath &shape, const QColor &accent)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(accent, 0.55), 3));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace

OnboardingPageDot::OnboardingPageDot(int index, QWidget *parent)
    : QAbstractButton(parent)
    , m_index(index)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnboardingPageDot::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    // The hint goes from 7 to 18 wide or back, so the layout has to ask for it again; a dot left 7
    // wide would cut off its 18-wide capsule.
    updateGeometry();
    update();
}

QSize OnboardingPageDot::sizeHint() const
{
    return QSize(int(m_current ? kCurrentDotWidth : kDotHeight), kDotHitHeight);
}

QRectF OnboardingPageDot::capsuleRect() const
{
    const qreal width = m_current ? kCurrentDotWidth : kDotHeight;
    return QRectF((this->width() - width) / 2, (height() - kDotHeight) / 2, width, kDotHeight);
}

void OnboardingPageDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QColor primary = Theme::color(Theme::Color::label, appearance);
    const QPainterPath capsule = Shapes::capsule(capsuleRect());
    painter.fillPath(capsule, m_current ? primary : Theme::withOpacity(primary, 0.22));
    if (m_keyboardFocus)
        paintFocusRing(
            painter, Shapes::capsule(capsuleRect().adjusted(-2, -2, 2, 2)), Theme::Fixed::onboardingAccent());
}

void OnboardingPageDot::focusInEvent(QFocusEvent *event)
{
    // The base handler asks for a repaint, which then finds the flag already set.
    m_keyboardFocus = isKeyboardReason(event->reason());
    QAbstractButton::focusInEvent(event);
}

void OnboardingPageDot::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

OnboardingPlainButton::OnboardingPlainButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(Theme::font(Theme::TextStyle::body));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OnboardingPlainButton::sizeHint() const
{
    // Rounded up so that the text fits: an advance of 30.2 gives 31 + 2 * 6 = 43.
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return QSize(int(std::ceil(textWidth)) + 2 * kPlainPadding, kPlainHeight);
}

QSize OnboardingPlainButton::minimumSizeHint() const
{
    return sizeHint();
}

void OnboardingPlainButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    // The inset of 1.5 is half the ring's pen width of 3, so the whole stroke stays inside the
    // widget.
    if (m_keyboardFocus)
        paintFocusRing(painter,
            Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kPlainCornerRadius),
            Theme::color(Theme::Color::controlAccent, appearance));
    painter.setFont(font());
    painter.setPen(Theme::color(isDown() ? Theme::Color::label : Theme::Color::secondaryLabel, appearance));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void OnboardingPlainButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = isKeyboardReason(event->reason());
    QAbstractButton::focusInEvent(event);
}

void OnboardingPlainButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
