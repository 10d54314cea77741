/*
 * Runs the application delegate against fakes for the shell, status bar, scheduler, recogniser,
 * pasteboard and dialogs, and checks how it reacts to stored settings, notifications and menu
 * actions. The delegate does part of its work on a later turn of the event loop, so tests call
 * scheduler.advance(0ms) to let that work run, and longer steps to reach a timed change. A setting
 * must be stored before launch, or stored and then announced by notification, as setMenuBarSwitch
 * does. Two derived fixtures add the check mark shown after a success and the rule for closing the
 * last window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QBuffer>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QWidget>

#include "AppTestSettings.h"
#include "FakeApplicationShell.h"
#include "FakeDialogs.h"
#include "FakePasteboard.h"
#include "FakeSceneRecognizer.h"
#include "FakeScheduler.h"
#include "FakeStatusBar.h"
#include "shell/AppSettingsOpener.h"
#include "shell/MenuBarIcon.h"
#include "shell/VeilmarkAppDelegate.h"
#include "state/AppPrefs.h"
#include "state/AppViewModel.h"
#include "state/LocalizationStore.h"
#include "state/NotificationCenter.h"
#include "state/OnboardingPrefs.h"

// The application delegate with a status area, an application object and a clock of the test's own.

namespace {

using namespace std::chrono_literals;

const QString extraKey = QStringLiteral("veilmark.showMenuBarExtra");

class AppDelegateTest : public ::testing::Test
{
protected:
    // The language is fixed in the stored settings because many tests compare English texts
    // literally.
    AppDelegateTest()
        : settings({ { QStringLiteral("veilmark.uiLanguage"), QStringLiteral("en") } })
    {
        VeilmarkAppDelegate::Services services;
        // The delegate gets plain pointers to fakes owned by the fixture, so the fakes have to
        // outlive it.
        services.shell = &shell;
        services.statusBar = &statusBar;
        services.scheduler = &scheduler;
        // Runs when the view model is first needed, and the counter shows how often. Delegate and
        // view model share one scheduler, so a single advance() moves both.
        services.makeState = [this] {
            ++statesMade;
            return std::make_unique<AppViewModel>(
                AppViewModel::Services { &recognizer, &pasteboard, &scheduler, &dialogs });
        };
        delegate = std::make_unique<VeilmarkAppDelegate>(services);
    }
    ~AppDelegateTest() override
    {
        // The delegate goes first, while the fakes it points to still exist. The hook and the flag
        // after it are process-wide; the hook may hold a lambda referring to a local of the
        // finished test, so it is cleared.
        delegate.reset();
        AppSettingsOpener::sceneOpen() = nullptr;
        OnboardingPrefs::setPendingShow(false);
    }

    void setMenuBarSwitch(bool on)
    {
        // Stored first, then announced: the notification carries no value, so what is in the store
        // when it is posted is what counts.
        settings.store().setValue(extraKey, on);
        NotificationCenter::defaultCenter().post(AppPrefs::menuBarExtraDidChange);
    }

    // The rows of a menu as the user sees them; a separator is "-".
    static QStringList rows(const QMenu &menu)
    {
        QStringList texts;
        for (const QAction *action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    // Looks a row up by object name, since its text changes with the language. Returns null if the
    // menu has no such row.
    static QAction *row(const QMenu &menu, const QString &objectName)
    {
        for (QAction *action : menu.actions()) {
            if (action->objectName() == objectName)
                return action;
        }
        return nullptr;
    }

    // Puts a white image on the pasteboard as encoded PNG bytes. Its content does not matter,
    // because the fake recogniser returns what the test gives it.
    void putImageOnClipboard()
    {
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        pasteboard.put(data);
    }

    // Renders at a fixed size and pixel ratio, so two icons can be compared pixel by pixel
    // whatever screen the test runs on.
    static QImage imageOf(const QIcon &icon) { return icon.pixmap(QSize(18, 18), 2.0).toImage(); }

    // The delegate is declared last and the settings first, so the settings are in place before
    // anything else is built.
    AppTestSettings settings;
    FakeApplicationShell shell;
    FakeStatusBar statusBar;
    FakeScheduler scheduler;
    FakeSceneRecognizer recognizer;
    FakePasteboard pasteboard;
    FakeDialogs dialogs;
    int statesMade = 0;
    std::unique_ptr<VeilmarkAppDelegate> delegate;
};

// ---- The view model ------------------------------------------------------------------------------

TEST_F(AppDelegateTest, MakesTheOneViewModelOnFirstUse)
{
    EXPECT_FALSE(delegate->hasState());
    AppViewModel &first = delegate->state();
    AppViewModel &second = delegate->state();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(statesMade, 1);
}

TEST_F(AppDelegateTest, ToolTipsAppearAfter200Milliseconds)
{
    // The delay already holds before launch, and launching must leave it as it is.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
}

// ---- The status item follows the stored switch -----------------------------------------------------

TEST_F(AppDelegateTest, LaunchWithTheSwitchOffShowsNoItem)
{
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(delegate->statusItem(), nullptr);
    EXPECT_EQ(statusBar.madeCount, 0);
}

TEST_F(AppDelegateTest, LaunchWithTheSwitchOnShowsTheItemWithItsIconToolTipAndMenu)
{
    // No notification is posted in this test, so the value has to be stored before launch to be
    // picked up.
    settings.store().setValue(extraKey, true);
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(delegate->statusItem(), nullptr);
    const StatusItem &item = *delegate->statusItem();
    EXPECT_EQ(item.toolTip(), QStringLiteral("Larkpin"));
    // A mask icon gives shape alone; macOS tints it to suit the menu bar.
    EXPECT_TRUE(item.image().isMask());
    EXPECT_EQ(imageOf(item.image()), LarkpinMenuBarIcon::templateImage());
    ASSERT_NE(item.menu(), nullptr);
    EXPECT_TRUE(item.menu()->actions().isEmpty()) << "rows are made as the menu opens";
}

TEST_F(AppDelegateTest, SwitchChangesAddAndRemoveTheItemAtOnce)
{
    delegate->applicationDidFinishLaunching();

    setMenuBarSwitch(true);
    EXPECT_EQ(statusBar.live.size(), 1u);
    // The same notification again leaves the one item.
    NotificationCenter::defaultCenter().post(AppPrefs::menuBarExtraDidChange);
    EXPECT_EQ(statusBar.live.size(), 1u);
    // live holds the items that exist and madeCount counts those ever made. A count of 1 shows
    // that the repeated notification did not replace the item with a new one.
    EXPECT_EQ(statusBar.madeCount, 1);

    setMenuBarSwitch(false);
    EXPECT_TRUE(statusBar.live.empty());
    EXPECT_EQ(delegate->statusItem(), nullptr);
    // The menu goes away together with its item.
    EXPECT_EQ(delegate->statusItemMenu(), nullptr);

    // Toggled twice quickly: one item or none, as stored.
    setMenuBarSwitch(true);
    setMenuBarSwitch(false);
    setMenuBarSwitch(true);
    EXPECT_EQ(statusBar.live.size(), 1u);
    setMenuBarSwitch(false);
    setMenuBarSwitch(true);
    setMenuBarSwitch(false);
    EXPECT_TRUE(statusBar.live.empty());
}

TEST_F(AppDelegateTest, SwitchingTheItemLeavesThePolicyAlone)
{
    delegate->applicationDidFinishLaunching();
    // Launching may set a policy of its own, so the record is emptied to leave just what the
    // switch causes.
    shell.policiesSet.clear();
    setMenuBarSwitch(true);
    setMenuBarSwitch(false);
    // Lets work queued for the next turn run. Without it a policy change put off until then would
    // go unnoticed.
    scheduler.advance(0ms);
    EXPECT_TRUE(shell.policiesSet.empty());
}

TEST_F(AppDelegateTest, AfterTerminationTheSwitchIsNoLongerFollowed)
{
    delegate->applicationDidFinishLaunching();
    delegate->applicationWillTerminate();
    setMenuBarSwitch(true);
    EXPECT_EQ(delegate->statusItem(), nullptr);
}

// ---- Menus -----------------------------------------------------------------------------------------

TEST_F(AppDelegateTest, StatusMenuIsRebuiltInTheCurrentLanguageEachTimeItOpens)
{
    settings.store().setValue(extraKey, true);
    delegate->applicationDidFinishLaunching();
    QMenu *menu = delegate->statusItem()->menu();
    ASSERT_NE(menu, nullptr);

    // The menu is not popped up in a test, so the signal that fills it is emitted by hand. The
    // pointer stays good across rebuilds because the rows change, not the menu.
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(rows(*menu),
        QStringList({ QStringLiteral("Open Veilmark"), QStringLiteral("Mask Clipboard Image"),
            QStringLiteral("Settings…"), QStringLiteral("-"), QStringLiteral("Quit Veilmark") }));
    for (const QAction *action : menu->actions())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();

    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(rows(*menu),
        QStringList({ QStringLiteral("打开 Veilmark"), QStringLiteral("为剪贴板图片打码"),
            QStringLiteral("设置…"), QStringLiteral("-"), QStringLiteral("退出 Veilmark") }));
    LocalizationStore::shared().setLanguage(AppLanguage::english);
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(rows(*menu).size(), 5) << "opening again does not add rows";
}

TEST_F(AppDelegateTest, StatusMenuRowsReachTheirActions)
{
    settings.store().setValue(extraKey, true);
    delegate->applicationDidFinishLaunching();
    QMenu *menu = delegate->statusItem()->menu();
    // The menu is empty until it is about to open; without this, row() would find nothing and
    // return null.
    Q_EMIT menu->aboutToShow();

    int reopened = 0;
    delegate->setReopenMainWindow([&reopened] { ++reopened; });
    row(*menu, QStringLiteral("openMainAction"))->trigger();
    EXPECT_EQ(reopened, 1);

    int settingsOpened = 0;
    AppSettingsOpener::sceneOpen() = [&settingsOpened] { ++settingsOpened; };
    // Starts from the accessory policy to show that the settings row turns the application regular
    // at once, while the window itself follows on the next turn.
    shell.policy = ActivationPolicy::accessory;
    row(*menu, QStringLiteral("settingsAction"))->trigger();
    EXPECT_EQ(shell.policy, ActivationPolicy::regular);
    EXPECT_EQ(settingsOpened, 0) << "the settings window opens on the next turn";
    scheduler.advance(0ms);
    EXPECT_EQ(settingsOpened, 1);

    row(*menu, QStringLiteral("quitAction"))->trigger();
    EXPECT_EQ(shell.terminateCount, 1);
}

TEST_F(AppDelegateTest, DockMenuHasTheOneRowThatMasksTheClipboard)
{
    // The Dock menu is made anew for each call, in the language set at that moment, and works
    // without a launch. The caller owns it.
    const std::unique_ptr<QMenu> dock = delegate->applicationDockMenu();
    EXPECT_EQ(rows(*dock), QStringList({ QStringLiteral("Mask Clipboard Image") }));
    LocalizationStore::shared().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(rows(*delegate->applicationDockMenu()), QStringList({ QStringLiteral("为剪贴板图片打码") }));
    LocalizationStore::shared().setLanguage(AppLanguage::english);

    // With the main window closed, masking from the Dock works on the one view model.
    putImageOnClipboard();
    // This menu was made before the language changed back and forth, and its row must still work.
    // The recognition request reaches the fake after the next turn.
    dock->actions().first()->trigger();
    scheduler.advance(0ms);
    // Fatal, because the next line answers a request and needs one to be there.
    ASSERT_EQ(recognizer.requestCount(), 1u);
    // An empty scene means nothing was found. The masked image must exist all the same, with a
    // message saying 0 found.
    recognizer.finishLatest(VisionScene {});
    EXPECT_FALSE(delegate->state().redactedCGImage().isNull());
    EXPECT_EQ(delegate->state().statusMessage(), QStringLiteral("Clipboard image masked: 0 found"));
}

// ---- The success mark --------------------------------------------------------------------------

class SuccessMarkTest : public AppDelegateTest
{
protected:
    // Launches with the switch on and lets the queued work finish, so each test starts with an
    // item showing its normal icon. The item pointer holds until the switch is turned off.
    void SetUp() override
    {
        settings.store().setValue(extraKey, true);
        delegate->applicationDidFinishLaunching();
        scheduler.advance(0ms);
        item = statusBar.live.front();
    }

    // Takes one masking from start to success: image on the pasteboard, request from the delegate,
    // a turn of the scheduler, then the recogniser's answer. The mark appears with that last step.
    void maskClipboard()
    {
        putImageOnClipboard();
        delegate->redactClipboard();
        scheduler.advance(0ms);
        recognizer.finishLatest(VisionScene {});
    }

    bool showsMark() const { return imageOf(item->image()) == LarkpinMenuBarIcon::successImage(); }
    bool showsPill() const { return imageOf(item->image()) == LarkpinMenuBarIcon::templateImage(); }

    FakeStatusItem *item = nullptr;
};

TEST_F(SuccessMarkTest, ShowsTheCheckMarkFor1400Milliseconds)
{
    ASSERT_TRUE(showsPill());
    maskClipboard();
    EXPECT_TRUE(showsMark());
    EXPECT_TRUE(item->image().isMask());
    // Checks both sides of the limit: at 1399 ms the mark is still there, one millisecond later it
    // is gone.
    scheduler.advance(1399ms);
    EXPECT_TRUE(showsMark());
    scheduler.advance(1ms);
    EXPECT_TRUE(showsPill());
}

TEST_F(SuccessMarkTest, TwoSuccessesCloseTogetherRestoreThePill1400MillisecondsAfterTheFirst)
{
    maskClipboard();
    scheduler.advance(1000ms);
    maskClipboard();
    EXPECT_TRUE(showsMark());
    // The first success is at 0 and the second at 1000, so this reaches 1400. The second success
    // does not extend the mark, which would otherwise last until 2400, the time reached by the
    // last step.
    scheduler.advance(400ms);
    EXPECT_TRUE(showsPill());
    scheduler.advance(1000ms);
    EXPECT_TRUE(showsPill());
}

TEST_F(SuccessMarkTest, AnEmptyClipboardShowsNoMark)
{
    delegate->redactClipboard();
    scheduler.advance(0ms);
    // Still a single image on record, so the icon was not changed at any moment, not even briefly.
    EXPECT_EQ(item->images.size(), 1u);
    EXPECT_EQ(delegate->state().statusMessage(), QStringLiteral("There’s no image on the clipboard."));
}

TEST_F(SuccessMarkTest, AnItemRemovedBeforeTheRestoreIsLeftAlone)
{
    maskClipboard();
    setMenuBarSwitch(false);
    // The restore falls due when its item no longer exists. It must neither touch the old item nor
    // bring one back.
    scheduler.advance(1400ms);
    EXPECT_EQ(delegate->statusItem(), nullptr);
    // Shown again, the new item has its pill.
    setMenuBarSwitch(true);
    EXPECT_EQ(imageOf(delegate->statusItem()->image()), LarkpinMenuBarIcon::templateImage());
}

// ---- Closing the last window --------------------------------------------------------------------------

struct QuitCase
{
    // Names the case in the test output.
    const char *name;
    bool menuBarSwitch;
    bool trayAvailable;
    bool windowLeftVisible;
    bool quits;
    // The policy expected after the next turn, not right after the decision.
    ActivationPolicy policyAfter;
};

// The base fixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class QuitRuleTest : public AppDelegateTest, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(QuitRuleTest, DecidesWhetherClosingTheLastWindowQuits)
{
    const QuitCase &c = GetParam();
    settings.store().setValue(extraKey, c.menuBarSwitch);
    statusBar.available = c.trayAvailable;
    delegate->applicationDidFinishLaunching();
    scheduler.advance(0ms);

    QWidget settingsWindow;
    if (c.windowLeftVisible) {
        settingsWindow.show();
        // The delegate learns about windows from the shell, so showing the window is not enough:
        // the fake's list has to name it as well.
        shell.windowList.push_back(&settingsWindow);
    }
    EXPECT_EQ(delegate->applicationShouldTerminateAfterLastWindowClosed(), c.quits);
    // The window is only just closing at this point, so the decision comes at once but the policy
    // is changed a turn later.
    EXPECT_EQ(shell.policy, ActivationPolicy::regular) << "the policy waits for the next turn";
    scheduler.advance(0ms);
    EXPECT_EQ(shell.policy, c.policyAfter);
}

// Closing quits if the switch is off or there is no tray to hold the item, since nothing would be
// left to click. Otherwise the application runs on, as accessory without a window and as regular
// while one is visible.
INSTANTIATE_TEST_SUITE_P(Cases, QuitRuleTest,
    ::testing::Values(QuitCase { "SwitchOffQuits", false, true, false, true, ActivationPolicy::regular },
        QuitCase { "SwitchOnKeepsRunningAsAccessory", true, true, false, false, ActivationPolicy::accessory },
        QuitCase {
            "SwitchOnWithAWindowLeftStaysRegular", true, true, true, false, ActivationPolicy::regular },
        QuitCase {
            "NoSystemTrayQuitsEvenWithTheSwitchOn", true, false, false, true, ActivationPolicy::regular }),
    [](const ::testing::TestParamInfo<QuitCase> &info) { return std::string(info.param.name); });

// ---- Bringing the main window forward -------------------------------------------------------------------

TEST_F(AppDelegateTest, WithNoWindowTheMainWindowIsReopened)
{
    delegate->applicationDidFinishLaunching();
    shell.policy = ActivationPolicy::accessory;
    int reopened = 0;
    delegate->setReopenMainWindow([&reopened] { ++reopened; });
    delegate->showMainWindow();
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(shell.policy, ActivationPolicy::regular);
    // At least one, because the launch above may have activated the application too. The next test
    // does not launch and can expect exactly one.
    EXPECT_GE(shell.activationCount, 1);
}

TEST_F(AppDelegateTest, WithoutTheReopenHookOnlyActivates)
{
    delegate->showMainWindow();
    EXPECT_EQ(shell.activationCount, 1);
}

TEST_F(AppDelegateTest, AMinimisedMainWindowIsRestoredAndBroughtForward)
{
    // A popup stands first in the list, so the delegate has to pass over it to find the minimised
    // main window behind it.
    QWidget menuLike(nullptr, Qt::Popup);
    QMainWindow main;
    main.showMinimized();
    shell.windowList = { &menuLike, &main };
    int reopened = 0;
    delegate->setReopenMainWindow([&reopened] { ++reopened; });

    // The window exists, merely minimised, so it is restored and the reopen hook stays unused,
    // although the argument says that no window is visible.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_EQ(reopened, 0);
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
}

// The settings window takes the keyboard like the main window does; left open alone, it must not be
// taken for the main window and merely raised.
TEST_F(AppDelegateTest, WithOnlyTheSettingsWindowOpenTheMainWindowIsReopened)
{
    delegate->applicationDidFinishLaunching();
    // A plain QWidget, which can take the keyboard but cannot become main, so it is no candidate
    // for bringing forward.
    QWidget settingsWindow;
    settingsWindow.show();
    shell.windowList = { &settingsWindow };
    int reopened = 0;
    delegate->setReopenMainWindow([&reopened] { ++reopened; });

    delegate->openMainWindow();
    EXPECT_EQ(reopened, 1) << "the menu-bar item's first row";
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    // The count goes from 1 to 2: the notification takes the same path as the menu row, and the
    // visible settings window stops neither.
    EXPECT_EQ(reopened, 2) << "a replay of the introduction";
    EXPECT_TRUE(settingsWindow.isVisible());
}

TEST_F(AppDelegateTest, AnOnboardingRequestBringsTheMainWindowForward)
{
    delegate->applicationDidFinishLaunching();
    int reopened = 0;
    delegate->setReopenMainWindow([&reopened] { ++reopened; });
    // No window was given to the shell, so bringing the main window forward has to go through the
    // reopen hook.
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    EXPECT_EQ(reopened, 1);
}

} // namespace
