#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QObject>
#include <QPointer>

class Alerts;
class AppViewModel;
class ApplicationShell;
class CommandActions;
class Dialogs;
class QMenu;
class QTranslator;
class Scheduler;
class StatusBar;
class VeilmarkAppDelegate;
class WidgetDialogs;

// The application: installs the delegate, declares the two scenes (the main window and the settings
// window, both coloured by the stored appearance), registers the hooks through which the delegate
// reopens the main window and opens the settings window, and carries the command menus.
class VeilmarkApp : public QObject
{
    Q_OBJECT

public:
    // The outside world; anything left empty is the platform's own.
    struct Services
    {
        ApplicationShell *shell = nullptr;
        StatusBar *statusBar = nullptr;
        Scheduler *scheduler = nullptr;
        Alerts *alerts = nullptr;
        Dialogs *dialogs = nullptr;
        std::function<std::unique_ptr<AppViewModel>()> makeState;
    };

    VeilmarkApp();
    explicit VeilmarkApp(const Services &services);
    ~VeilmarkApp() override;

    // Finishes launching and opens the first main window.
    void launch();
    // launch(), then the event loop until the application quits.
    int exec();

    // The window group "main": a new main window, shown.
    QMainWindow *openMainWindow();
    // The settings scene: its one window, opened or brought forward.
    QWidget *openSettingsWindow();
    // The last window has closed: quits unless the delegate keeps the application running.
    void lastWindowClosed();

    VeilmarkAppDelegate &delegate() { return *m_delegate; }
    CommandActions &commands() { return *m_commands; }
    QMainWindow *mainWindow() const { return m_mainWindow; }
    QWidget *settingsWindow() const { return m_settingsWindow; }

private:
    void followLanguageInQtTexts();

    std::unique_ptr<ApplicationShell> m_ownShell;
    std::unique_ptr<StatusBar> m_ownStatusBar;
    std::unique_ptr<Alerts> m_ownAlerts;
    std::unique_ptr<WidgetDialogs> m_ownDialogs;
    WidgetDialogs *m_widgetDialogs = nullptr;
    Services m_services;
    std::unique_ptr<VeilmarkAppDelegate> m_delegate;
    std::unique_ptr<CommandActions> m_commands;
    std::unique_ptr<QMenu> m_dockMenu;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QPointer<QMainWindow> m_mainWindow;
    QPointer<QWidget> m_settingsWindow;
};
