/*
 * Draws one tile of the mask style panel and eases it between its idle and selected looks. One
 * value, m_progress, runs from 0 to 1 and drives the caption's colour, the border's colour and
 * width and the badge's opacity; the animation writes it and asks for a repaint, and paintEvent()
 * only reads it. m_selected switches at once and decides the caption's weight. A click changes
 * neither, so the look follows only when setSelected() is called. The size hints depend on the
 * text that retranslate() sets.
 */
#include "views/inspector/SwatchTile.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include "kit/Easing.h"
#include "kit/Shapes.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "state/L10n.h"
#include "views/inspector/SwatchMiniatures.h"

namespace {

using namespace Theme::Metrics;

// Blends alpha along with the colour channels, so that a faint colour can ease into an opaque one:
// alpha 0.2 to 1.0 at t = 0.5 gives 0.6.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    const auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
        channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

// Kept apart from the translated caption, so that the object name is the same in every language.
QString objectWord(MaskStyle style)
{
    switch (style) {
    case MaskStyle::solid:
        return QStringLiteral("solid");
    case MaskStyle::blur:
        return QStringLiteral("blur");
    case MaskStyle::pixelate:
        return QStringLiteral("pixelate");
    case MaskStyle::synthetic:
        return QStringLiteral("synthetic");
    }
    return {};
}

QFont captionFont(bool selected)
{
    return Theme::systemFont(swatchCaptionPointSize, selected ? QFont::DemiBold : QFont::Medium);
}

// The caption's font, narrowed as far as a readable limit when the caption is wider than the tile (a
// narrow column, a wide font), so that a word like "Synthetic" still shows whole.
QFont fittedCaptionFont(const QString &caption, bool selected, qreal width)
{
    constexpr int kNarrowestStretch = 80;
    QFont font = captionFont(selected);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(caption);
    // The test for 0 keeps an empty caption out of the division below.
    if (natural <= width || natural <= 0)
        return font;
    // A caption 60 wide in a width of 50 is set to 83 percent. One 100 wide would need 50 percent
    // but stops at 80, and paintEvent() elides what still does not fit.
    font.setStretch(std::max(kNarrowestStretch, int(std::floor(100 * width / natural))));
    return font;
}

} // namespace

SwatchTile::SwatchTile(MaskStyle style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("swatches.tile.") + objectWord(style));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The Tab key reaches the tile, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    // Checkable so that assistive technologies read the selected tile; only the owner sets it.
    setCheckable(true);
    m_animation.setEasingCurve(Easing::easeInOut());
    m_animation.setDuration(Easing::Duration::swatchSelectionMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    retranslate();
}

QString SwatchTile::captionKey(MaskStyle style)
{
    switch (style) {
    case MaskStyle::solid:
        return QStringLiteral("style.solid");
    case MaskStyle::blur:
        return QStringLiteral("style.blur");
    case MaskStyle::pixelate:
        return QStringLiteral("style.pixelate");
    case MaskStyle::synthetic:
        return QStringLiteral("style.synthetic");
    }
    return {};
}

void SwatchTile::retranslate()
{
    const QString caption = L10n::tr(captionKey(m_style));
    setText(caption);
    setAccessibleName(caption);
    // Both size hints measure the text, so the layout has to ask for them again.
    updateGeometry();
    update();
}

void SwatchTile::setSelected(bool selected, bool animated)
{
    // Comes before the early return, so that the checked state is set on every call.
    setChecked(selected);
    // The same selection still goes through while the animation runs, so that a call without
    // animation can end it at once.
    if (selected == m_selected && m_animation.state() != QAbstractAnimation::Running)
        return;
    m_selected = selected;
    const qreal target = selected ? 1.0 : 0.0;
    m_animation.stop();
    // A hidden tile takes its final look directly.
    if (animated && isVisible()) {
        // Starts from what is on screen: a tile deselected at 0.4 eases from there to 0 without a
        // jump.
        m_animation.setStartValue(m_progress);
        m_animation.setEndValue(target);
        m_animation.start();
    } else {
        m_progress = target;
        update();
    }
}

// Measured in the heavier font of the selected state, so that selecting a tile does not shift the
// layout. A caption 70 wide asks for 82, one 30 wide for 56.
QSize SwatchTile::sizeHint() const
{
    const QFontMetrics metrics(captionFont(true));
    return { std::max(56, metrics.horizontalAdvance(text()) + 12),
        int(swatchPreviewHeight + swatchCaptionHeight) };
}

// Here 56 is the upper limit: a caption 70 wide may shrink to 56, where its font is narrowed, and
// one 30 wide to 38.
QSize SwatchTile::minimumSizeHint() const
{
    const QFontMetrics metrics(captionFont(true));
    return { std::min(56, metrics.horizontalAdvance(text()) + 8),
        int(swatchPreviewHeight + swatchCaptionHeight) };
}

void SwatchTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QColor accent = Theme::color(Theme::Color::controlAccent, appearance);
    const QColor label = Theme::color(Theme::Color::label, appearance);
    // As a QRectF, right() and bottom() are the true edges; those of a QRect lie one pixel short.
    const QRectF tile = rect();
    const QPainterPath shape = Shapes::continuousRoundedRect(tile, swatchCornerRadius);

    const QRectF preview(tile.left(), tile.top(), tile.width(), swatchPreviewHeight);
    const QRectF caption(tile.left(), preview.bottom(), tile.width(), swatchCaptionHeight);
    // The clip rounds the corners of the two plain fills and the miniature; restore() lifts it
    // before the border and the badge.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(preview, Theme::color(Theme::Color::textBackground, appearance));
    painter.fillRect(caption, Theme::color(Theme::Color::controlBackground, appearance));
    SwatchMiniatures::paint(painter, preview, m_style, appearance);
    // The width kept free is 4 here and in the eliding below, which measures with the narrowed
    // font just set.
    painter.setFont(fittedCaptionFont(text(), m_selected, caption.width() - 4));
    painter.setPen(mix(label, accent, m_progress));
    painter.drawText(caption, Qt::AlignCenter,
        painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(caption.width()) - 4));
    painter.restore();

    // The border, stroked inside the tile: thin and faint, or the accent when selected.
    const qreal lineWidth = 1.0 + 0.5 * m_progress;
    const QColor idle = Theme::withOpacity(label, Theme::Opacity::swatchIdleBorder);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(mix(idle, accent, m_progress), lineWidth));
    painter.drawPath(Shapes::innerStrokePath(tile, swatchCornerRadius, lineWidth));
    // Qt sets this attribute on a window when the keyboard moves the focus, so a focus gained only
    // by other means shows no ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(Theme::withOpacity(accent, 0.45), 3));
        painter.drawPath(Shapes::innerStrokePath(tile, swatchCornerRadius, 3));
    }

    if (m_progress > 0) {
        const QSizeF badge = Symbols::imageSize(Symbols::Symbol::checkmarkCircleFill, swatchBadgePointSize);
        const QRectF box(tile.right() - swatchBadgePadding - badge.width(), tile.top() + swatchBadgePadding,
            badge.width(), badge.height());
        // Holds until the painter ends, so anything drawn after the badge would fade with it.
        painter.setOpacity(m_progress);
        Symbols::paint(painter, box, Symbols::Symbol::checkmarkCircleFill, swatchBadgePointSize,
            QFont::DemiBold, accent);
    }
}
