#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QIcon>
#include <QObject>

#include "state/NotificationCenter.h"

class AppViewModel;
class ApplicationShell;
class QMenu;
class Scheduler;
class StatusBar;
class StatusItem;

// The application delegate: owns the one AppViewModel of the process (made on first use), keeps the
// menu-bar item in step with the stored switch "veilmark.showMenuBarExtra", builds the item's menu and
// the Dock menu, decides the activation policy, brings the main window forward or has it reopened,
// opens the settings window, quits, and masks the clipboard from either menu with a short success mark
// on the item.
class VeilmarkAppDelegate : public QObject
{
    Q_OBJECT

public:
    // The outside world the delegate works through. `makeState` builds the view model the first time it
    // is needed (a plain AppViewModel when empty).
    struct Services
    {
        ApplicationShell *shell = nullptr;
        StatusBar *statusBar = nullptr;
        Scheduler *scheduler = nullptr;
        std::function<std::unique_ptr<AppViewModel>()> makeState;
    };

    // How long the success mark stays on the menu-bar item.
    static constexpr std::chrono::milliseconds successMarkDuration { 1400 };
    // The menu-bar item's tool tip: the application's name, not translated.
    static inline const QString statusItemToolTip = QStringLiteral("Larkpin");

    explicit VeilmarkAppDelegate(const Services &services, QObject *parent = nullptr);
    ~VeilmarkAppDelegate() override;

    // The one view model; every part of the application that needs it asks here.
    AppViewModel &state();
    bool hasState() const { return m_storedState != nullptr; }

    // ---- Application callbacks -----------------------------------------------------------------

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    // Whether closing the last window quits. Without the menu-bar item, or where the desktop shows no
    // status items at all, it does; with the item it keeps running and steps back to an accessory on
    // the next turn of the event loop when no window is left.
    bool applicationShouldTerminateAfterLastWindowClosed();
    // The application is opened again (its Dock icon clicked): brings the main window forward.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // A new Dock menu with its one row, masking the clipboard.
    std::unique_ptr<QMenu> applicationDockMenu();
    // Rebuilds the menu-bar item's menu, in the current language, as it is about to open.
    void menuNeedsUpdate(QMenu *menu);

    // ---- Menu actions --------------------------------------------------------------------------

    void openMainWindow();
    void openSettings();
    void quitApp();
    void redactClipboard();

    // Brings the main window forward: restores and raises the window the user works in, or has the main
    // window opened anew when there is none. Also the answer to an onboarding request.
    void showMainWindow();

    // Opens a new main window; set by the main window scene once it can.
    void setReopenMainWindow(std::function<void()> reopen) { m_reopenMainWindow = std::move(reopen); }

    // The menu-bar item while it is shown, else nullptr; its menu.
    StatusItem *statusItem() const { return m_statusItem.get(); }
    QMenu *statusItemMenu() const { return m_statusMenu.get(); }

private:
    void syncStatusItem();
    void updateActivationPolicy();
    void flashStatusItemSuccess();
    bool hasUserFacingWindow() const;

    Services m_services;
    std::unique_ptr<AppViewModel> m_storedState;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<QMenu> m_statusMenu;
    std::optional<NotificationCenter::Token> m_menuBarObserver;
    bool m_isApplyingStatusItem = false;
    bool m_isUpdatingPolicy = false;
    QIcon m_statusItemDefaultImage;
    std::function<void()> m_reopenMainWindow;
};
