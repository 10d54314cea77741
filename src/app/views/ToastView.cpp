/*
 * Floats a message over the bottom of its parent and animates it in and out. One number,
 * m_presence, drives the motion: setShown() starts an animation towards 0 or 1, each step stores
 * the value, and paintEvent() turns it into offset and opacity. The geometry comes from fitted()
 * through boxRect() to place(), which runs again when the message or the parent's size changes.
 * The parent must not be null, since both the constructor and the measuring use it.
 */
#include "views/ToastView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "kit/Easing.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"

namespace {

QFont toastFont()
{
    return Theme::font(Theme::TextStyle::subheadline, QFont::DemiBold);
}

} // namespace

ToastView::ToastView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_motion.setDuration(Easing::Duration::standardMs);
    m_motion.setEasingCurve(Easing::easeInOut());
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_presence = value.toReal();
        // Hides the widget once the leaving animation reaches 0.
        setVisible(m_presence > 0);
        update();
    });
    parent->installEventFilter(this);
    hide();
    place();
}

void ToastView::setShown(bool shown, const QString &message)
{
    // When hiding, the message argument is ignored, so the old text stays in the box while it
    // slides out.
    if (shown) {
        m_message = message;
        setAccessibleName(message);
        place();
    }
    // A new message for a toast already shown replaces the text without playing the entrance
    // again.
    if (shown == m_shown) {
        update();
        return;
    }
    m_shown = shown;
    m_motion.stop();
    // Starting from the current presence lets a toast turn back midway: hidden at 0.4, it runs
    // from 0.4 to 0.
    m_motion.setStartValue(m_presence);
    m_motion.setEndValue(shown ? 1.0 : 0.0);
    if (shown) {
        show();
        raise();
    }
    m_motion.start();
}

void ToastView::finishAnimation()
{
    // Stopping leaves the value where it was, so the end state is written by hand.
    m_motion.stop();
    m_presence = m_shown ? 1.0 : 0.0;
    setVisible(m_shown);
    update();
}

ToastView::Fitted ToastView::fitted() const
{
    // Measured unrounded and rounded up, so a text that fits is never cut for a fraction of a pixel.
    const QFontMetricsF metrics(toastFont(), this);
    const QMargins padding = Theme::Metrics::toastPadding;
    // With content 500 wide and, say, 16 of padding on each side, the text may take 500 - 48 - 32
    // = 420. Very narrow content gives 0, not a negative width.
    const int cap = std::max(0, parentWidget()->width() - 48 - padding.left() - padding.right());
    const qreal whole = metrics.horizontalAdvance(m_message);
    if (std::ceil(whole) <= cap)
        return { m_message, int(std::ceil(whole)) };
    const QString cut = metrics.elidedText(m_message, Qt::ElideMiddle, cap);
    return { cut, std::min(cap, int(std::ceil(metrics.horizontalAdvance(cut)))) };
}

QString ToastView::shownText() const
{
    return fitted().text;
}

QRect ToastView::boxRect() const
{
    const QFontMetricsF metrics(toastFont(), this);
    const QMargins padding = Theme::Metrics::toastPadding;
    const QWidget *content = parentWidget();
    const QSize box(fitted().width + padding.left() + padding.right(),
        int(std::ceil(metrics.height())) + padding.top() + padding.bottom());
    return QRect(QPoint((content->width() - box.width()) / 2,
                     content->height() - int(Theme::Metrics::toastBottomSpace) - box.height()),
        box);
}

void ToastView::place()
{
    // The widget spans from the box's top to the bottom of the content, so the box can slide out of it.
    const QRect box = boxRect();
    setGeometry(box.left(), box.top(), box.width(), parentWidget()->height() - box.top());
}

bool ToastView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // False lets the parent handle its own resize as usual.
    return false;
}

void ToastView::paintEvent(QPaintEvent *)
{
    if (m_presence <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_presence);
    // Slides from below the lower edge to its place.
    const qreal travel = height();
    // For a widget 60 high, presence 0.25 puts the box 45 down; at 0 it lies wholly below the
    // widget.
    const QRectF box(0, (1 - m_presence) * travel, width(), boxRect().height());
    painter.fillPath(Shapes::continuousRoundedRect(box, Theme::Metrics::toastCornerRadius),
        Theme::Fixed::toastBackground());
    painter.setFont(toastFont());
    painter.setPen(Theme::Fixed::toastText());
    const QMargins padding = Theme::Metrics::toastPadding;
    const QRectF text = box.adjusted(padding.left(), padding.top(), -padding.right(), -padding.bottom());
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, fitted().text);
}
