/*
 * Draws a looping demonstration whose frames are worked out at paint time from the page and the
 * time since the loop start. The timer only asks for repaints; the clock is read while painting,
 * so late or merged ticks cost smoothness but not timing. Showing, hiding, reparenting and changes
 * of the enclosing window lead to updateTicker, which alone starts and stops the timer.
 */
#include "views/onboarding/OnboardingStage.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <chrono>

#include "kit/Shapes.h"
#include "kit/Theme.h"
#include "views/onboarding/OnboardingFrame.h"
#include "views/onboarding/OnboardingMotion.h"
#include "views/onboarding/OnboardingStagePainter.h"

namespace {
constexpr int kFrameIntervalMs = 16;
}

qint64 OnboardingStage::steadyNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

OnboardingStage::OnboardingStage(QWidget *parent)
    : QWidget(parent)
    , m_accent(Theme::Fixed::onboardingAccent())
    , m_clock(&OnboardingStage::steadyNow)
{
    m_loopStart = m_clock();
    m_ticker.setInterval(kFrameIntervalMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingStage::setPage(int page)
{
    m_page = page;
    update();
}

void OnboardingStage::setLoopStart(qint64 loopStart)
{
    m_loopStart = loopStart;
    update();
}

void OnboardingStage::setAccent(const QColor &accent)
{
    m_accent = accent;
    update();
}

void OnboardingStage::setClock(Clock clock)
{
    // Calling an empty std::function throws, so the steady clock takes its place. The loop start
    // keeps its value and is from now on measured against the new clock.
    m_clock = clock ? std::move(clock) : Clock(&OnboardingStage::steadyNow);
    update();
}

double OnboardingStage::progress() const
{
    // With the clock at 5000 and the loop start at 4200, 800 ms have passed; a start still ahead
    // gives a negative time.
    return OnboardingMotion::loopProgress(m_page, m_clock() - m_loopStart);
}

QSize OnboardingStage::sizeHint() const
{
    return QSize(qRound(Theme::Metrics::onboardingCardWidth), qRound(Theme::Metrics::onboardingStageHeight));
}

void OnboardingStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);

    // The stage is the top of the card: its top corners follow the card's rounding.
    const QRectF area = rect();
    const qreal radius = Theme::Metrics::onboardingCardCornerRadius;
    // Lengthening the shape by one radius moves its bottom corners below the stage, and the
    // intersection cuts that part off, so the rounding shows at the top.
    QPainterPath background = Shapes::continuousRoundedRect(area.adjusted(0, 0, 0, radius), radius);
    QPainterPath bounds;
    bounds.addRect(area);
    painter.fillPath(
        background.intersected(bounds), Theme::color(Theme::Color::underPageBackground, appearance));

    OnboardingStagePainter::paint(
        painter, area, OnboardingFrame::at(m_page, progress()), m_accent, appearance);
}

void OnboardingStage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
    updateTicker();
}

void OnboardingStage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTicker();
}

bool OnboardingStage::event(QEvent *event)
{
    // A new parent can mean a new top-level window, so the event filter has to move there.
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        updateTicker();
    }
    return QWidget::event(event);
}

bool OnboardingStage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
            updateTicker();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OnboardingStage::watchWindow()
{
    QWidget *top = window();
    if (top == m_watchedWindow || top == this)
        return;
    // The QPointer turns null when the old window is destroyed, which leaves no filter to remove.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

void OnboardingStage::updateTicker()
{
    const bool minimised = window()->isMinimized();
    if (isVisible() && !minimised) {
        // Starting a running QTimer again would begin its interval anew, so repeated calls leave
        // it alone.
        if (!m_ticker.isActive()) {
            m_ticker.start();
            update(); // the present frame at once, not one interval later
        }
    } else {
        m_ticker.stop();
    }
}
