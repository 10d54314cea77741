/*
 * Shows that recognition is running: BusyIndicator animates itself with a timer, and ProgressBox
 * puts it above a label on a panel painted from the widget behind. The timer runs only between the
 * indicator's show and hide events, so a hidden box costs no wake-ups. Colours painted by hand are
 * looked up on each paint, while the label's colour sits in its palette and is renewed by
 * refresh().
 */
#include "views/canvas/ProgressBox.h"

#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "kit/Backdrop.h"
#include "kit/Retranslate.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"
#include "state/L10n.h"

namespace {

// The step below is a whole number of milliseconds: 1000 / 12 gives 83, so a full turn takes 996
// ms.
constexpr int kSpokes = 12;
constexpr int kIndicatorSide = 32;
// One turn a second.
constexpr int kStepMs = 1000 / kSpokes;

} // namespace

BusyIndicator::BusyIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("busyIndicator"));
    setFixedSize(sizeHint());
}

QSize BusyIndicator::sizeHint() const
{
    return QSize(kIndicatorSide, kIndicatorSide);
}

// The phase is not reset, so the animation goes on from where the last hide left it.
void BusyIndicator::showEvent(QShowEvent *)
{
    m_timer.start(kStepMs, this);
}

void BusyIndicator::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

// Ticks of another timer on this object are ignored. The remainder wraps the phase from 11 back to
// 0.
void BusyIndicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return;
    m_phase = (m_phase + 1) % kSpokes;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Theme::color(Theme::Color::label, Theme::appearanceOf(this));
    // The measures derive from the shorter side. For 32 the spokes have an outer radius of 16, an
    // inner one of 7.2 and a thickness of 2.72.
    const qreal side = std::min(width(), height());
    const qreal outer = side / 2;
    const qreal inner = outer * 0.45;
    const qreal thickness = side * 0.085;
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is brightest; the ones behind it fade.
        const int behind = (m_phase - i + kSpokes) % kSpokes;
        // With phase 2, spoke 11 is (2 - 11 + 12) % 12 = 3 steps behind. Opacity falls evenly from
        // full at 0 steps to a quarter at 11.
        QColor spoke = color;
        spoke.setAlphaF(float(color.alphaF() * (1.0 - 0.75 * behind / (kSpokes - 1))));
        painter.save();
        // Spoke 0 points up and each next one lies 30 degrees further clockwise. Saving and
        // restoring around it keeps the rotations from adding up.
        painter.rotate(360.0 * i / kSpokes);
        painter.setPen(QPen(spoke, thickness, Qt::SolidLine, Qt::RoundCap));
        // The round cap adds half the thickness, so the line stops that much short and the cap
        // ends at the outer radius.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + thickness / 2));
        painter.restore();
    }
}

ProgressBox::ProgressBox(QWidget *parent)
    : QWidget(parent)
    , m_indicator(new BusyIndicator(this))
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("progressBox"));
    // The attribute covers the children too, so indicator and label need none of their own.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("progressLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(Theme::font(Theme::TextStyle::body));

    auto *column = new QVBoxLayout(this);
    const int padding = int(Theme::Metrics::progressBoxPadding);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(int(Theme::Metrics::defaultSpacing));
    column->addWidget(m_indicator, 0, Qt::AlignHCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    // Ties the box to its layout's size hint: a longer translated label makes the box grow by
    // itself.
    column->setSizeConstraint(QLayout::SetFixedSize);

    Retranslate::follow(this);
    refresh();
}

void ProgressBox::retranslate()
{
    m_label->setText(L10n::tr(QStringLiteral("progress.ocr")));
    setAccessibleName(m_label->text());
}

void ProgressBox::refresh()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Theme::color(Theme::Color::label, Theme::appearanceOf(this)));
    m_label->setPalette(palette);
    update();
}

// The pointer is a QPointer, so it turns null if the widget behind is destroyed first.
void ProgressBox::setBackdrop(QWidget *behind)
{
    m_backdrop = behind;
    update();
}

void ProgressBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Backdrop::paint(painter, this, m_backdrop,
        Shapes::continuousRoundedRect(QRectF(rect()), Theme::Metrics::progressBoxCornerRadius),
        Materials::Material::regular);
}
