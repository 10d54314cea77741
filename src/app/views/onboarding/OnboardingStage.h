#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// The animated demonstration at the top of the onboarding card. It keeps no state of the scene: every
// frame is computed from the page, the time since the loop started and the accent colour. Time comes
// from a steady clock (milliseconds that never jump with the wall clock); the stage redraws about every
// 16 ms, but only while it is visible and its window is not minimised.
class OnboardingStage : public QWidget
{
    Q_OBJECT

public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    // The process's steady clock.
    static qint64 steadyNow();

    explicit OnboardingStage(QWidget *parent = nullptr);

    int page() const { return m_page; }
    void setPage(int page);
    // When the current loop started, on the stage's clock; a start in the future holds the first frame.
    qint64 loopStart() const { return m_loopStart; }
    void setLoopStart(qint64 loopStart);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);

    void setClock(Clock clock);
    const Clock &clock() const { return m_clock; }

    // The loop progress at the clock's present time.
    double progress() const;
    // Whether frames are being asked for.
    bool isAnimating() const { return m_ticker.isActive(); }
    // Milliseconds between frames while animating.
    int frameInterval() const { return m_ticker.interval(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateTicker();
    void watchWindow();

    int m_page = 0;
    qint64 m_loopStart = 0;
    QColor m_accent;
    Clock m_clock;
    QTimer m_ticker;
    QPointer<QWidget> m_watchedWindow;
};
