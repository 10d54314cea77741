/*
 * Operates the controls of a shown SettingsView by object name and checks the bindings in both
 * directions: an edit has to reach the view model, the shared stores or the saved settings, and a
 * change made there has to show in the widgets. The rule for which watchlist drafts can be added
 * is checked apart from the window, as a table over a static function. Language, appearance and
 * the pending onboarding request are shared by the whole process, so the fixture resets them after
 * each test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "AppViewModelHarness.h"
#include "kit/Switch.h"
#include "state/AppPrefs.h"
#include "state/LocalizationStore.h"
#include "state/NotificationCenter.h"
#include "state/OnboardingPrefs.h"
#include "views/SettingsView.h"

// The settings window bound to the localization store, the view model and the stored menu-bar switch.

namespace {

class SettingsViewTest : public ::testing::Test
{
protected:
    SettingsViewTest()
    {
        // The view gets a callback instead of a fixed value, so a test can change trayAvailable
        // after the window has been built.
        view = std::make_unique<SettingsView>(*harness.model, [this] { return trayAvailable; });
        view->show();
    }
    ~SettingsViewTest() override
    {
        // The view is destroyed before the shared stores are reset, so the resets below do not
        // reach a window that is on its way out.
        view.reset();
        LocalizationStore::shared().setLanguage(AppLanguage::english);
        LocalizationStore::shared().setAppearance(AppAppearance::system);
        OnboardingPrefs::setPendingShow(false);
    }

    template <typename T> T *child(const char *name) const
    {
        T *found = view->findChild<T *>(QString::fromLatin1(name));
        // ASSERT cannot be used in a function that returns a value. A wrong name is reported here,
        // but the caller still gets the null pointer.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < view->tabs()->count(); ++i)
            texts << view->tabs()->tabText(i);
        return texts;
    }

    // Picks an entry the way a user would. QComboBox emits activated only for user interaction, so
    // setting the index from code has to be followed by emitting it by hand.
    void choose(const char *picker, int index)
    {
        auto *box = child<QComboBox>(picker);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    QStringList listedTerms() const
    {
        QStringList terms;
        auto *list = child<QListWidget>("watchList");
        // Reads the term from the item's data, because the visible row is a separate widget placed
        // on the item.
        for (int i = 0; i < list->count(); ++i)
            terms << list->item(i)->data(Qt::UserRole).toString();
        return terms;
    }

    AppViewModel &model() { return *harness.model; }

    AppViewModelHarness harness;
    bool trayAvailable = true;
    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsViewTest, IsFixedAt560By460OnEveryTab)
{
    EXPECT_EQ(tabTexts(), QStringList({ "General", "Detection", "Watchlist", "Suggestions" }));
    EXPECT_EQ(view->tabs()->currentIndex(), 0);
    // Visits every tab, as a page with larger contents could otherwise stretch the window when it
    // becomes current.
    for (int i = 0; i < view->tabs()->count(); ++i) {
        view->tabs()->setCurrentIndex(i);
        EXPECT_EQ(view->size(), QSize(560, 460));
        EXPECT_FALSE(view->tabs()->tabIcon(i).isNull());
    }
}

TEST_F(SettingsViewTest, ChoosingChineseChangesEveryTextAtOnce)
{
    // The entries are system, Chinese and English, at 0, 1 and 2.
    choose("languagePicker", 1);
    EXPECT_EQ(LocalizationStore::shared().language(), AppLanguage::chinese);
    EXPECT_EQ(harness.store().value("veilmark.uiLanguage").toString(), QStringLiteral("zh-Hans"));
    EXPECT_EQ(tabTexts(), QStringList({ "通用", "检测", "关注列表", "智能建议" }));
    EXPECT_EQ(child<QLabel>("languageTitle")->text(), L10n::tr("settings.language"));
    EXPECT_EQ(child<QPushButton>("watchAddButton")->text(), L10n::tr("settings.watch.add"));
    EXPECT_EQ(child<QComboBox>("languagePicker")->accessibleName(), L10n::tr("settings.language"));
    // The window title is the name of the current tab, which is still the first one.
    EXPECT_EQ(view->windowTitle(), QStringLiteral("通用"));

    choose("languagePicker", 0);
    EXPECT_EQ(LocalizationStore::shared().language(), AppLanguage::system);
    EXPECT_EQ(tabTexts().first(), QStringLiteral("General")) << "the system languages are English here";
    choose("languagePicker", 2);
    EXPECT_EQ(LocalizationStore::shared().language(), AppLanguage::english);
}

TEST_F(SettingsViewTest, PickersAreBoundToTheirSettings)
{
    choose("appearancePicker", 2);
    EXPECT_EQ(LocalizationStore::shared().appearance(), AppAppearance::dark);
    EXPECT_EQ(harness.store().value("veilmark.appearance").toString(), QStringLiteral("dark"));

    choose("zoomPicker", 1);
    EXPECT_TRUE(model().defaultZoomIsActual());
    EXPECT_EQ(harness.store().value("veilmark.defaultZoomActual"), QVariant(true));
    // The other direction: the model changes and the picker has to follow without being touched.
    model().setDefaultZoomIsActual(false);
    EXPECT_EQ(child<QComboBox>("zoomPicker")->currentIndex(), 0) << "follows the model";
}

TEST_F(SettingsViewTest, MenuBarSwitchIsStoredBeforeTheNotificationArrives)
{
    auto *toggle = child<Switch>("menuBarSwitch");
    EXPECT_FALSE(toggle->isChecked());
    std::vector<QVariant> seen;
    QObject context;
    // The observer reads the store from within the notification. If the switch announced the
    // change before storing it, the recorded values would lag one click behind.
    NotificationCenter::defaultCenter().addObserver(AppPrefs::menuBarExtraDidChange, &context,
        [&] { seen.push_back(harness.store().value("veilmark.showMenuBarExtra")); });
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<QVariant> { QVariant(true), QVariant(false) }));
    // isVisibleTo asks whether the label would show along with the view, so it tells an explicitly
    // hidden label from one that is merely on another tab.
    EXPECT_FALSE(child<QLabel>("trayUnavailable")->isVisibleTo(view.get()));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Show menu bar icon"));
}

TEST_F(SettingsViewTest, SaysWhenTheDesktopHasNoSystemTray)
{
    trayAvailable = false;
    // Changing the flag tells the view nothing. The callback is asked again only when the texts
    // are rendered anew.
    LocalizationStore::shared().setLanguage(AppLanguage::english); // any re-render
    auto *note = child<QLabel>("trayUnavailable");
    EXPECT_TRUE(note->isVisibleTo(view.get()));
    EXPECT_EQ(note->text(), L10n::tr("settings.menubar.unavailable"));
}

TEST_F(SettingsViewTest, CategorySwitchesAreBoundToTheViewModel)
{
    // Pointers to the getters let one loop check each switch against its own property, so two
    // switches wired to the wrong properties would be noticed.
    const std::pair<const char *, bool (AppViewModel::*)() const> switches[]
        = { { "devSecretsSwitch", &AppViewModel::enableDevSecrets },
              { "chinesePIISwitch", &AppViewModel::enableChinesePII },
              { "generalPIISwitch", &AppViewModel::enableGeneralPII },
              { "networkSwitch", &AppViewModel::enableNetwork } };
    // The switches are on the second tab, which has to be current for them to receive mouse
    // clicks.
    view->tabs()->setCurrentIndex(1);
    for (const auto &[name, getter] : switches) {
        auto *toggle = child<Switch>(name);
        EXPECT_TRUE(toggle->isChecked()) << name;
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_FALSE((model().*getter)()) << name;
    }
    // The loop has switched this one off, so the change back on can only come from the model.
    model().setEnableNetwork(true);
    EXPECT_TRUE(child<Switch>("networkSwitch")->isChecked());
    EXPECT_EQ(child<Switch>("networkSwitch")->accessibleName(), QStringLiteral("Network addresses"));
}

struct DraftCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char *name;
    const char *draft;
    bool canAdd;
};

class WatchlistGateTest : public ::testing::TestWithParam<DraftCase>
{
};

TEST_P(WatchlistGateTest, AddIsEnabledForTwoCharactersAfterTrimmingSpacesAndTabs)
{
    EXPECT_EQ(SettingsView::canAddDraft(QString::fromUtf8(GetParam().draft)), GetParam().canAdd);
}

// The rule counts characters as a reader sees them: "e" with a combining accent is two code points
// but one character, so it is refused. Spaces at both ends are trimmed, so "  a " counts as one,
// but a line break is kept, so "a" followed by one counts as two.
INSTANTIATE_TEST_SUITE_P(Table, WatchlistGateTest,
    ::testing::Values(DraftCase { "Empty", "", false }, DraftCase { "OneCharacter", "a", false },
        DraftCase { "OneCharacterBetweenSpaces", "  a ", false }, DraftCase { "TwoCharacters", "ab", true },
        DraftCase { "OneCharacterBetweenTabs", "\ta\t", false },
        DraftCase { "IdeographicSpacesTrimmed", "\u3000a\u3000", false },
        DraftCase { "LineBreakIsKept", "a\n", true },
        DraftCase { "OneCharacterWithACombiningMark", "e\u0301", false },
        DraftCase { "TwoChineseCharacters", "中文", true }, DraftCase { "SpaceInside", "a b", true }),
    [](const ::testing::TestParamInfo<DraftCase> &info) { return std::string(info.param.name); });

TEST_F(SettingsViewTest, WatchlistFieldButtonAndList)
{
    view->tabs()->setCurrentIndex(2);
    auto *draft = child<QLineEdit>("watchDraft");
    auto *add = child<QPushButton>("watchAddButton");
    auto *body = child<QStackedWidget>("watchBody");
    EXPECT_EQ(body->currentWidget()->objectName(), QStringLiteral("watchEmpty"));
    EXPECT_FALSE(add->isEnabled());

    QTest::keyClicks(draft, QStringLiteral("a"));
    EXPECT_EQ(model().watchlistDraft(), QStringLiteral("a"));
    EXPECT_FALSE(add->isEnabled());
    // Return is not gated: the view model refuses the term and keeps the draft.
    QTest::keyClick(draft, Qt::Key_Return);
    EXPECT_TRUE(model().watchlist().isEmpty());
    EXPECT_EQ(draft->text(), QStringLiteral("a"));

    // The refused draft is still in the field, so typing these letters completes it to "alpha".
    QTest::keyClicks(draft, QStringLiteral("lpha"));
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(model().watchlist(), QStringList({ "alpha" }));
    EXPECT_TRUE(draft->text().isEmpty());
    EXPECT_EQ(body->currentWidget()->objectName(), QStringLiteral("watchList"));

    // Another letter case is not listed twice; the list shows the term as first added.
    QTest::keyClicks(draft, QStringLiteral("ALPHA"));
    QTest::keyClick(draft, Qt::Key_Return);
    // The refused duplicate must have left the field empty, or the next term would be added as
    // "ALPHAbeta".
    QTest::keyClicks(draft, QStringLiteral("beta"));
    // The keypad's Enter is a different key code from Return, and both have to add the term.
    QTest::keyClick(draft, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(listedTerms(), QStringList({ "alpha", "beta" }));

    auto *list = child<QListWidget>("watchList");
    // The button is searched within the first row's own widget, since every row has one of the
    // same name. Row 0 is alpha, so only beta may remain.
    auto *remove = list->itemWidget(list->item(0))->findChild<QPushButton *>("watchRemoveButton");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Remove"));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(listedTerms(), QStringList({ "beta" }));
}

TEST_F(SettingsViewTest, SuggestionsPaneShowsTheStatusAndTheSwitch)
{
    view->tabs()->setCurrentIndex(3);
    // With no message set in the model, the label falls back to the text for missing support.
    EXPECT_EQ(child<QLabel>("intelStatus")->text(), L10n::tr("semantic.unsupported"));
    auto *toggle = child<Switch>("semanticSwitch");
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(model().enableSemanticSuggestions());
    EXPECT_EQ(harness.store().value("veilmark.semanticSuggestions"), QVariant(false));
    EXPECT_FALSE(child<QWidget>("intelRunning")->isVisibleTo(view.get()));
    // Progress and message are driven by the model alone: the indicator appears although the
    // switch was just turned off, and a message set there replaces the fallback text.
    model().setIsSemanticRunning(true);
    EXPECT_TRUE(child<QWidget>("intelRunning")->isVisibleTo(view.get()));
    model().setSemanticStatusMessage(QStringLiteral("Looking"));
    EXPECT_EQ(child<QLabel>("intelStatus")->text(), QStringLiteral("Looking"));
}

TEST_F(SettingsViewTest, ReplayAsksForTheOnboardingAndKeepsTheWindowOpen)
{
    int requests = 0;
    QObject context;
    // The checks run while the click is being handled, because the pending flag has to be set
    // already when a listener reacts to the request.
    NotificationCenter::defaultCenter().addObserver(OnboardingPrefs::showRequested, &context, [&] {
        EXPECT_TRUE(OnboardingPrefs::pendingShow()) << "set before the request";
        ++requests;
    });
    QTest::mouseClick(child<QPushButton>("replayOnboardingButton"), Qt::LeftButton);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(view->isVisible());
}

} // namespace
