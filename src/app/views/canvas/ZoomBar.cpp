/*
 * Builds the floating zoom controls and turns their clicks and menu choices into signals.
 * ZoomBarButton draws either a symbol or the percentage with a chevron, and its size hint follows
 * the same measures as its painting. No zoom is computed here: the percentage comes in through
 * setPercent(), and a new label can change the button's size hint and with it the size of the bar.
 * The owner has to place the bar again when that happens.
 */
#include "views/canvas/ZoomBar.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "kit/Backdrop.h"
#include "kit/Retranslate.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"
#include "state/L10n.h"
#include "views/canvas/CanvasGeometry.h"

namespace {

// Symbols of a borderless button stand at the size of the body text beside them.
constexpr qreal kSymbolPointSize = 13;
// A pressed borderless button dims its content.
constexpr qreal kPressedOpacity = 0.55;

// sizeHint() and paintEvent() both take the font from here, so the width measured is the width
// drawn.
QFont percentFont()
{
    return Theme::monospacedDigits(Theme::font(Theme::TextStyle::caption));
}

QSizeF chevronSize()
{
    return Symbols::imageSize(Symbols::Symbol::chevronUpChevronDown, Theme::Metrics::zoomChevronPointSize);
}

} // namespace

// A set symbol takes precedence over the label in both sizeHint() and paintEvent(). The size hint
// depends on it, so the layout is told as well.
void ZoomBarButton::setSymbol(Symbols::Symbol symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

// Clearing the symbol is what switches the button to its label form. An unchanged text returns
// early and spares a new layout, which matters as the percentage is set on many zoom and resize
// steps.
void ZoomBarButton::setPercentLabel(const QString &text)
{
    m_symbol.reset();
    if (text == m_percentLabel)
        return;
    m_percentLabel = text;
    updateGeometry();
    update();
}

QSize ZoomBarButton::sizeHint() const
{
    if (m_symbol) {
        const QSizeF symbol = Symbols::imageSize(*m_symbol, kSymbolPointSize);
        return QSize(int(std::ceil(symbol.width())), int(std::ceil(symbol.height())));
    }
    const QFontMetricsF metrics(percentFont());
    const QSizeF chevron = chevronSize();
    const qreal content
        = metrics.horizontalAdvance(m_percentLabel) + Theme::Metrics::zoomLabelSpacing + chevron.width();
    // The minimum width keeps short labels from narrowing the bar. With a minimum of 44, a content
    // of 38 gives 44 and one of 51.2 gives 52; rounding up leaves room for the last fraction.
    return QSize(int(std::ceil(std::max(Theme::Metrics::zoomLabelMinWidth, content))),
        int(std::ceil(std::max(metrics.height(), chevron.height()))));
}

void ZoomBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to what is drawn after it, so the focus ring below sets it back to 1 and
    // stays at full strength while the button is pressed.
    if (isDown())
        painter.setOpacity(kPressedOpacity);
    const QColor label = Theme::color(Theme::Color::label, Theme::appearanceOf(this));
    if (m_symbol) {
        Symbols::paint(painter, rect(), *m_symbol, kSymbolPointSize, QFont::Normal, label);
    } else {
        const QFont font = percentFont();
        const QFontMetricsF metrics(font);
        const QSizeF chevron = chevronSize();
        const qreal textWidth = metrics.horizontalAdvance(m_percentLabel);
        const qreal content = textWidth + Theme::Metrics::zoomLabelSpacing + chevron.width();
        // Centres text, gap and chevron as one group: 38 of content in a width of 44 starts at 3.
        // The terms must match those in sizeHint().
        const qreal left = (width() - content) / 2;
        painter.setFont(font);
        painter.setPen(label);
        painter.drawText(
            QRectF(left, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_percentLabel);
        const QRectF chevronBox(left + textWidth + Theme::Metrics::zoomLabelSpacing,
            (height() - chevron.height()) / 2, chevron.width(), chevron.height());
        Symbols::paint(painter, chevronBox, Symbols::Symbol::chevronUpChevronDown,
            Theme::Metrics::zoomChevronPointSize, QFont::Bold,
            Theme::color(Theme::Color::secondaryLabel, Theme::appearanceOf(this)));
    }
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(Theme::color(Theme::Color::controlAccent, Theme::appearanceOf(this)), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the pen's width, so the ring lies wholly inside the button and
        // is not cut off at its edge.
        painter.drawPath(Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4));
    }
}

ZoomBar::ZoomBar(QWidget *parent)
    : QWidget(parent)
    , m_zoomOut(new ZoomBarButton(this))
    , m_zoomMenuButton(new ZoomBarButton(this))
    , m_zoomIn(new ZoomBarButton(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("zoomBar"));
    m_zoomOut->setObjectName(QStringLiteral("zoomOutButton"));
    m_zoomMenuButton->setObjectName(QStringLiteral("zoomMenuButton"));
    m_zoomIn->setObjectName(QStringLiteral("zoomInButton"));
    m_menu->setObjectName(QStringLiteral("zoomMenu"));

    m_zoomOut->setSymbol(Symbols::Symbol::minusMagnifyingglass);
    m_zoomIn->setSymbol(Symbols::Symbol::plusMagnifyingglass);
    m_zoomMenuButton->setPercentLabel(QStringLiteral("100%"));
    for (ZoomBarButton *button : { m_zoomOut, m_zoomMenuButton, m_zoomIn }) {
        // The buttons can be reached with Tab but take no focus on a click, which leaves the
        // keyboard focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        button->setCursor(Qt::ArrowCursor);
    }

    // This action and the actual-size one start without text; retranslate() fills them in.
    m_fit = m_menu->addAction(QString());
    m_fit->setObjectName(QStringLiteral("zoomFitAction"));
    m_fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // Shown in this menu; in the window the key belongs to the View menu's Zoom to Fit (one shortcut
    // bound twice would fire neither).
    m_fit->setShortcutContext(Qt::WidgetShortcut);
    m_actual = m_menu->addAction(QString());
    m_actual->setObjectName(QStringLiteral("zoomActualAction"));
    m_menu->addSeparator();
    // The presets show plain numbers, so retranslate() leaves them alone. Each handler captures
    // its own copy of the percentage.
    for (const int percent : CanvasGeometry::zoomPresets) {
        QAction *preset = m_menu->addAction(QString::number(percent) + QLatin1Char('%'));
        preset->setObjectName(QStringLiteral("zoomPreset%1").arg(percent));
        connect(preset, &QAction::triggered, this, [this, percent] { Q_EMIT presetRequested(percent); });
        m_presets.append(preset);
    }
    m_zoomMenuButton->setMenu(m_menu);
    // The menu opens on the press itself. The button has no action of its own in this mode, hence
    // no clicked connection for it below.
    m_zoomMenuButton->setPopupMode(QToolButton::InstantPopup);

    connect(m_zoomOut, &QToolButton::clicked, this, &ZoomBar::zoomOutRequested);
    connect(m_zoomIn, &QToolButton::clicked, this, &ZoomBar::zoomInRequested);
    connect(m_fit, &QAction::triggered, this, &ZoomBar::fitRequested);
    connect(m_actual, &QAction::triggered, this, &ZoomBar::actualSizeRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::Metrics::zoomBarPadding);
    row->setSpacing(int(Theme::Metrics::zoomBarSpacing));
    row->addWidget(m_zoomOut, 0, Qt::AlignVCenter);
    row->addWidget(m_zoomMenuButton, 0, Qt::AlignVCenter);
    row->addWidget(m_zoomIn, 0, Qt::AlignVCenter);
    // The bar takes the size its layout asks for, so a wider percentage widens the bar without
    // outside help.
    row->setSizeConstraint(QLayout::SetFixedSize);

    // A change of appearance needs just a repaint here, because the colours are looked up while
    // painting.
    Retranslate::follow(
        this, [this] { retranslate(); }, [this] { update(); });
}

// The percentage goes into the accessible description, since the accessible name holds the
// translated purpose of the button and is rewritten by retranslate().
void ZoomBar::setPercent(int percent)
{
    const QString text = QString::number(percent) + QLatin1Char('%');
    m_zoomMenuButton->setPercentLabel(text);
    m_zoomMenuButton->setAccessibleDescription(text);
}

void ZoomBar::retranslate()
{
    // The buttons have no readable text for their function, so the translated string serves both
    // as tooltip and as accessible name.
    const auto name = [](QWidget *button, const QString &key) {
        const QString text = L10n::tr(key);
        button->setToolTip(text);
        button->setAccessibleName(text);
    };
    name(m_zoomOut, QStringLiteral("zoom.out"));
    name(m_zoomMenuButton, QStringLiteral("zoom.menu.help"));
    name(m_zoomIn, QStringLiteral("zoom.in"));
    m_fit->setText(L10n::tr(QStringLiteral("zoom.fit")));
    m_actual->setText(L10n::tr(QStringLiteral("zoom.actual")));
}

void ZoomBar::setBackdrop(QWidget *behind)
{
    m_backdrop = behind;
    update();
}

// ZoomableCanvas renders the bar's shadow from this path and cuts the same path out of it, so
// panel and shadow share one shape.
QPainterPath ZoomBar::outline() const
{
    return Shapes::continuousRoundedRect(QRectF(rect()), Theme::Metrics::zoomBarCornerRadius);
}

// Paints only the panel; the three buttons are children and draw themselves over it.
void ZoomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Backdrop::paint(painter, this, m_backdrop, outline(), Materials::Material::regular);
}
