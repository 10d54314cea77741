/*
 * Keeps the menu-bar item, the activation policy and the main window in step with a stored switch
 * and with the application's callbacks. Launching runs the first sync of the item and subscribes
 * to the switch's notification, which runs the same sync again on a change. Menu rows, a reopen
 * and the onboarding request end in a few shared actions; showMainWindow() chooses between raising
 * an existing window and calling the reopen hook. Work that should not run inside the current
 * callback goes through the scheduler with a zero delay. The shell, status bar and scheduler are
 * used without a null check, so they must be set.
 */
#include "shell/VeilmarkAppDelegate.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "shell/AppSettingsOpener.h"
#include "shell/ApplicationShell.h"
#include "shell/MenuBarIcon.h"
#include "shell/StatusBar.h"
#include "shell/ToolTipDelayStyle.h"
#include "state/AppPrefs.h"
#include "state/AppViewModel.h"
#include "state/L10n.h"
#include "state/OnboardingPrefs.h"
#include "state/Scheduler.h"
#include "state/SettingsStore.h"

namespace {

const QString showMenuBarExtraKey = QStringLiteral("veilmark.showMenuBarExtra");

// Read from the store on each call and not cached, so the sync, the quit decision and the policy
// go by the current switch.
bool showMenuBarExtra()
{
    return SettingsStore::standard().boolean(showMenuBarExtraKey);
}

} // namespace

VeilmarkAppDelegate::VeilmarkAppDelegate(const Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    ToolTipDelayStyle::install();
}

VeilmarkAppDelegate::~VeilmarkAppDelegate()
{
    if (m_menuBarObserver)
        NotificationCenter::defaultCenter().removeObserver(*m_menuBarObserver);
}

AppViewModel &VeilmarkAppDelegate::state()
{
    // `makeState` must return an object: the result is dereferenced at once.
    if (!m_storedState)
        m_storedState = m_services.makeState ? m_services.makeState() : std::make_unique<AppViewModel>();
    return *m_storedState;
}

void VeilmarkAppDelegate::applicationDidFinishLaunching()
{
    ToolTipDelayStyle::install();
    m_services.shell->setActivationPolicy(ActivationPolicy::regular);
    syncStatusItem();

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Drops the token of an earlier launch, so that one change of the switch runs one sync and not
    // two.
    if (m_menuBarObserver)
        center.removeObserver(*m_menuBarObserver);
    m_menuBarObserver
        = center.addObserver(AppPrefs::menuBarExtraDidChange, this, [this] { syncStatusItem(); });

    m_services.scheduler->schedule(
        std::chrono::milliseconds(0), this, [this] { m_services.shell->activateIgnoringOtherApps(); });

    // Lasts as long as the delegate.
    center.addObserver(OnboardingPrefs::showRequested, this, [this] { showMainWindow(); });
}

void VeilmarkAppDelegate::applicationWillTerminate()
{
    // Resetting the token keeps the destructor from removing the same observer a second time.
    if (m_menuBarObserver) {
        NotificationCenter::defaultCenter().removeObserver(*m_menuBarObserver);
        m_menuBarObserver.reset();
    }
}

bool VeilmarkAppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    // Where the desktop shows no status items the item cannot be reached, and a process without a
    // window would be left running out of sight: it quits as without the item.
    if (!showMenuBarExtra() || !m_services.statusBar->isAvailable())
        return true;
    // Deferred so that the window list is read after this callback has returned, not while the
    // close is still being handled.
    m_services.scheduler->schedule(std::chrono::milliseconds(0), this, [this] { updateActivationPolicy(); });
    return false;
}

// The flag is ignored, as showMainWindow() looks through the windows itself.
bool VeilmarkAppDelegate::applicationShouldHandleReopen(bool)
{
    showMainWindow();
    return true;
}

// The caller owns the menu. Its text is looked up once, here, so a menu that is kept does not
// follow a later change of language.
std::unique_ptr<QMenu> VeilmarkAppDelegate::applicationDockMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("dockMenu"));
    QAction *row = menu->addAction(L10n::tr(QStringLiteral("menu.silentClip")));
    row->setObjectName(QStringLiteral("silentClipAction"));
    connect(row, &QAction::triggered, this, &VeilmarkAppDelegate::redactClipboard);
    return menu;
}

void VeilmarkAppDelegate::menuNeedsUpdate(QMenu *menu)
{
    // The menu object is reused for each opening; without clearing, the rows would be appended
    // again below the old ones.
    menu->clear();
    const auto addRow
        = [this, menu](const char *key, const char *name, void (VeilmarkAppDelegate::*action)()) {
              QAction *row = menu->addAction(L10n::tr(QString::fromLatin1(key)));
              row->setObjectName(QString::fromLatin1(name));
              connect(row, &QAction::triggered, this, action);
          };
    addRow("menu.openMain", "openMainAction", &VeilmarkAppDelegate::openMainWindow);
    addRow("menu.silentClip", "silentClipAction", &VeilmarkAppDelegate::redactClipboard);
    addRow("menu.settings", "settingsAction", &VeilmarkAppDelegate::openSettings);
    menu->addSeparator();
    addRow("menu.quit", "quitAction", &VeilmarkAppDelegate::quitApp);
}

void VeilmarkAppDelegate::openMainWindow()
{
    showMainWindow();
}

void VeilmarkAppDelegate::openSettings()
{
    AppSettingsOpener::open(*m_services.shell, *m_services.scheduler);
}

void VeilmarkAppDelegate::quitApp()
{
    m_services.shell->terminate();
}

void VeilmarkAppDelegate::redactClipboard()
{
    // state() is called inside the deferred step, so a view model not yet made is created there
    // and not in the menu's signal handler.
    m_services.scheduler->schedule(std::chrono::milliseconds(0), this, [this] {
        // The delegate outlives the masking (it owns the view model), so the completion may hold it.
        state().maskClipboardSilently([this](bool masked) {
            if (masked)
                flashStatusItemSuccess();
        });
    });
}

void VeilmarkAppDelegate::showMainWindow()
{
    ApplicationShell &shell = *m_services.shell;
    // The application may have stepped back to an accessory when its last window closed, so it
    // becomes regular again before it is activated.
    shell.setActivationPolicy(ActivationPolicy::regular);
    shell.activateIgnoringOtherApps();

    const std::vector<QWidget *> windows = shell.windows();
    std::vector<WindowFacts> facts;
    facts.reserve(windows.size());
    for (const QWidget *window : windows)
        facts.push_back(ApplicationShell::factsOf(window));
    // The target is an index into `facts` that is used on `windows` below: both must keep the same
    // order and length, so a window may not be left out of one alone.
    const std::optional<std::size_t> target = mainWindowTarget(facts);
    if (!target) {
        if (m_reopenMainWindow)
            m_reopenMainWindow();
        return;
    }
    QWidget *window = windows[*target];
    // Clears only the minimized bit, so a window that was both maximized and minimized comes back
    // maximized.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void VeilmarkAppDelegate::updateActivationPolicy()
{
    // A call arriving while setActivationPolicy() is still running returns here and does not set
    // the policy again.
    if (m_isUpdatingPolicy)
        return;
    const ActivationPolicy wanted = wantedActivationPolicy(showMenuBarExtra(), hasUserFacingWindow());
    if (m_services.shell->activationPolicy() != wanted) {
        m_isUpdatingPolicy = true;
        m_services.shell->setActivationPolicy(wanted);
        m_isUpdatingPolicy = false;
    }
}

void VeilmarkAppDelegate::syncStatusItem()
{
    if (m_isApplyingStatusItem)
        return;
    const bool wanted = showMenuBarExtra();
    // Nothing to do when switch and item agree: on with an item, or off without one. Repeated
    // notifications therefore neither rebuild the item nor replace its menu.
    if (wanted == (m_statusItem != nullptr))
        return;
    m_isApplyingStatusItem = true;
    if (wanted) {
        std::unique_ptr<StatusItem> item = m_services.statusBar->makeItem();
        // When no item could be made, m_statusItem stays null, and the next sync with the switch
        // on tries again.
        if (item) {
            item->setImage(LarkpinMenuBarIcon::templateIcon(LarkpinMenuBarIcon::templateImage()));
            item->setToolTip(statusItemToolTip);
            m_statusItemDefaultImage = item->image();
            m_statusMenu = std::make_unique<QMenu>();
            m_statusMenu->setObjectName(QStringLiteral("statusItemMenu"));
            QMenu *menu = m_statusMenu.get();
            // The lambda may hold the bare pointer, as the connection ends when the menu, its
            // sender, is destroyed.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
            item->setMenu(menu);
            m_statusItem = std::move(item);
        }
    } else {
        // The item lets go of the menu first, and the menu is destroyed last, so the item is not
        // left pointing at a deleted menu.
        m_statusItem->setMenu(nullptr);
        m_statusItem.reset();
        m_statusMenu.reset();
        m_statusItemDefaultImage = QIcon();
    }
    m_isApplyingStatusItem = false;
}

void VeilmarkAppDelegate::flashStatusItemSuccess()
{
    const QIcon mark = LarkpinMenuBarIcon::templateIcon(LarkpinMenuBarIcon::successImage());
    // There may be no item, as the Dock menu masks the clipboard too; then no mark is shown.
    if (m_statusItem)
        m_statusItem->setImage(mark);
    // The item is checked again when the time is up, since the switch may have removed it during
    // the 1400 ms.
    m_services.scheduler->schedule(successMarkDuration, this, [this] {
        if (m_statusItem)
            m_statusItem->setImage(m_statusItemDefaultImage);
    });
}

bool VeilmarkAppDelegate::hasUserFacingWindow() const
{
    std::vector<WindowFacts> facts;
    for (const QWidget *window : m_services.shell->windows())
        facts.push_back(ApplicationShell::factsOf(window));
    // The leading `::` picks the free function; the bare name would find this method, which takes
    // no arguments.
    return ::hasUserFacingWindow(facts);
}
