/*
 * Checks the rules that decide whether the application runs as a regular or an accessory one, and
 * which window counts as its main window. Most of it works on WindowFacts values built by hand, so
 * no real window is needed: window() makes facts that pass the filter, and withLevel and keyOnly
 * change one aspect of them. Tables of cases cover the policy and the filter, single tests cover
 * the choice of the window to bring forward. The last test closes the gap to Qt by reading the
 * facts off real widgets.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QWidget>

#include "shell/ActivationPolicy.h"
#include "shell/ApplicationShell.h"

// The activation policy and the user-facing filter, as pure decisions on what the windows are.

namespace {

// One row of the policy table: the two inputs and the policy they must give.
struct PolicyCase
{
    bool showMenuBarExtra;
    bool hasUserFacingWindow;
    ActivationPolicy wanted;
};

class PolicyDecisionTest : public ::testing::TestWithParam<PolicyCase>
{
};

TEST_P(PolicyDecisionTest, IsAccessoryOnlyWithTheItemOnAndNoWindow)
{
    const PolicyCase &c = GetParam();
    EXPECT_EQ(wantedActivationPolicy(c.showMenuBarExtra, c.hasUserFacingWindow), c.wanted);
}

// Two booleans have four combinations and all are listed. Accessory needs the menu-bar item on and
// no user-facing window; each other row stays regular, so the application can still be reached.
INSTANTIATE_TEST_SUITE_P(Table, PolicyDecisionTest,
    ::testing::Values(PolicyCase { false, false, ActivationPolicy::regular },
        PolicyCase { false, true, ActivationPolicy::regular },
        PolicyCase { true, true, ActivationPolicy::regular },
        PolicyCase { true, false, ActivationPolicy::accessory }));

// The defaults describe an ordinary window that passes the filter. A case then changes what it is
// about, and what is not set here keeps the default of WindowFacts.
WindowFacts window(const char *className, bool visible = true, bool minimized = false)
{
    WindowFacts facts;
    facts.className = QString::fromLatin1(className);
    facts.canBecomeKey = true;
    facts.canBecomeMain = true;
    facts.visible = visible;
    facts.minimized = minimized;
    return facts;
}

struct FilterCase
{
    const char *name;
    WindowFacts facts;
    bool userFacing;
};

class UserFacingFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(UserFacingFilterTest, KeepsNormalWindowsThatTakeTheKeyboard)
{
    EXPECT_EQ(isUserFacing(GetParam().facts), GetParam().userFacing);
}

WindowFacts withLevel(WindowFacts facts, int level)
{
    facts.level = level;
    return facts;
}

// Sets both flags as given, so despite its name it also makes the facts of a window that can
// become main but not key, or neither.
WindowFacts keyOnly(WindowFacts facts, bool key, bool main)
{
    facts.canBecomeKey = key;
    facts.canBecomeMain = main;
    return facts;
}

// Each rejected row differs from an accepted window in one respect: its level, its class name, or
// having neither flag. One of the two flags is enough to pass. Visibility plays no part in the
// filter, so a hidden window passes.
INSTANTIATE_TEST_SUITE_P(Table, UserFacingFilterTest,
    ::testing::Values(FilterCase { "MainWindow", window("ContentView"), true },
        FilterCase { "HiddenWindowStillPasses", window("ContentView", false), true },
        FilterCase { "FloatingPanel", withLevel(window("Panel"), 3), false },
        FilterCase { "StatusBarWindow", window("NSStatusBarWindow"), false },
        FilterCase { "MenuWindow", window("NSMenuWindowManagerWindow"), false },
        FilterCase { "QtTrayIcon", window("QSystemTrayIconSys"), false },
        FilterCase { "QtMenu", window("QMenu"), false },
        FilterCase { "KeyOnlyDialog", keyOnly(window("QDialog"), true, false), true },
        FilterCase { "MainOnly", keyOnly(window("Window"), false, true), true },
        FilterCase { "NeitherKeyNorMain", keyOnly(window("Window"), false, false), false }),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST(UserFacingWindows, OnlyAVisibleUserFacingWindowCounts)
{
    EXPECT_FALSE(hasUserFacingWindow({}));
    // Neither window counts, for opposite reasons: the first passes the filter but is hidden, the
    // second is visible but is a menu.
    EXPECT_FALSE(hasUserFacingWindow({ window("ContentView", false), window("QMenu") }));
    EXPECT_FALSE(hasUserFacingWindow({ window("ContentView", false, true) })) << "minimised is not visible";
    EXPECT_TRUE(hasUserFacingWindow({ window("QMenu"), window("SettingsView") }));
}

TEST(UserFacingWindows, TargetPrefersAVisibleOrMinimisedWindow)
{
    EXPECT_EQ(mainWindowTarget({}), std::nullopt);
    EXPECT_EQ(mainWindowTarget({ window("QMenu") }), std::nullopt);
    // The result is an index into the list as given, with rejected windows counted. A at 1 is
    // hidden, B at 2 is minimised and C at 3 is visible; B comes first among the visible or
    // minimised ones, so the answer is 2.
    EXPECT_EQ(
        mainWindowTarget({ window("QMenu"), window("A", false), window("B", false, true), window("C") }),
        std::optional<std::size_t>(2));
    // With none visible or minimised, the first hidden window is taken rather than none.
    EXPECT_EQ(mainWindowTarget({ window("A", false), window("B", false) }), std::optional<std::size_t>(0));
    EXPECT_EQ(mainWindowTarget({ window("QSystemTrayIconSys"), window("A"), window("B") }),
        std::optional<std::size_t>(1));
}

// The settings window takes the keyboard but is no main window: asked for the main window with only the
// settings window open, the application opens a main window rather than raising the settings.
TEST(UserFacingWindows, TargetIsNeverAWindowThatCannotBeTheMainWindow)
{
    const WindowFacts settings = keyOnly(window("SettingsView"), true, false);
    EXPECT_EQ(mainWindowTarget({ settings }), std::nullopt);
    // The settings window at 1 is visible, yet the hidden window at 2 is chosen: being able to
    // become main comes before being on screen.
    EXPECT_EQ(mainWindowTarget({ window("QMenu"), settings, window("ContentView", false) }),
        std::optional<std::size_t>(2));
    EXPECT_EQ(mainWindowTarget({ settings, window("ContentView", false), window("ContentView", false, true) }),
        std::optional<std::size_t>(2));
    EXPECT_TRUE(hasUserFacingWindow({ settings })) << "an open settings window keeps the application regular";
}

TEST(UserFacingWindows, FactsOfQtWindows)
{
    QWidget main;
    QDialog dialog;
    QMenu menu;
    QWidget tool(nullptr, Qt::Tool);
    // Both are ordinary Qt::Window types; the extra hint alone must make each of them fail the
    // filter.
    QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    QWidget noFocus(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus);

    QMainWindow mainWindow;

    // Facts can be read before a window is shown, and a hidden window must still pass the filter.
    // Of the widgets here, the QMainWindow is the one that can become main.
    EXPECT_TRUE(isUserFacing(ApplicationShell::factsOf(&main)));
    EXPECT_FALSE(ApplicationShell::factsOf(&main).canBecomeMain) << "a plain window, as the settings window";
    EXPECT_TRUE(isUserFacing(ApplicationShell::factsOf(&mainWindow)));
    EXPECT_TRUE(ApplicationShell::factsOf(&mainWindow).canBecomeMain);
    EXPECT_TRUE(isUserFacing(ApplicationShell::factsOf(&dialog)));
    EXPECT_FALSE(ApplicationShell::factsOf(&dialog).canBecomeMain);
    EXPECT_FALSE(isUserFacing(ApplicationShell::factsOf(&menu)));
    EXPECT_FALSE(isUserFacing(ApplicationShell::factsOf(&tool)));
    EXPECT_FALSE(isUserFacing(ApplicationShell::factsOf(&onTop)));
    EXPECT_FALSE(isUserFacing(ApplicationShell::factsOf(&noFocus)));

    EXPECT_FALSE(ApplicationShell::factsOf(&main).visible);
    main.show();
    EXPECT_TRUE(ApplicationShell::factsOf(&main).visible);
    main.showMinimized();
    EXPECT_TRUE(ApplicationShell::factsOf(&main).minimized);
    // This differs from QWidget::isVisible(), which stays true for a minimised window. In the
    // facts a minimised window is not visible, and the rules above rely on that.
    EXPECT_FALSE(ApplicationShell::factsOf(&main).visible);
}

} // namespace
