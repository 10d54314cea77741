#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// An on/off switch in the desktop's look: a capsule track, filled with the accent colour while on, and
// a white knob that slides across it (eased) when the value changes. It takes the keyboard focus and
// toggles on Space like a check box; `clicked(bool)` reports only the user's own changes.
class Switch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The knob's position from 0 (off) to 1 (on), as drawn now.
    qreal knobPosition() const { return m_position; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void moveKnob(bool animated);

    qreal m_position = 0;
    QVariantAnimation m_motion;
};
