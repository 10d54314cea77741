/*
 * Builds a whole VeilmarkApp on fake services and drives it through menu actions, key presses and
 * window closing, then reads the result from the view model, the windows and the fakes' counters.
 * The fixture owns the fakes and lends them to the app and to its one AppViewModel. Recognition
 * moves by hand: a paste leaves the model waiting until a test finishes or fails the request, and
 * tests advance the fake scheduler to bring up the settings window and the introduction. A closed
 * main window is deleted later, so tests that need it gone flush the DeferredDelete events first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "AppTestSettings.h"
#include "FakeAlerts.h"
#include "FakeApplicationShell.h"
#include "FakeDialogs.h"
#include "FakePasteboard.h"
#include "FakeSceneRecognizer.h"
#include "FakeScheduler.h"
#include "FakeStatusBar.h"
#include "shell/CommandActions.h"
#include "state/AppPrefs.h"
#include "state/NotificationCenter.h"
#include "views/ContentView.h"
#include "views/canvas/CanvasHost.h"
#include "views/canvas/ZoomableCanvas.h"
#include "views/inspector/FindingsListModel.h"
#include "views/inspector/FindingsListView.h"
#include "views/inspector/InspectorColumn.h"
#include "shell/VeilmarkApp.h"
#include "shell/VeilmarkAppDelegate.h"
#include "state/AppViewModel.h"
#include "state/LocalizationStore.h"
#include "state/OnboardingPrefs.h"

// The application as it starts: its main window with the command menus, their shortcuts and enabled
// states, the settings window, and quitting when the last window closes.

namespace {

using namespace std::chrono_literals;
using Zoom = AppViewModel::CanvasZoomCommand;

class VeilmarkAppTest : public ::testing::Test
{
protected:
    // The preferences are stored in the initializer list, before the body constructs the app, so
    // the app already starts with them. English is fixed because the tests compare menu titles and
    // messages literally.
    VeilmarkAppTest()
        : settings({ { QStringLiteral("veilmark.uiLanguage"), QStringLiteral("en") },
            { QStringLiteral("veilmark.onboarding.v4"), true } })
    {
        // Services carries plain addresses of fixture members, so the app must be destroyed before
        // the fakes are.
        VeilmarkApp::Services services;
        services.shell = &shell;
        services.statusBar = &statusBar;
        services.scheduler = &scheduler;
        services.alerts = &alerts;
        services.dialogs = &dialogs;
        // The model gets the same scheduler and dialogs objects as the app, so one advance()
        // serves both. The lambda captures the fixture and must not be called after it is gone.
        services.makeState = [this] {
            return std::make_unique<AppViewModel>(
                AppViewModel::Services { &recognizer, &pasteboard, &scheduler, &dialogs });
        };
        app = std::make_unique<VeilmarkApp>(services);
        app->launch();
        window = app->mainWindow();
        // The shell's window list is filled by hand; a test that opens another window and wants it
        // listed has to add it as well.
        shell.windowList.push_back(window.data());
    }
    ~VeilmarkAppTest() override
    {
        // The app goes first, and only then is the pending introduction cleared. That flag is not
        // part of the fixture, so a replay requested by one test could otherwise reach the app of
        // the next.
        app.reset();
        OnboardingPrefs::setPendingShow(false);
    }

    AppViewModel &model() { return app->delegate().state(); }

    // Looks in the first main window's menu bar, so it must not be called once that window is
    // closed and deleted. An unknown object name gives null, which rows() does not accept.
    QMenu *menu(const char *objectName) const { return window->menuBar()->findChild<QMenu *>(objectName); }

    // One menu entry as compared by the tests. A separator becomes "-" with an empty shortcut, so
    // its position is checked along with the commands.
    struct Row
    {
        QString text;
        QString shortcut;
        bool operator==(const Row &) const = default;
    };

    // Shortcuts are written as portable text, so the expected strings do not depend on the
    // platform's own or translated key names.
    static std::vector<Row> rows(const QMenu *menu)
    {
        std::vector<Row> result;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                result.push_back({ QStringLiteral("-"), {} });
            else
                result.push_back({ action->text(), action->shortcut().toString(QKeySequence::PortableText) });
        }
        return result;
    }

    QStringList titles() const
    {
        QStringList texts;
        for (const QAction *action : window->menuBar()->actions())
            texts << action->text();
        return texts;
    }

    // Puts a white 200 by 80 PNG on the fake pasteboard and has the model take it. On return the
    // image is loaded but its recognition is still open. The text box the tests report, 180 by 20
    // at (10, 10), ends at (190, 30) and so lies inside the image.
    void pasteImage()
    {
        QImage image(200, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        auto *data = new QMimeData;
        QByteArray png;
        {
            // The inner scope ends the buffer's hold on `png` before the bytes are handed to the
            // mime data.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        data->setData(QStringLiteral("image/png"), png);
        pasteboard.put(data);
        model().processPasteboardImage();
    }

    // Window shortcuts fire only in the active window, so a test that sends keys calls this first.
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Declared before the app, and so constructed before it and destroyed after it.
    AppTestSettings settings;
    FakeApplicationShell shell;
    FakeStatusBar statusBar;
    FakeScheduler scheduler;
    FakeAlerts alerts;
    FakeDialogs dialogs;
    FakeSceneRecognizer recognizer;
    FakePasteboard pasteboard;
    std::unique_ptr<VeilmarkApp> app;
    // The first main window only. It turns null when that window is deleted, which tests use as
    // proof of deletion; a window opened later is reached through app->mainWindow().
    QPointer<QMainWindow> window;
};

TEST_F(VeilmarkAppTest, OpensAMainWindowOfAtLeast850By550)
{
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->minimumSize(), QSize(850, 550));
}

// Whole menus are compared, so a moved command, a missing separator or a changed key fails as
// surely as a missing command.
TEST_F(VeilmarkAppTest, MenusHoldTheirCommandsWithTheirShortcuts)
{
    EXPECT_EQ(titles(), QStringList({ "File", "Edit", "View", "Help" }));
    const std::vector<Row> file = { { "Open Image…", "Ctrl+O" }, { "Paste Image", "Ctrl+Shift+V" },
        { "-", "" }, { "Save As…", "Ctrl+S" }, { "Overwrite Original", "" }, { "-", "" },
        { "Copy Image", "Ctrl+Shift+C" }, { "-", "" }, { "Quit Veilmark", "Ctrl+Q" } };
    EXPECT_EQ(rows(menu("fileMenu")), file);
    const std::vector<Row> edit
        = { { "Undo", "Ctrl+Z" }, { "Redo", "Ctrl+Shift+Z" }, { "-", "" }, { "Settings…", "Ctrl+," } };
    EXPECT_EQ(rows(menu("editMenu")), edit);
    const std::vector<Row> view = { { "Zoom to Fit", "Ctrl+0" }, { "Actual Size", "Ctrl+1" },
        { "Zoom In", "Ctrl+=" }, { "Zoom Out", "Ctrl+-" }, { "-", "" }, { "Compare with Original", "Ctrl+P" },
        { "Draw Masks", "" } };
    EXPECT_EQ(rows(menu("viewMenu")), view);
    const std::vector<Row> help = { { "Veilmark Help", "" }, { "Replay Introduction", "" } };
    EXPECT_EQ(rows(menu("helpMenu")), help);
    // Compare and Draw flip switches in the model, yet they too must not be checkable.
    for (const QAction *action : app->commands().all())
        EXPECT_FALSE(action->isCheckable()) << action->text().toStdString() << " is a plain command";
}

TEST_F(VeilmarkAppTest, MenusFollowTheInterfaceLanguage)
{
    // Titles are read straight after setLanguage with no turn of the event loop between, so the
    // menus have to be retitled within that call. Going back to English shows that the change
    // works both ways.
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(titles(), QStringList({ "文件", "编辑", "视图", "帮助" }));
    EXPECT_EQ(rows(menu("editMenu")).front().text, QStringLiteral("撤销"));
    EXPECT_EQ(rows(menu("viewMenu")).front().text, QStringLiteral("适合窗口大小"));
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    EXPECT_EQ(titles(), QStringList({ "File", "Edit", "View", "Help" }));
    EXPECT_EQ(rows(menu("editMenu")).front().text, QStringLiteral("Undo"));
}

// Qt fires neither of two shortcuts bound to the same keys in one window.
TEST_F(VeilmarkAppTest, EveryShortcutInTheMainWindowIsRegisteredOnce)
{
    // Maps each key sequence to the distinct object names that claim it. An action met twice, as a
    // child of the window and as a command, is noted once; owners are told apart by name alone.
    QHash<QString, QStringList> owners;
    const auto note = [&owners](const QKeySequence &key, const QString &owner) {
        if (!owners[key.toString()].contains(owner))
            owners[key.toString()] << owner;
    };
    QList<QAction *> actions = window->findChildren<QAction *>();
    // Commands are added explicitly so they count even if they are not children of the window.
    actions += app->commands().all();
    for (const QAction *action : actions) {
        // A shortcut of a widget's own (a menu item shown with its key) is live only in that widget.
        if (action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        for (const QKeySequence &key : action->shortcuts())
            note(key, action->objectName());
    }
    // QShortcut objects are not actions, so the search above does not meet them and they need a
    // pass of their own.
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        if (shortcut->context() != Qt::WidgetShortcut)
            note(shortcut->key(), shortcut->objectName());
    }
    // Guards the test itself: if the search missed the shortcuts of nested views, the uniqueness
    // check below could pass with too little to compare.
    EXPECT_TRUE(owners.contains(QStringLiteral("Ctrl+V"))) << "the empty state's paste";
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1)
            << it.key().toStdString() << ": " << it.value().join(", ").toStdString();
}

// ---- Enabled states ----------------------------------------------------------------------------

struct Enabled
{
    // Tests fill this by position, so the order matters: { true, true, false, false, false, true,
    // false, false } means open, paste and view are enabled and the rest are not.
    bool open, paste, saveAs, overwrite, copy, view, undo, redo;
    bool operator==(const Enabled &) const = default;
};

// Lets a failed comparison print the states by name; GoogleTest would otherwise show raw bytes.
std::ostream &operator<<(std::ostream &out, const Enabled &e)
{
    return out << "open " << e.open << " paste " << e.paste << " saveAs " << e.saveAs << " overwrite "
               << e.overwrite << " copy " << e.copy << " view " << e.view << " undo " << e.undo << " redo "
               << e.redo;
}

class CommandStatesTest : public VeilmarkAppTest
{
protected:
    // Reads the live actions into one value. Zoom to Fit stands for all six View commands, and the
    // loop checks that the other five agree with it, so the single `view` flag is enough.
    Enabled enabled()
    {
        const CommandActions &c = app->commands();
        const bool view = c.zoomFit()->isEnabled();
        for (const QAction *action : { c.zoomActual(), c.zoomIn(), c.zoomOut(), c.compare(), c.draw() })
            EXPECT_EQ(action->isEnabled(), view) << action->text().toStdString();
        return { c.open()->isEnabled(), c.pasteImage()->isEnabled(), c.saveAs()->isEnabled(),
            c.overwrite()->isEnabled(), c.copyImage()->isEnabled(), view, c.undo()->isEnabled(),
            c.redo()->isEnabled() };
    }
};

TEST_F(CommandStatesTest, FollowTheImageTheMaskedImageTheSourceFileAndTheHistory)
{
    EXPECT_EQ(enabled(), (Enabled { true, true, false, false, false, false, false, false })) << "no image";

    pasteImage();
    EXPECT_EQ(enabled(), (Enabled { true, true, false, false, false, true, false, false }))
        << "pasted, still recognising";

    // The address in the recognised line gives the model a finding, which the toggle below needs.
    recognizer.finishLatest(VisionScene {
        { OCRTextLine { "mail me at lena.park@example.com", QRectF(10, 10, 180, 20), std::nullopt } }, {} });
    // Overwriting stays off even with a masked image, because a pasted image has no source file.
    EXPECT_EQ(enabled(), (Enabled { true, true, true, false, true, true, false, false })) << "masked";

    ASSERT_FALSE(model().detectedItems().empty());
    model().toggleItem(model().detectedItems().front().id);
    // Pending events are run before the undo and redo states are read, so an update that was
    // queued has arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), (Enabled { true, true, true, false, true, true, true, false })) << "after an edit";
    app->commands().undo()->trigger();
    QCoreApplication::processEvents();
    // One edit and one undo leave nothing more to undo and one step to redo.
    EXPECT_EQ(enabled(), (Enabled { true, true, true, false, true, true, false, true })) << "after undo";

    // A source file enables overwriting at once, before its masked image exists.
    model().setSourceFileURL(QUrl::fromLocalFile(QStringLiteral("/tmp/Shot 1.png")));
    // With the masked image cleared and only the source URL left, the two commands must differ:
    // overwrite on, Save As off.
    model().setRedactedCGImage(QImage());
    EXPECT_EQ(enabled().overwrite, true);
    EXPECT_EQ(enabled().saveAs, false);
}

// While a new image is recognised the previous masked image is still shown, but saving or copying it
// would do nothing for the new image: the commands wait for the new image's own masked image.
TEST_F(CommandStatesTest, SaveAndCopyWaitForTheNewImagesOwnMaskedImage)
{
    const VisionScene scene {
        { OCRTextLine { "mail me at lena.park@example.com", QRectF(10, 10, 180, 20), std::nullopt } }, {}
    };
    pasteImage();
    recognizer.finishLatest(scene);
    ASSERT_EQ(enabled().copy, true);

    // The old masked image is still set here, so a check for a non-null image alone would wrongly
    // leave Save As and Copy enabled.
    pasteImage();
    ASSERT_FALSE(model().redactedCGImage().isNull()) << "the previous masked image stays shown";
    EXPECT_EQ(enabled(), (Enabled { true, true, false, false, false, true, false, false }))
        << "a new image, still recognising";
    recognizer.finishLatest(scene);
    EXPECT_EQ(enabled(), (Enabled { true, true, true, false, true, true, false, false }))
        << "its own masked image";

    pasteImage();
    // Requests are numbered from zero, so the count minus one is the newest: with three requests,
    // index 2. After the failure the image is still there, which keeps the View commands enabled.
    recognizer.fail(recognizer.requestCount() - 1, QStringLiteral("no engine"));
    EXPECT_EQ(enabled(), (Enabled { true, true, false, false, false, true, false, false }))
        << "its recognition failed";
}

// ---- Commands reach the view model ---------------------------------------------------------------

TEST_F(VeilmarkAppTest, ShortcutsTriggerTheirCommands)
{
    activate();
    // Nothing has been put on the pasteboard yet, so the status message shows that the keys
    // reached the paste command.
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model().statusMessage(), QStringLiteral("There’s no image on the clipboard."));

    pasteImage();
    recognizer.finishLatest(VisionScene {});
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(model().previewOriginal());
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(model().previewOriginal());

    // The canvas takes each zoom request and clears it at once; the keys reach the View menu's commands.
    const CommandActions &c = app->commands();
    const std::pair<Qt::Key, QAction *> zooms[] = { { Qt::Key_0, c.zoomFit() }, { Qt::Key_1, c.zoomActual() },
        { Qt::Key_Equal, c.zoomIn() }, { Qt::Key_Minus, c.zoomOut() } };
    for (const auto &[key, action] : zooms) {
        // A new spy for each key, so the expected count is always 1. The signal is watched because
        // the model's zoom request is already cleared when the key press returns.
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(window, key, Qt::ControlModifier);
        EXPECT_EQ(triggered.size(), 1) << action->text().toStdString();
    }

    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.openCount, 1);

    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    // The settings window is opened through the scheduler, so a step of zero time is needed before
    // it can be looked up.
    scheduler.advance(0ms);
    ASSERT_NE(app->settingsWindow(), nullptr);
    EXPECT_TRUE(app->settingsWindow()->isVisible());
}

TEST_F(VeilmarkAppTest, ZoomCommandsLeaveTheirRequestForTheCanvas)
{
    std::vector<Zoom> requested;
    // Declared after `requested` and therefore destroyed before it, which cuts the connection
    // while the vector still exists; the model outlives the test body.
    QObject context;
    // The signal also reports a request being cleared, so only changes that leave a value are
    // recorded.
    QObject::connect(&model(), &AppViewModel::canvasZoomCommandChanged, &context, [&] {
        if (model().canvasZoomCommand())
            requested.push_back(*model().canvasZoomCommand());
    });
    // Without a main window no canvas takes the requests, so each one stays to be seen.
    window->close();
    QCoreApplication::processEvents();
    // Outside a running event loop processEvents() does not carry out a deleteLater(), so the
    // deletion is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    pasteImage(); // the View commands wait for an image
    const CommandActions &c = app->commands();
    for (QAction *action : { c.zoomFit(), c.zoomActual(), c.zoomIn(), c.zoomOut() })
        action->trigger();
    EXPECT_EQ(requested, (std::vector<Zoom> { Zoom::fit, Zoom::actual, Zoom::zoomIn, Zoom::zoomOut }));
}

TEST_F(VeilmarkAppTest, DrawAndCompareInvertTheirSwitches)
{
    // A disabled action ignores trigger(), and these commands are disabled without an image.
    pasteImage();
    app->commands().draw()->trigger();
    EXPECT_TRUE(model().isDrawMode());
    app->commands().draw()->trigger();
    EXPECT_FALSE(model().isDrawMode());
    app->commands().compare()->trigger();
    EXPECT_TRUE(model().previewOriginal());
}

TEST_F(VeilmarkAppTest, HelpShowsTheHelpAlert)
{
    app->commands().help()->trigger();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, QStringLiteral("How to use Veilmark"));
    EXPECT_TRUE(alerts.shown[0].informativeText.startsWith(QStringLiteral("1. Open, paste or drop")));
}

TEST_F(VeilmarkAppTest, ReplayAfterClosingTheMainWindowReopensOneWithTheRequestPending)
{
    window->close();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a closed main window is gone";

    app->commands().replayOnboarding()->trigger();
    // The scheduler has not been advanced since the new window opened, so the request is seen
    // before the introduction takes it up.
    EXPECT_TRUE(OnboardingPrefs::pendingShow());
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_TRUE(app->mainWindow()->isVisible());
}

// With the menu-bar item on, the main window closed and the settings window open, the item's "Open"
// row and the settings window's "Replay Introduction" each bring back a main window with the image and
// findings of the one view model, and leave the settings window open; the replay shows the
// introduction over the new window.
TEST_F(VeilmarkAppTest, WithTheSettingsWindowOpenTheMainWindowComesBack)
{
    // Writing to the store announces nothing by itself here; the notification makes the delegate
    // set up the menu-bar item.
    settings.store().setValue(QStringLiteral("veilmark.showMenuBarExtra"), true);
    NotificationCenter::defaultCenter().post(AppPrefs::menuBarExtraDidChange);
    ASSERT_NE(app->delegate().statusItemMenu(), nullptr);
    pasteImage();
    recognizer.finishLatest(VisionScene {
        { OCRTextLine { "mail me at lena.park@example.com", QRectF(10, 10, 180, 20), std::nullopt } }, {} });
    ASSERT_EQ(model().detectedItems().size(), 1u);

    // A failed ASSERT inside a lambda leaves only the lambda, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto closeMainWindow = [this] {
        app->mainWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(app->mainWindow(), nullptr);
    };
    const auto expectMainWindowBack = [this](const char *how) {
        SCOPED_TRACE(how);
        auto *main = qobject_cast<ContentView *>(app->mainWindow());
        ASSERT_NE(main, nullptr);
        shell.windowList.push_back(main);
        EXPECT_TRUE(main->isVisible());
        // Compares the new window with the model rather than with fixed values: its canvas has the
        // masked image's size and its list holds the same findings, with no new paste or
        // recognition.
        EXPECT_EQ(main->canvasHost()->canvas()->image().size(), model().redactedCGImage().size());
        EXPECT_EQ(main->inspector()->findingsList()->findingsModel()->items(), model().detectedItems());
        EXPECT_TRUE(app->settingsWindow()->isVisible()) << "the settings window stays open";
    };

    app->commands().settings()->trigger();
    scheduler.advance(0ms);
    ASSERT_NE(app->settingsWindow(), nullptr);
    shell.windowList.push_back(app->settingsWindow());

    ASSERT_NO_FATAL_FAILURE(closeMainWindow());
    QMenu *trayMenu = app->delegate().statusItemMenu();
    // The menu is never popped up here, so the update that normally comes before showing it is
    // called by hand.
    app->delegate().menuNeedsUpdate(trayMenu);
    // If no row carries this name nothing is triggered, and the check that follows fails because
    // there is still no main window.
    for (QAction *row : trayMenu->actions()) {
        if (row->objectName() == QLatin1String("openMainAction"))
            row->trigger();
    }
    ASSERT_NO_FATAL_FAILURE(expectMainWindowBack("the menu-bar item's Open row"));

    ASSERT_NO_FATAL_FAILURE(closeMainWindow());
    auto *replay = app->settingsWindow()->findChild<QPushButton *>(QStringLiteral("replayOnboardingButton"));
    ASSERT_NE(replay, nullptr);
    replay->click();
    ASSERT_NO_FATAL_FAILURE(expectMainWindowBack("the settings window's Replay Introduction"));
    auto *main = qobject_cast<ContentView *>(app->mainWindow());
    ASSERT_NE(main, nullptr);
    // The introduction appears only after this delay, so the fake clock is moved by exactly that
    // much.
    scheduler.advance(ContentView::onboardingDelay);
    EXPECT_TRUE(main->showOnboarding());
}

// ---- The settings window -------------------------------------------------------------------------

TEST_F(VeilmarkAppTest, TheSettingsWindowIsOneWindowRaisedWhenOpenAgain)
{
    app->commands().settings()->trigger();
    scheduler.advance(0ms);
    // Turns null if the window is deleted, so the later comparison shows that the second request,
    // made through the delegate instead of the menu, reused the same window.
    QPointer<QWidget> first = app->settingsWindow();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    app->delegate().openSettings();
    scheduler.advance(0ms);
    EXPECT_EQ(app->settingsWindow(), first.data());
    EXPECT_EQ(app->settingsWindow()->size(), QSize(560, 460));
}

// ---- Quitting ------------------------------------------------------------------------------------

TEST_F(VeilmarkAppTest, ClosingTheLastWindowQuitsOnlyWithoutTheMenuBarItem)
{
    // Calls the decision directly while the real window is still open. Switch off: quit, count 1.
    // Switch on with a status bar: keep running, count still 1. Switch on but no status bar
    // available: quit, count 2, since there would be no item to bring a window back.
    app->lastWindowClosed();
    EXPECT_EQ(shell.terminateCount, 1);

    // No notification is posted, so the decision has to follow the value stored at the moment of
    // the call.
    settings.store().setValue(QStringLiteral("veilmark.showMenuBarExtra"), true);
    app->lastWindowClosed();
    EXPECT_EQ(shell.terminateCount, 1);

    statusBar.available = false;
    app->lastWindowClosed();
    EXPECT_EQ(shell.terminateCount, 2);
}

// Closing the window for real, inside the running event loop: the application's own signal for the last
// window reaches the delegate's decision.
TEST_F(VeilmarkAppTest, ClosingTheMainWindowInTheRunningApplication)
{
    for (const bool menuBarSwitch : { false, true }) {
        SCOPED_TRACE(menuBarSwitch ? "menu-bar item on" : "menu-bar item off");
        settings.store().setValue(QStringLiteral("veilmark.showMenuBarExtra"), menuBarSwitch);
        shell.terminateCount = 0;
        // Makes the fake's terminate end the event loop, so exec() below returns 0 when the
        // delegate decides to quit.
        shell.quitsEventLoop = true;
        // The first pass closes and deletes the fixture's window, so the second pass has to open
        // another.
        QMainWindow *main = app->mainWindow() ? app->mainWindow() : app->openMainWindow();
        QTimer::singleShot(0, main, [main] { main->close(); });
        // The window closes on the first turn; on the next, a loop still running is ended here.
        QTimer::singleShot(0, qApp, [this] {
            // Exit code 7 marks a loop ended by the test, as opposed to the 0 of a real quit. With
            // the menu-bar item on nothing else ends the loop, and exec() would not return.
            if (shell.terminateCount == 0)
                QCoreApplication::exit(7);
        });
        const int code = QApplication::exec();
        EXPECT_EQ(shell.terminateCount, menuBarSwitch ? 0 : 1);
        EXPECT_EQ(code, menuBarSwitch ? 7 : 0);
        // Deletes the closed window now, so the next pass does not take it for an open one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(VeilmarkAppTest, QuitCommandAsksTheApplicationToQuit)
{
    // The fake shell only counts the request, so the test process goes on.
    app->commands().quit()->trigger();
    EXPECT_EQ(shell.terminateCount, 1);
}

} // namespace
