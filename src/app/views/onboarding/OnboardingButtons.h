#pragma once

#include <QAbstractButton>
#include <QColor>

// The buttons of the onboarding card, drawn in the interface's own look so that they read the same in
// light and dark: a page dot, a plain text button without chrome, and the prominent button tinted with
// the card's accent. Each shows a focus ring only while it holds the keyboard focus that Tab gave it.

// One page dot: a capsule 7 high, 18 wide for the page shown and 7 wide for the others.
class OnboardingPageDot : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnboardingPageDot(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    // The capsule, centred in the button (the button is taller than the capsule to be easier to hit).
    QRectF capsuleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_index;
    bool m_current = false;
    bool m_keyboardFocus = false;
};

// A text button: plain (secondary text, no chrome) or prominent (accent fill, white text).
class OnboardingTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Look { plain, prominent };

    explicit OnboardingTextButton(Look look, QWidget *parent = nullptr);

    void setTint(const QColor &tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Look m_look;
    QColor m_tint;
    bool m_keyboardFocus = false;
};
