#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

class QLabel;

// The spinning indicator of work whose end is not known: twelve spokes, the brightest going round.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The spoke drawn brightest, 0 to 11; it moves on while the indicator shows.
    int phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_phase = 0;
};

// The box laid over the image column while an image is being recognised: the indicator and its
// label on a translucent rounded panel. It takes no input.
class ProgressBox : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressBox(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    // The widget the box floats over, seen blurred through it.
    void setBackdrop(QWidget *behind);
    void retranslate();
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_backdrop;
    BusyIndicator *m_indicator;
    QLabel *m_label;
};
