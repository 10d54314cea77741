#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The toast: a short message in white on a dark rounded box at the bottom centre of the window content,
// 24 above its lower edge. It slides in from the bottom edge while fading in, and leaves the same way;
// it takes no input. Its parent is the content it floats over, and it follows that content's size.
class ToastView : public QWidget
{
    Q_OBJECT

public:
    explicit ToastView(QWidget *parent);

    // Shows the message, or hides the toast; moving in and out is animated.
    void setShown(bool shown, const QString &message);
    bool isShown() const { return m_shown; }
    QString message() const { return m_message; }
    // How far the toast has come in: 0 hidden below the edge, 1 in place.
    qreal presence() const { return m_presence; }
    // Ends a running animation at once (for pictures of the window).
    void finishAnimation();

    // The text in the box: the whole message whenever it fits under the box's width cap (the content's
    // width less 24 on either side), else the message cut in the middle to that cap.
    QString shownText() const;
    // The box's place in the parent when fully shown: as wide as its text and padding.
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Fitted
    {
        QString text;
        int width = 0; // whole pixels
    };
    Fitted fitted() const;
    void place();

    bool m_shown = false;
    QString m_message;
    qreal m_presence = 0;
    QVariantAnimation m_motion;
};
