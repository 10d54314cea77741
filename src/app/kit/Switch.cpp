/*
 * Draws a sliding switch and keeps its knob in step with the checked state. Both ways of changing
 * that state, from code and by the user, end in moveKnob, which either sets the position at once
 * or starts the animation. The animation writes each step to m_position and asks for a repaint,
 * and paintEvent derives the knob's place and the track's colour from that one number.
 */
#include "kit/Switch.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/Easing.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"

namespace {
constexpr QSizeF trackSize { 32, 18 };
constexpr qreal knobInset = 1.5;
constexpr int motionMs = 160;
} // namespace

Switch::Switch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // Clicking does not take the focus, so a mouse user does not bring up the focus ring.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_motion.setDuration(motionMs);
    m_motion.setEasingCurve(Easing::easeInOut());
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

QSize Switch::sizeHint() const
{
    // Room for the focus ring around the track.
    return (trackSize + QSizeF(4, 4)).toSize();
}

bool Switch::hitButton(const QPoint &pos) const
{
    // The margin around the track counts as part of the switch too.
    return rect().contains(pos);
}

void Switch::checkStateSet()
{
    // Set from the model (not by the user): the knob jumps, unless the window is showing it.
    moveKnob(isVisible());
}

void Switch::nextCheckState()
{
    // Qt does not call checkStateSet for a change made inside nextCheckState, so the knob has to
    // be moved here.
    QAbstractButton::nextCheckState();
    moveKnob(true);
}

void Switch::moveKnob(bool animated)
{
    const qreal target = isChecked() ? 1.0 : 0.0;
    // A slide still running would go on overwriting the position.
    m_motion.stop();
    // qFuzzyCompare is unreliable when a value is zero, so both sides are shifted by one.
    if (!animated || qFuzzyCompare(m_position + 1, target + 1)) {
        m_position = target;
        update();
        return;
    }
    // Starting from the current position lets a switch toggled in mid-slide turn back without a
    // jump.
    m_motion.setStartValue(m_position);
    m_motion.setEndValue(target);
    m_motion.start();
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QRectF track(
        QPointF((width() - trackSize.width()) / 2, (height() - trackSize.height()) / 2), trackSize);
    const QPainterPath trackPath = Shapes::capsule(track);

    QColor off = appearance == Theme::Appearance::dark ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 28);
    QColor on = Theme::color(Theme::Color::controlAccent, appearance);
    // Alpha is blended as well, because the off colour is a translucent white or black.
    QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * m_position,
        off.greenF() + (on.greenF() - off.greenF()) * m_position,
        off.blueF() + (on.blueF() - off.blueF()) * m_position,
        off.alphaF() + (on.alphaF() - off.alphaF()) * m_position);
    if (!isEnabled())
        fill = Theme::withOpacity(fill, 0.5);
    painter.fillPath(trackPath, fill);

    if (hasFocus()) {
        QPen ring(Theme::withOpacity(Theme::color(Theme::Color::controlAccent, appearance), 0.5), 3);
        painter.setPen(ring);
        painter.drawPath(Shapes::capsule(track.adjusted(-1, -1, 1, 1)));
        painter.setPen(Qt::NoPen);
    }

    const qreal knobDiameter = track.height() - 2 * knobInset;
    // The knob is 18 - 3 = 15 wide and travels 32 - 3 - 15 = 14, which leaves 1.5 free at either
    // end.
    const qreal travel = track.width() - 2 * knobInset - knobDiameter;
    const QRectF knob(
        track.left() + knobInset + travel * m_position, track.top() + knobInset, knobDiameter, knobDiameter);
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.setBrush(isEnabled() ? QColor(255, 255, 255) : QColor(245, 245, 245));
    painter.drawEllipse(knob);
}
