#pragma once

#include <optional>
#include <utility>

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUndoStack>

#include "state/ToolbarLayout.h"
#include "views/MainWindowActions.h"
#include "views/ToolbarCustomizeSheet.h"
#include "views/onboarding/OnboardingOverlay.h"

class AppViewModel;
class CanvasHost;
class InspectorColumn;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidgetAction;
class Scheduler;
class StatusFooter;
class ToastView;

// The main window: the canvas host on the left and the inspector column on the right, above the status
// bar; the toast and the onboarding overlay over them; the toolbar with its six items; the window
// title. It keeps the window's undo history and hands it to the view model when it is shown, shows the
// onboarding overlay when asked or on its first appearances, and re-reads the model and the texts on
// every change.
class ContentView : public QMainWindow
{
    Q_OBJECT

public:
    // A toolbar item's tool tip, by the item id it is found under.
    using ToolTips = QList<std::pair<QString, QString>>;

    // `scheduler` runs the delayed onboarding decision (the event loop when none is given).
    ContentView(AppViewModel &model, const MainWindowActions &actions, Scheduler *scheduler = nullptr,
        QWidget *parent = nullptr);
    ~ContentView() override;

    // "<file> — <app.name>", "<window.clipboard> — <app.name>" or "<app.name>".
    static QString windowTitleFor(const AppViewModel &model);
    // The status text: the model's, except that with no image and nothing to report it reads "Ready".
    static QString statusTextFor(const AppViewModel &model);
    // The six toolbar items' tool tips in the current language.
    static ToolTips toolbarTips();
    // The tool tip of the first entry whose item id the identifier contains, ignoring case.
    static std::optional<QString> toolTipFor(const QString &identifier, const ToolTips &tips);

    // How long after the window is shown the onboarding decision is taken again.
    static constexpr std::chrono::milliseconds onboardingDelay { 450 };

    bool showOnboarding() const { return m_onboarding != nullptr; }
    void setShowOnboarding(bool show);
    OnboardingOverlay *onboarding() const { return m_onboarding; }

    QUndoStack *undoStack() { return &m_undoStack; }
    QToolBar *toolbar() const { return m_toolbar; }
    // The item with this id, shown on the toolbar or not.
    QToolButton *toolbarItem(const QString &id) const;
    // The six item ids in their default order, and the default set of the toolbar "main".
    static const QStringList &toolbarItemIds();
    static ToolbarLayout defaultToolbarLayout();
    const ToolbarLayout &toolbarLayout() const { return m_toolbarLayout; }
    // Shows the toolbar as `layout` says and stores it under the toolbar's id.
    void setToolbarLayout(const ToolbarLayout &layout);
    // Opens the sheet that customizes the toolbar (or brings the open one forward).
    ToolbarCustomizeSheet *customizeToolbar();
    ToolbarCustomizeSheet *customizeSheet() const { return m_customizeSheet; }
    // The toolbar's context menu: Customize Toolbar…
    QMenu *createPopupMenu() override;
    CanvasHost *canvasHost() const { return m_canvasHost; }
    InspectorColumn *inspector() const { return m_inspector; }
    QSplitter *columns() const { return m_columns; }
    StatusFooter *footer() const { return m_footer; }
    ToastView *toast() const { return m_toast; }

    // Sets every fixed text in the interface language; reads the model and the theme again.
    void retranslate();
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addToolbarItem(const QString &id, QAction *action);
    void placeToolbarItem(const QString &id, QToolButton *item);
    void applyToolbarLayout();
    void applyToolbarTips();
    void decideOnboarding();
    void finishOnboarding();
    void imageChanged();

    AppViewModel &m_model;
    MainWindowActions m_actions;
    Scheduler *m_scheduler;
    QUndoStack m_undoStack;

    QToolBar *m_toolbar = nullptr;
    ToolbarLayout m_toolbarLayout;
    // The toolbar's entries by id (the six items and the flexible space); a hidden one is off the toolbar.
    QHash<QString, QWidgetAction *> m_toolbarEntries;
    QToolButton *m_saveItem = nullptr;
    QPointer<ToolbarCustomizeSheet> m_customizeSheet;
    QSplitter *m_columns = nullptr;
    CanvasHost *m_canvasHost = nullptr;
    InspectorColumn *m_inspector = nullptr;
    StatusFooter *m_footer = nullptr;
    ToastView *m_toast = nullptr;
    QPointer<OnboardingOverlay> m_onboarding;
};
