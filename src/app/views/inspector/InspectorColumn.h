#pragma once

#include <optional>

#include <QUuid>
#include <QWidget>

class AppViewModel;
class FindingsListView;
class MaskStyleSwatches;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class CountBadge;

// The right-hand column of the main window: the findings of the current image in a confirmed and a
// suspected section, with their count and a menu that masks or unmasks them all, and the mask style
// panel at its foot. The column keeps no state of its own: it shows the view model's findings,
// highlight and mask settings, and turns every user action into a call on the view model.
//
// The main window places it in its split view; the column asks for the width the design gives it
// (at least 280, ideally 300, at most 380) and fills the height it is given.
class InspectorColumn : public QWidget
{
    Q_OBJECT

public:
    explicit InspectorColumn(AppViewModel &viewModel, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // The parts the window's tests and screenshots reach.
    FindingsListView *findingsList() const { return m_list; }
    MaskStyleSwatches *swatches() const { return m_swatches; }
    QToolButton *optionsButton() const { return m_optionsButton; }
    QMenu *optionsMenu() const { return m_optionsMenu; }
    // Whether the body shows the empty state (no findings) rather than the list.
    bool showsEmptyState() const;

    // Reads the view model and the theme; sets every fixed text. Both run by themselves on the view
    // model's and the language and appearance changes.
    void refresh();
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshItems();
    void refreshHighlight();
    void refreshSwatches();
    void applyColours();

    AppViewModel &m_vm;
    QLabel *m_title = nullptr;
    CountBadge *m_countBadge = nullptr;
    QToolButton *m_optionsButton = nullptr;
    QMenu *m_optionsMenu = nullptr;
    QAction *m_maskAll = nullptr;
    QAction *m_showAll = nullptr;
    QLabel *m_hint = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyHint = nullptr;
    FindingsListView *m_list = nullptr;
    MaskStyleSwatches *m_swatches = nullptr;
    // The highlight the list last followed: it scrolls only when the highlight changes to a finding.
    std::optional<QUuid> m_followedHighlight;
};
