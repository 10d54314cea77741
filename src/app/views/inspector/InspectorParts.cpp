/*
 * Paints the small widgets of the inspector column by hand, taking colours from the theme at each
 * paint so that a repaint is enough to follow an appearance change. Each size hint is computed
 * from the same font or symbol size that the paint code uses, and fixed size policies hold the
 * badge, the symbol and the button to that hint. A change of content must therefore update both
 * the geometry and the pixels.
 */
#include "views/inspector/InspectorParts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionToolButton>

#include "kit/Shapes.h"
#include "kit/Theme.h"

namespace {

using namespace Theme::Metrics;

QFont badgeFont()
{
    return Theme::systemFont(countBadgePointSize, QFont::DemiBold, Theme::FontDesign::rounded);
}

// Space kept free on every side of the symbol; the hover and press background fills it.
constexpr int kButtonPadding = 4;
constexpr qreal kButtonRadius = 5;

} // namespace

CountBadge::CountBadge(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountBadge::setCount(int count)
{
    const QString text = QString::number(count);
    // The stored text starts empty, so a first count of 0 still passes this test and is shown as
    // "0". Later calls with the same count cause no layout pass or repaint.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The capsule grows with the digits, so the parent layout has to ask for the size hint again;
    // a repaint alone would keep the old width.
    updateGeometry();
    update();
}

QSize CountBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    return QSizeF(metrics.horizontalAdvance(m_text) + countBadgePadding.left() + countBadgePadding.right(),
        metrics.height() + countBadgePadding.top() + countBadgePadding.bottom())
        .toSize();
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    painter.fillPath(Shapes::capsule(rect()),
        Theme::withOpacity(Theme::color(Theme::Color::label, appearance), Theme::Opacity::countBadgeFill));
    painter.setFont(badgeFont());
    painter.setPen(Theme::color(Theme::Color::secondaryLabel, appearance));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(Theme::Color::separator, Theme::appearanceOf(this)));
}

SymbolView::SymbolView(
    Symbols::Symbol symbol, qreal pointSize, Theme::Color role, Symbols::Rendering rendering, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_pointSize(pointSize)
    , m_role(role)
    , m_rendering(rendering)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolView::sizeHint() const
{
    // Rounding to whole pixels can cut off a fraction: a width of 12.4 rounds to 12, and the extra
    // pixel makes it 13.
    return Symbols::imageSize(m_symbol, m_pointSize).toSize() + QSize(1, 1);
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Symbols::paint(painter, rect(), m_symbol, m_pointSize, QFont::Normal,
        Theme::color(m_role, Theme::appearanceOf(this)), m_rendering);
}

SymbolMenuButton::SymbolMenuButton(Symbols::Symbol symbol, qreal pointSize, QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_pointSize(pointSize)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolMenuButton::sizeHint() const
{
    return Symbols::imageSize(m_symbol, m_pointSize).toSize() + QSize(2 * kButtonPadding, 2 * kButtonPadding);
}

void SymbolMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    // A disabled button gets no background even under the pointer. A press takes precedence over
    // hover and uses the other label colour.
    if (isEnabled() && (isDown() || underMouse())) {
        painter.fillPath(Shapes::continuousRoundedRect(rect(), kButtonRadius),
            Theme::color(isDown() ? Theme::Color::tertiaryLabel : Theme::Color::quaternaryLabel, appearance));
    }
    // Qt sets this attribute on the window once focus has been moved by keyboard, so a mouse user
    // sees no ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(
            QPen(Theme::withOpacity(Theme::color(Theme::Color::controlAccent, appearance), 0.5), 2));
        painter.drawPath(Shapes::innerStrokePath(rect(), kButtonRadius, 2));
    }
    const QColor colour
        = Theme::color(isEnabled() ? Theme::Color::label : Theme::Color::tertiaryLabel, appearance);
    Symbols::paint(painter, rect(), m_symbol, m_pointSize, QFont::Normal, colour);
}
