#pragma once

#include <functional>

#include <QWidget>

class AppViewModel;
class FormGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class Switch;

// The settings window: four tabs in which the user chooses the interface language and appearance, the
// default zoom, the menu-bar item, the detection categories, the watchlist and semantic suggestions,
// and can replay the onboarding. Every control is bound to the localization store or the view model,
// which store and apply the values; the window keeps no state of its own beyond the stored menu-bar
// switch, which it alone writes.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    // `trayAvailable` tells whether the desktop shows a system tray (where the menu-bar item lives).
    explicit SettingsView(
        AppViewModel &model, std::function<bool()> trayAvailable = {}, QWidget *parent = nullptr);

    // The watchlist's add button accepts a draft of at least 2 characters once spaces and tabs are
    // trimmed from its ends (line breaks are kept).
    static bool canAddDraft(const QString &draft);

    QTabWidget *tabs() const { return m_tabs; }

    // Sets every fixed text in the interface language; reads the model and the theme again.
    void retranslate();
    void refresh();

private:
    QWidget *buildGeneralPane();
    QWidget *buildDetectionPane();
    QWidget *buildWatchPane();
    QWidget *buildIntelPane();
    void refreshWatchlist();
    void setMenuBarExtra(bool on);
    void addDraft();

    AppViewModel &m_model;
    std::function<bool()> m_trayAvailable;
    QTabWidget *m_tabs = nullptr;

    // General
    QLabel *m_languageTitle = nullptr;
    QComboBox *m_language = nullptr;
    QLabel *m_languageHelp = nullptr;
    QLabel *m_appearanceTitle = nullptr;
    QComboBox *m_appearance = nullptr;
    QLabel *m_appearanceHelp = nullptr;
    QLabel *m_zoomTitle = nullptr;
    QComboBox *m_zoom = nullptr;
    QLabel *m_menuBarTitle = nullptr;
    QLabel *m_menuBarHelp = nullptr;
    Switch *m_menuBar = nullptr;
    QLabel *m_trayUnavailable = nullptr;
    QPushButton *m_replay = nullptr;

    // Detection
    QLabel *m_detectionHint = nullptr;
    struct Category
    {
        Switch *toggle = nullptr;
        QLabel *title = nullptr;
        QLabel *help = nullptr;
    };
    Category m_categories[4];

    // Watchlist
    QLabel *m_watchHint = nullptr;
    QLineEdit *m_draft = nullptr;
    QPushButton *m_add = nullptr;
    QStackedWidget *m_watchBody = nullptr;
    QLabel *m_watchEmpty = nullptr;
    QListWidget *m_watchList = nullptr;

    // Suggestions
    QLabel *m_intelHint = nullptr;
    QLabel *m_intelStatus = nullptr;
    QLabel *m_intelTitle = nullptr;
    Switch *m_intel = nullptr;
    QWidget *m_intelRunningRow = nullptr;
    QLabel *m_intelRunning = nullptr;
};
