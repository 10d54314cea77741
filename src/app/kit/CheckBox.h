#pragma once

#include <QAbstractButton>

// A check box in the desktop's look, at the small control size: a small rounded box with a faint rim,
// filled with the accent colour and a white check mark while checked, and its title beside it in the
// label colour. It takes the keyboard focus and toggles on Space; `clicked(bool)` reports the user's
// changes, `toggled(bool)` every change.
class CheckBox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CheckBox(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Where the box is drawn.
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
