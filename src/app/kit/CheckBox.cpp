/*
 * Measures and paints a check box by hand, while QAbstractButton keeps the checked state and
 * handles the toggling. sizeHint and paintEvent lay out the box and title from the same constants
 * and font, so a change to the spacing in one has to be matched in the other. The box comes from
 * boxRect, which the fill, the rim, the focus ring and the title's position all build on.
 */
#include "kit/CheckBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "kit/Shapes.h"
#include "kit/Theme.h"

namespace {
constexpr qreal boxSide = 12;
constexpr qreal boxRadius = 3;
constexpr int titleSpacing = 6;
constexpr int focusMargin = 2; // room for the focus ring around the box
constexpr qreal smallControlFontSize = 11;
} // namespace

CheckBox::CheckBox(QWidget *parent)
    : QAbstractButton(parent)
{
    // Without this a click would be reported but the state would not change. Tab focus alone means
    // that a mouse click does not take the focus away from another widget.
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(Theme::systemFont(smallControlFontSize));
}

QSize CheckBox::sizeHint() const
{
    // With a title 50 pixels wide the hint is 16 + 6 + 50 = 72.
    const QFontMetrics metrics(font());
    const int box = int(boxSide) + 2 * focusMargin;
    const int titleWidth = text().isEmpty() ? 0 : titleSpacing + metrics.horizontalAdvance(text());
    return { box + titleWidth, std::max(box, metrics.height()) };
}

QRectF CheckBox::boxRect() const
{
    return { focusMargin, (height() - boxSide) / 2, boxSide, boxSide };
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    // A press on the title counts as much as one on the box.
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const bool dark = appearance == Theme::Appearance::dark;
    const QRectF box = boxRect();
    const QPainterPath shape = Shapes::continuousRoundedRect(box, boxRadius);
    // Fades the box, its rim and the check mark; the title takes a paler label colour instead.
    const qreal enabled = isEnabled() ? 1.0 : 0.5;

    if (isChecked()) {
        QColor fill = Theme::color(Theme::Color::controlAccent, appearance);
        if (isDown())
            fill = fill.darker(115);
        painter.fillPath(shape, Theme::withOpacity(fill, enabled));
        QPainterPath check;
        // The points are fractions of the side, so the mark scales with the box. In a widget 16
        // high the box starts at (2, 2) and the mark runs through about (5.1, 8.4), (7.2, 10.4)
        // and (11, 5.7).
        check.moveTo(box.left() + 0.26 * boxSide, box.top() + 0.53 * boxSide);
        check.lineTo(box.left() + 0.43 * boxSide, box.top() + 0.70 * boxSide);
        check.lineTo(box.left() + 0.75 * boxSide, box.top() + 0.31 * boxSide);
        painter.setPen(
            QPen(Theme::withOpacity(Qt::white, enabled), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    } else {
        // A white well with a grey rim in light; a lighter well with a brighter rim in dark, so the
        // box stands out from the dark panel.
        QColor well = dark ? QColor(255, 255, 255, isDown() ? 64 : 38)
                           : (isDown() ? QColor(228, 228, 228) : Qt::white);
        QColor rim = dark ? QColor(255, 255, 255, 90) : QColor(0, 0, 0, 70);
        painter.fillPath(shape, Theme::withOpacity(well, enabled));
        painter.setPen(QPen(Theme::withOpacity(rim, enabled), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Shapes::innerStrokePath(box, boxRadius, 1));
    }

    // The window attribute is set when the focus was moved by keyboard, so the ring stays hidden
    // otherwise.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(
            QPen(Theme::withOpacity(Theme::color(Theme::Color::controlAccent, appearance), 0.5), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Shapes::continuousRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), boxRadius + 1.5));
    }

    if (!text().isEmpty()) {
        // Takes what sizeHint reserved: the box ends at 14, the title starts at 14 + 2 + 6 = 22,
        // and at a width of 72 it has the full 50 pixels. In a narrower widget the text is elided.
        const QRect title(int(box.right()) + focusMargin + titleSpacing, 0,
            width() - int(box.right()) - focusMargin - titleSpacing, height());
        painter.setPen(
            Theme::color(isEnabled() ? Theme::Color::label : Theme::Color::tertiaryLabel, appearance));
        painter.setFont(font());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(text(), Qt::ElideRight, title.width()));
    }
}
