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
constexpr int kDotHitHeight = 17;

constexpr int kButtonHeight = 24;
constexpr int kProminentPadding = 14;
constexpr int kProminentMinimumWidth = 72;
constexpr int kPlainPadding = 6;
constexpr qreal kButtonCornerRadius = 6;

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

QFont buttonFont()
{
    return Theme::systemFont(13);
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
    m_keyboardFocus = isKeyboardReason(event->reason());
    QAbstractButton::focusInEvent(event);
}

void OnboardingPageDot::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

OnboardingTextButton::OnboardingTextButton(Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_tint(Theme::Fixed::onboardingAccent())
{
    setFont(buttonFont());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnboardingTextButton::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

QSize OnboardingTextButton::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    if (m_look == Look::prominent)
        return QSize(std::max(kProminentMinimumWidth, int(std::ceil(textWidth)) + 2 * kProminentPadding),
            kButtonHeight);
    return QSize(int(std::ceil(textWidth)) + 2 * kPlainPadding, kButtonHeight);
}

QSize OnboardingTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void OnboardingTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QRectF box = rect();
    const QPainterPath shape
        = Shapes::continuousRoundedRect(box.adjusted(1.5, 0.5, -1.5, -0.5), kButtonCornerRadius);

    QColor textColor;
    if (m_look == Look::prominent) {
        QColor fill = m_tint;
        if (isDown())
            fill = fill.darker(118);
        painter.fillPath(shape, fill);
        textColor = Qt::white;
    } else {
        textColor = Theme::color(isDown() ? Theme::Color::label : Theme::Color::secondaryLabel, appearance);
    }
    if (m_keyboardFocus)
        paintFocusRing(painter, shape, m_tint);

    painter.setFont(font());
    painter.setPen(textColor);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void OnboardingTextButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = isKeyboardReason(event->reason());
    QAbstractButton::focusInEvent(event);
}

void OnboardingTextButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void OnboardingTextButton::changeEvent(QEvent *event)
{
    // A new label changes the width the button asks for.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}
