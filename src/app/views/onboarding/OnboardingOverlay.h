#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

#include "views/onboarding/OnboardingStage.h"

class QLabel;
class OnboardingPageDot;
class OnboardingPlainButton;
class PushButton;

// The onboarding overlay: a dimmed backdrop over the whole window content and, centred on it, a card of
// three pages with the animated demonstration, the page's title and explanation, page dots, Skip and
// Next (Done on the last page). Skip and Done run `onFinish`, which the owner supplies; the overlay
// itself stores nothing and never closes itself (no click on the backdrop, no Escape).
//
// Made with a parent, it covers the parent and follows its size, over the parent's other children; on a
// main window it covers everything below the menu bar, the toolbar included. A new overlay always opens
// on the first page with a fresh loop. While shown it takes the keyboard focus and keeps Tab within the card;
// Return and Enter run Next anywhere in its window. `onFinish` may hide the overlay or delete it with
// deleteLater().
class OnboardingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingOverlay(
        std::function<void()> onFinish, QWidget *parent = nullptr, OnboardingStage::Clock clock = {});

    // The card's own blue: handed to the stage and tinting Next.
    static QColor accentColor();

    int page() const { return m_page; }
    qint64 loopStart() const { return m_loopStart; }
    OnboardingStage *stage() const { return m_stage; }
    QWidget *card() const { return m_card; }

    // The actions of the card's controls.
    void next();
    void skip();
    void showPage(int index);

    // Sets every fixed text in the interface language (on every change of language).
    void retranslate();
    // Draws the page and the colours of the appearance in force (on every change of appearance).
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The backdrop takes every click, scroll and drop so that nothing reaches the content under it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setPage(int page);
    void placeCard();
    // What the overlay covers of its parent, in the parent's coordinates; and covering it.
    QRect coveredArea() const;
    void cover();

    std::function<void()> m_onFinish;
    OnboardingStage::Clock m_clock;
    int m_page = 0;
    qint64 m_loopStart = 0;

    QWidget *m_card = nullptr;
    OnboardingStage *m_stage = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_body = nullptr;
    std::array<OnboardingPageDot *, 3> m_dots {};
    OnboardingPlainButton *m_skip = nullptr;
    PushButton *m_next = nullptr;
    QPointer<QWidget> m_focusBefore;
};
