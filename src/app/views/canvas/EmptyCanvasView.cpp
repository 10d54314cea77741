/*
 * Lays out and paints the invitation that stands in for an image. Child widgets supply the texts,
 * the buttons and the tile's place in the column, while paintEvent() draws the zone, the tile's
 * shadow and body and the bar beneath them. Clicks and the paste shortcut end in slots of
 * AppViewModel. The one piece of changing state kept here is m_targeted, which setTargeted()
 * writes and paintEvent() reads to choose colours and border. retranslate() sets the texts and the
 * hint's size, and refresh() the label colours; both can be run again whenever language or
 * appearance changes.
 */
#include "views/canvas/EmptyCanvasView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

#include "kit/Materials.h"
#include "kit/PushButton.h"
#include "kit/Retranslate.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"
#include "state/AppViewModel.h"
#include "state/L10n.h"

namespace {

// The border: 1 wide while idle, 2 while a drag hovers; miter limit 10.
constexpr qreal kIdleBorder = 1;
constexpr qreal kTargetedBorder = 2;
constexpr qreal kBorderMiterLimit = 10;

// Changes a copy of the label's palette and hands it back, because palette() gives read-only
// access. Setting the role without a colour group covers the active, inactive and disabled groups
// alike.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The children are parented to this view, which deletes them. The model is held by reference and
// has to outlive the view.
EmptyCanvasView::EmptyCanvasView(AppViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_tile(new QWidget(this))
    , m_title(new QLabel(this))
    , m_hint(new QLabel(this))
    , m_paste(new PushButton(PushButton::Look::prominent, this))
    , m_choose(new PushButton(PushButton::Look::bordered, this))
{
    setObjectName(QStringLiteral("emptyCanvas"));
    m_tile->setObjectName(QStringLiteral("emptyTile"));
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_hint->setObjectName(QStringLiteral("emptyHint"));
    m_paste->setObjectName(QStringLiteral("emptyPasteButton"));
    m_choose->setObjectName(QStringLiteral("emptyChooseButton"));

    // The tile is painted by this view, under the tile's place in the column.
    m_tile->setFixedSize(int(Theme::Metrics::emptyTileSize), int(Theme::Metrics::emptyTileSize));
    // The tile serves only as a place in the layout, so mouse events over it go to the view
    // beneath.
    m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setFont(Theme::font(Theme::TextStyle::title3, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignCenter);
    m_hint->setFont(Theme::font(Theme::TextStyle::callout));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(int(Theme::Metrics::emptyTextSpacing));
    texts->addWidget(m_title, 0, Qt::AlignHCenter);
    texts->addWidget(m_hint, 0, Qt::AlignHCenter);

    // The row is centred as a whole further down; without that alignment it would be stretched to
    // the width of the column.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(int(Theme::Metrics::emptyButtonSpacing));
    buttons->addWidget(m_paste, 0, Qt::AlignVCenter);
    buttons->addWidget(m_choose, 0, Qt::AlignVCenter);

    auto *content = new QVBoxLayout;
    content->setSpacing(int(Theme::Metrics::emptyContentSpacing));
    content->addWidget(m_tile, 0, Qt::AlignHCenter);
    content->addLayout(texts);
    content->addLayout(buttons);
    content->setAlignment(buttons, Qt::AlignHCenter);

    auto *column = new QVBoxLayout(this);
    // dropZone() is inset by one padding and the content by two at the sides: with a padding of 20
    // the zone starts at x = 20 and the content at x = 40. Above and below both use one padding,
    // and the stretches keep the content centred between.
    const int padding = int(Theme::Metrics::emptyStatePadding);
    // The content keeps clear of the zone's rounded border.
    column->setContentsMargins(padding * 2, padding, padding * 2, padding);
    column->addStretch(1);
    column->addLayout(content);
    column->addStretch(1);

    connect(m_paste, &QPushButton::clicked, &m_model, &AppViewModel::processPasteboardImage);
    // Ctrl+V pastes while this view shows; hidden, the shortcut is gone with it. (A button's own
    // shortcut would click it only a tenth of a second later, and its text would replace it.)
    auto *paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), this);
    paste->setObjectName(QStringLiteral("emptyPasteShortcut"));
    // Going through the button's click() keeps one path to the model, and a disabled button makes
    // the shortcut do nothing.
    connect(paste, &QShortcut::activated, m_paste, &QPushButton::click);
    connect(m_choose, &QPushButton::clicked, &m_model, &AppViewModel::openImageFile);

    // The constructor writes no text itself: the texts live in retranslate(). refresh() gives the
    // labels their first colours.
    Retranslate::follow(this);
    refresh();
}

// Only a real change schedules a repaint, so repeating the same value costs nothing.
void EmptyCanvasView::setTargeted(bool targeted)
{
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    update();
}

void EmptyCanvasView::retranslate()
{
    m_title->setText(L10n::tr(QStringLiteral("empty.drop")));
    const QString hint = L10n::tr(QStringLiteral("empty.hint"));
    m_hint->setText(hint);
    // As wide as the text needs, and never wider than the hint's measure; it wraps within that. Wrapped
    // lines are made as even as the same number of lines allows, so that no last word stands alone.
    // Measured free of the size the previous text fixed: a label measures no narrower than its minimum.
    m_hint->setMinimumSize(0, 0);
    m_hint->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The extra unit and the rounding up keep a hint that fits on one line from wrapping because
    // of a fraction of a pixel.
    const qreal natural = QFontMetricsF(m_hint->font()).horizontalAdvance(hint);
    int width = int(std::ceil(std::min(Theme::Metrics::emptyHintMaxWidth, natural + 1)));
    const int height = m_hint->heightForWidth(width);
    // Bisects for the narrowest width that still gives `height`. `wider` is known to keep that
    // height; `narrower` is taken as too narrow, starting untested at half the width. If 300 is
    // the start and 210 the narrowest that fits, the middles 225, 187, 206, 215, 210, 208 and 209
    // are tried and 210 remains. The loop ends when the two bounds are neighbours, and a width of
    // 0 or 1 skips it.
    for (int narrower = width / 2, wider = width; narrower + 1 < wider;) {
        const int middle = (narrower + wider) / 2;
        if (m_hint->heightForWidth(middle) == height)
            wider = middle;
        else
            narrower = middle;
        width = wider;
    }
    // The height measured before the search still holds, since the search accepts only widths that
    // keep it. Fixing the size stops the layout from picking another width out of a wrapped
    // label's size hint.
    m_hint->setFixedSize(width, height);
    for (QPushButton *button : { m_paste, m_choose }) {
        const QString text
            = L10n::tr(button == m_paste ? QStringLiteral("empty.paste") : QStringLiteral("empty.choose"));
        button->setText(text);
        button->setAccessibleName(text);
    }
}

// The labels carry their colours in their palettes, so these must be set anew when the appearance
// changes. This view looks its colours up while painting and needs only a repaint.
void EmptyCanvasView::refresh()
{
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    setTextColor(m_title, Theme::color(Theme::Color::label, appearance));
    setTextColor(m_hint, Theme::color(Theme::Color::secondaryLabel, appearance));
    m_paste->update();
    m_choose->update();
    update();
}

// The result has a negative size when the view is smaller than two paddings: 30 wide with a
// padding of 20 gives -10. paintEvent() therefore checks isEmpty() before drawing the zone.
QRectF EmptyCanvasView::dropZone() const
{
    const qreal padding = Theme::Metrics::emptyStatePadding;
    return QRectF(rect()).adjusted(padding, padding, -padding, -padding);
}

// Paints from back to front: zone, border, tile shadow, tile, bar. The labels and buttons are
// child widgets and appear on top of it.
void EmptyCanvasView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QColor accent = Theme::color(Theme::Color::controlAccent, appearance);
    const QRectF zone = dropZone();
    const qreal radius = Theme::Metrics::dropZoneCornerRadius;

    if (!zone.isEmpty()) {
        painter.fillPath(Shapes::continuousRoundedRect(zone, radius),
            m_targeted ? Theme::withOpacity(accent, Theme::Opacity::dropTargetFill)
                       : Theme::withOpacity(Theme::color(Theme::Color::controlBackground, appearance),
                           Theme::Opacity::dropZoneIdleFill));
        // The same width goes to the pen, to the dash pattern and to the border's path, so the
        // three stay in step when the hover state changes it. The dashes belong to the idle border
        // alone; a hovered one is solid.
        const qreal lineWidth = m_targeted ? kTargetedBorder : kIdleBorder;
        QPen border(m_targeted ? accent : Theme::color(Theme::Color::separator, appearance), lineWidth,
            Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        border.setMiterLimit(kBorderMiterLimit);
        if (!m_targeted) {
            // Dashes and gaps are given in units of the line's width.
            border.setDashPattern(
                { Theme::Metrics::dropZoneDash / lineWidth, Theme::Metrics::dropZoneGap / lineWidth });
            border.setDashOffset(0);
        }
        painter.strokePath(Shapes::innerStrokePath(zone, radius, lineWidth), border);
    }

    // Read at paint time, so the drawing follows wherever the layout has put the tile. The
    // geometry is already in this view's coordinates because the tile is its direct child.
    const QRectF tile = QRectF(m_tile->geometry());
    const QPainterPath tileShape = Shapes::continuousRoundedRect(tile, Theme::Metrics::emptyTileCornerRadius);
    Shadows::paint(painter, tileShape, Shadows::emptyTile(appearance));
    painter.fillPath(tileShape, Theme::color(Theme::Color::controlBackground, appearance));
    const QSizeF bar(Theme::Metrics::emptyTileCapsuleWidth, Theme::Metrics::emptyTileCapsuleHeight);
    // Half the bar's size is taken off the tile's centre: a 30 by 6 bar around (100, 50) starts at
    // (85, 47).
    const QRectF barRect(tile.center() - QPointF(bar.width(), bar.height()) / 2, bar);
    painter.fillPath(
        Shapes::capsule(barRect), m_targeted ? accent : Theme::color(Theme::Color::label, appearance));
}
