#pragma once

#include <QPushButton>

// A push button in the interface's own look, the same in light and dark: bordered (the control
// background inside a thin separator line) or prominent (filled with the accent, lettered in white).
// It dims while pressed and disabled, and shows a focus ring only while Tab gave it the focus.
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Look { bordered, prominent };

    explicit PushButton(Look look, QWidget *parent = nullptr);

    Look look() const { return m_look; }

    // A prominent button filled with `tint` instead of the accent (a card with a colour of its own);
    // an invalid colour goes back to the accent.
    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Look m_look;
    QColor m_tint;
    bool m_keyboardFocus = false;
};
