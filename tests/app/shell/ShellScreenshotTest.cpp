// Pictures of the application's windows for checking by eye: the main window empty, with an image and
// with a toast, with its File and View menus open, the toolbar's context menu and its customize sheet,
// the settings window on each tab, and the menu-bar
// item's menu when a system tray runs in the display; in English and Chinese, light and dark. Runs under
// an X display (see scripts/screenshots) and writes into VEILMARK_GRAB_DIR; elsewhere it skips itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>

#include "AppTestSettings.h"
#include "shell/VeilmarkApp.h"
#include "shell/VeilmarkAppDelegate.h"
#include "state/AppViewModel.h"
#include "state/LocalizationStore.h"
#include "kit/CheckBox.h"
#include "views/ContentView.h"
#include "views/SettingsView.h"
#include "views/ToolbarCustomizeSheet.h"

namespace {

bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::minutes(2))
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(limit, &loop, [&] { loop.exit(1); });
    return loop.exec() == 0;
}

// Lets the window settle: layouts, the deferred appearance, animations of a few hundred milliseconds.
void settle(int ms = 450)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class ShellScreenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display";
        m_dir = QString::fromLocal8Bit(qgetenv("VEILMARK_GRAB_DIR"));
        if (m_dir.isEmpty())
            GTEST_SKIP() << "set VEILMARK_GRAB_DIR to write the pictures";
        QDir().mkpath(m_dir);
    }

    void screen(const QString &name)
    {
        settle();
        QGuiApplication::primaryScreen()->grabWindow(0).save(m_dir + QLatin1Char('/') + name + ".png");
    }

    void window(QWidget *window, const QString &name)
    {
        settle();
        // The frame of the window as the screen shows it (menus that are open stay out of it).
        const QRect area = window->frameGeometry();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(m_dir + QLatin1Char('/') + name + ".png");
    }

    QString m_dir;
};

TEST_F(ShellScreenshots, BothWindowsInBothLanguagesAndAppearances)
{
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" }, { "veilmark.onboarding.v4", true },
        { "veilmark.showMenuBarExtra", true },
        { "veilmark.watchlist", QStringList { "Project Falcon", "ACME" } } });
    VeilmarkApp app;
    app.launch();
    QMainWindow *main = app.mainWindow();
    main->move(0, 0);
    main->resize(1100, 720);
    AppViewModel &model = app.delegate().state();

    const std::pair<AppLanguage, const char *> languages[]
        = { { AppLanguage::english, "en" }, { AppLanguage::chinese, "zh" } };
    const std::pair<AppAppearance, const char *> appearances[]
        = { { AppAppearance::light, "light" }, { AppAppearance::dark, "dark" } };

    // The window before any image: the empty canvas, the idle status, the image commands disabled.
    for (const auto &[language, languageName] : languages) {
        for (const auto &[appearance, appearanceName] : appearances) {
            LocalizationStore::shared().setLanguage(language);
            LocalizationStore::shared().setAppearance(appearance);
            main->raise();
            main->activateWindow();
            window(main, QStringLiteral("main-empty-%1-%2").arg(languageName, appearanceName));
        }
    }
    LocalizationStore::shared().setLanguage(AppLanguage::english);

    model.processImageFile(
        QUrl::fromLocalFile(QStringLiteral(VEILMARK_TEST_FIXTURES "/screens/form-customer.png")));
    ASSERT_TRUE(runUntil([&] { return !model.isProcessing() && !model.redactedCGImage().isNull(); }));
    for (const auto &[language, languageName] : languages) {
        for (const auto &[appearance, appearanceName] : appearances) {
            LocalizationStore::shared().setLanguage(language);
            LocalizationStore::shared().setAppearance(appearance);
            const QString suffix = QStringLiteral("-%1-%2").arg(languageName, appearanceName);
            main->raise();
            main->activateWindow();
            window(main, "main" + suffix);
            // The toast of a copy, at the bottom centre (it hides itself 2 s later).
            model.copyRedactedToPasteboard();
            window(main, "main-toast" + suffix);

            for (const char *menuName : { "fileMenu", "viewMenu" }) {
                QMenu *menu = main->menuBar()->findChild<QMenu *>(menuName);
                main->menuBar()->setActiveAction(menu->menuAction());
                screen(QStringLiteral("%1%2").arg(menuName, suffix));
                menu->hide();
                main->menuBar()->setActiveAction(nullptr);
            }

            // The toolbar's context menu, and the sheet that customizes it: as it opens, then with one
            // item hidden and a row selected, over the window whose toolbar follows it.
            auto *content = qobject_cast<ContentView *>(main);
            ASSERT_TRUE(content);
            std::unique_ptr<QMenu> toolbarMenu(content->createPopupMenu());
            toolbarMenu->popup(content->toolbar()->mapToGlobal(QPoint(content->toolbar()->width() / 2, 20)));
            screen("toolbar-menu" + suffix);
            toolbarMenu->hide();
            ToolbarCustomizeSheet *sheet = content->customizeToolbar();
            window(sheet, "customize-sheet" + suffix);
            sheet->checkBox(QStringLiteral("draw"))->click();
            sheet->selectRow(QStringLiteral("copy"));
            sheet->moveSelected(-1);
            screen("customize-edited" + suffix);
            sheet->restoreDefault();
            sheet->close();

            QWidget *settingsWindow = app.openSettingsWindow();
            settingsWindow->move(main->frameGeometry().right() - 200, 80);
            auto *tabs = settingsWindow->findChild<QTabWidget *>();
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                window(settingsWindow, QStringLiteral("settings-tab%1%2").arg(tab + 1).arg(suffix));
            }
            tabs->setCurrentIndex(0);
            settingsWindow->close();

            if (QMenu *trayMenu = app.delegate().statusItemMenu();
                trayMenu && QSystemTrayIcon::isSystemTrayAvailable()) {
                trayMenu->popup(QPoint(main->screen()->geometry().right() - 240, 30));
                screen("tray-menu" + suffix);
                trayMenu->hide();
            }
        }
    }
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    LocalizationStore::shared().setAppearance(AppAppearance::system);
}

} // namespace
