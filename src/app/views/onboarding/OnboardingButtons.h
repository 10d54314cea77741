#pragma once

#include <QAbstractButton>

// The buttons of the onboarding card the kit has no look for, drawn so that they read the same in light
// and dark: a page dot and a plain text button without chrome (Next is the kit's prominent button).
// Each shows a focus ring only while it holds the keyboard focus that Tab gave it.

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

// A text button without chrome: secondary text, the primary colour while pressed.
class OnboardingPlainButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnboardingPlainButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
};
