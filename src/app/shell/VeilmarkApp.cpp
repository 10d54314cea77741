#include "shell/VeilmarkApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>

#include "shell/Alerts.h"
#include "shell/AppIcon.h"
#include "shell/AppSettingsOpener.h"
#include "shell/ApplicationShell.h"
#include "shell/CommandActions.h"
#include "shell/CommandMenus.h"
#include "shell/StatusBar.h"
#include "shell/VeilmarkAppDelegate.h"
#include "shell/WidgetDialogs.h"
#include "state/AppViewModel.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"
#include "state/SceneRecognizer.h"
#include "state/Scheduler.h"
#include "views/ContentView.h"
#include "views/SettingsView.h"

VeilmarkApp::VeilmarkApp()
    : VeilmarkApp(Services {})
{ }

VeilmarkApp::VeilmarkApp(const Services &services)
    : m_services(services)
{
    if (!m_services.shell) {
        m_ownShell = std::make_unique<QtApplicationShell>();
        m_services.shell = m_ownShell.get();
    }
    if (!m_services.statusBar) {
        m_ownStatusBar = std::make_unique<SystemTrayStatusBar>();
        m_services.statusBar = m_ownStatusBar.get();
    }
    if (!m_services.scheduler)
        m_services.scheduler = &Scheduler::eventLoop();
    if (!m_services.alerts) {
        m_ownAlerts = std::make_unique<MessageBoxAlerts>();
        m_services.alerts = m_ownAlerts.get();
    }
    if (!m_services.dialogs) {
        m_ownDialogs = std::make_unique<WidgetDialogs>();
        m_widgetDialogs = m_ownDialogs.get();
        m_services.dialogs = m_ownDialogs.get();
    }
    if (!m_services.makeState) {
        Dialogs *dialogs = m_services.dialogs;
        m_services.makeState = [dialogs] {
            auto state = std::make_unique<AppViewModel>();
            state->setDialogs(dialogs);
            return state;
        };
    }

    QApplication::setWindowIcon(AppIcon::icon());

    // The shared localization store first, then the delegate.
    LocalizationStore &localization = LocalizationStore::shared();
    m_delegate = std::make_unique<VeilmarkAppDelegate>(VeilmarkAppDelegate::Services {
        m_services.shell, m_services.statusBar, m_services.scheduler, m_services.makeState });

    // The command menus work on the one view model, so the first of them to be built makes it.
    m_commands = std::make_unique<CommandActions>(m_delegate->state(),
        CommandActions::Hooks {
            [this] { m_delegate->openSettings(); }, [this] { m_delegate->quitApp(); }, m_services.alerts });

    AppSettingsOpener::sceneOpen() = [this] { openSettingsWindow(); };

    // Whether closing the last window quits is the delegate's decision.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &VeilmarkApp::lastWindowClosed);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_delegate->applicationWillTerminate(); });

    followLanguageInQtTexts();
    connect(&localization, &LocalizationStore::languageChanged, this, &VeilmarkApp::followLanguageInQtTexts);
    connect(&localization, &LocalizationStore::languageChanged, this,
        [] { QApplication::setApplicationDisplayName(L10n::tr(QStringLiteral("app.name"))); });
    QApplication::setApplicationDisplayName(L10n::tr(QStringLiteral("app.name")));
}

VeilmarkApp::~VeilmarkApp()
{
    // Recognitions still running end first: each hands its result to the view model from a worker
    // thread, which must not meet the view model half destroyed, and none may still be reading when the
    // process's static objects go after the application.
    // They stop at their next line first: nobody waits for a large screenshot read to its end.
    SceneRecognizer::stopPlatformRecognitions();
    SceneRecognizer::waitForPlatformRecognitions();
    AppSettingsOpener::sceneOpen() = nullptr;
    delete m_settingsWindow.data();
    delete m_mainWindow.data();
}

void VeilmarkApp::launch()
{
    m_delegate->applicationDidFinishLaunching();
#ifdef Q_OS_MACOS
    const auto buildDockMenu = [this] {
        m_dockMenu = m_delegate->applicationDockMenu();
        m_dockMenu->setAsDockMenu();
    };
    buildDockMenu();
    connect(&LocalizationStore::shared(), &LocalizationStore::languageChanged, this, buildDockMenu);
#endif
    openMainWindow();
}

int VeilmarkApp::exec()
{
    launch();
    return QApplication::exec();
}

QMainWindow *VeilmarkApp::openMainWindow()
{
    AppViewModel &state = m_delegate->state();
    const CommandActions &c = *m_commands;
    auto *window = new ContentView(state,
        MainWindowActions {
            c.open(), c.pasteImage(), c.compare(), c.draw(), c.saveAs(), c.overwrite(), c.copyImage() },
        m_services.scheduler);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setMenuBar(CommandMenus::build(*m_commands, window));
    // The panels open over the newest main window.
    if (m_widgetDialogs)
        m_widgetDialogs->setParent(window);
    m_mainWindow = window;

    // Once a main window has been shown, the delegate can have one opened again.
    QPointer<VeilmarkApp> self(this);
    m_delegate->setReopenMainWindow([self] {
        if (self)
            self->openMainWindow();
    });
    window->show();
    LocalizationStore::apply(LocalizationStore::shared().appearance());
    return window;
}

QWidget *VeilmarkApp::openSettingsWindow()
{
    if (!m_settingsWindow) {
        StatusBar *statusBar = m_services.statusBar;
        auto *window
            = new SettingsView(m_delegate->state(), [statusBar] { return statusBar->isAvailable(); });
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_settingsWindow = window;
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
    return m_settingsWindow;
}

void VeilmarkApp::lastWindowClosed()
{
    if (m_delegate->applicationShouldTerminateAfterLastWindowClosed())
        m_services.shell->terminate();
}

void VeilmarkApp::followLanguageInQtTexts()
{
    // The toolkit's own texts (the buttons of file dialogs and alerts) in the interface language.
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
        m_qtTranslator.reset();
    }
    if (!L10n::translatesToChinese())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(
            QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        m_qtTranslator = std::move(translator);
    }
}
