#pragma once

#include <functional>

#include <QObject>

class Alerts;
class AppViewModel;
class QAction;

// The application's commands, made once per process and shared by every place that shows them: the
// main window's menus and its toolbar. Each command is one QAction, so its shortcut is registered once;
// texts follow the interface language and enabled states follow the view model.
class CommandActions : public QObject
{
    Q_OBJECT

public:
    // What the commands reach beyond the view model.
    struct Hooks
    {
        std::function<void()> openSettings;
        std::function<void()> quit;
        Alerts *alerts = nullptr;
    };

    CommandActions(AppViewModel &model, Hooks hooks, QObject *parent = nullptr);

    // Edit
    QAction *undo() const { return m_undo; }
    QAction *redo() const { return m_redo; }
    QAction *settings() const { return m_settings; }
    // File
    QAction *open() const { return m_open; }
    QAction *pasteImage() const { return m_pasteImage; }
    QAction *saveAs() const { return m_saveAs; }
    QAction *overwrite() const { return m_overwrite; }
    QAction *copyImage() const { return m_copyImage; }
    QAction *quit() const { return m_quit; }
    // View
    QAction *zoomFit() const { return m_zoomFit; }
    QAction *zoomActual() const { return m_zoomActual; }
    QAction *zoomIn() const { return m_zoomIn; }
    QAction *zoomOut() const { return m_zoomOut; }
    QAction *compare() const { return m_compare; }
    QAction *draw() const { return m_draw; }
    // Help
    QAction *help() const { return m_help; }
    QAction *replayOnboarding() const { return m_replayOnboarding; }

    // Every command, in menu order.
    QList<QAction *> all() const;

    // Shows the help alert.
    void showHelp();
    // Asks for the onboarding overlay, reopening the main window if needed.
    static void requestOnboarding();

private:
    QAction *make(const char *objectName, const QKeySequence &shortcut, std::function<void()> trigger);
    void retranslate();
    void refresh();

    AppViewModel &m_model;
    Hooks m_hooks;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_settings;
    QAction *m_open;
    QAction *m_pasteImage;
    QAction *m_saveAs;
    QAction *m_overwrite;
    QAction *m_copyImage;
    QAction *m_quit;
    QAction *m_zoomFit;
    QAction *m_zoomActual;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_compare;
    QAction *m_draw;
    QAction *m_help;
    QAction *m_replayOnboarding;
};
