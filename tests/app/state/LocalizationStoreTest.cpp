// The stored interface language and appearance, and how the appearance reaches the application.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>

#include "AppTestSettings.h"
#include "state/LocalizationStore.h"

namespace {

struct CreationCase
{
    const char *name;
    // Used twice: as the settings the store starts from, and as what they must still hold
    // afterwards.
    QVariantMap stored;
    AppLanguage language;
    AppAppearance appearance;
};

// Lets googletest print the case's name in place of the raw bytes of the struct.
void PrintTo(const CreationCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocalizationStoreCreation : public testing::TestWithParam<CreationCase>
{
};

TEST_P(LocalizationStoreCreation, ReadsBothSettingsAndTreatsUnknownValuesAsSystem)
{
    const CreationCase &c = GetParam();
    // The store is constructed without arguments and reads its settings from what is installed at
    // that moment, so this line has to come before it.
    AppTestSettings settings(c.stored);
    LocalizationStore store;
    EXPECT_EQ(store.language(), c.language);
    EXPECT_EQ(store.appearance(), c.appearance);
    // Creation writes nothing back.
    EXPECT_EQ(settings.store().values(), c.stored);
}

// "fr" is no known language, and "Dark" fails on its capital letter alone, as raw values are
// compared exactly. Both read as system, yet the stored texts stay as they were.
INSTANTIATE_TEST_SUITE_P(Cases, LocalizationStoreCreation,
    testing::Values(CreationCase { "Empty", {}, AppLanguage::system, AppAppearance::system },
        CreationCase { "Stored", { { "veilmark.uiLanguage", "zh-Hans" }, { "veilmark.appearance", "dark" } },
            AppLanguage::chinese, AppAppearance::dark },
        CreationCase { "English", { { "veilmark.uiLanguage", "en" }, { "veilmark.appearance", "light" } },
            AppLanguage::english, AppAppearance::light },
        CreationCase { "Unknown", { { "veilmark.uiLanguage", "fr" }, { "veilmark.appearance", "Dark" } },
            AppLanguage::system, AppAppearance::system }),
    [](const testing::TestParamInfo<CreationCase> &info) { return std::string(info.param.name); });

TEST(LocalizationStore, StoresTheLanguageBeforeItNotifiesAlsoForAnEqualValue)
{
    AppTestSettings settings;
    LocalizationStore store;
    QStringList storedWhenNotified;
    // Reads the settings at the moment of the signal. If the store notified before writing, the
    // first entry would be an empty string and the later ones would lag one call behind.
    QObject::connect(&store, &LocalizationStore::languageChanged,
        [&] { storedWhenNotified.append(settings.store().value("veilmark.uiLanguage").toString()); });
    store.setLanguage(AppLanguage::chinese);
    // Setting the same value again still notifies, so three calls give three entries. A shortcut
    // for equal values would leave only two.
    store.setLanguage(AppLanguage::chinese);
    store.setLanguage(AppLanguage::system);
    EXPECT_EQ(storedWhenNotified, QStringList({ "zh-Hans", "zh-Hans", "system" }));
    EXPECT_EQ(store.language(), AppLanguage::system);
}

TEST(LocalizationStore, RawValues)
{
    EXPECT_EQ(toRawValue(AppLanguage::english), "en");
    EXPECT_EQ(toRawValue(AppLanguage::chinese), "zh-Hans");
    EXPECT_EQ(appLanguageFromRawValue("system"), AppLanguage::system);
    // The conversion itself reports an unknown value as nullopt; turning that into system is left
    // to the store that reads it.
    EXPECT_EQ(appLanguageFromRawValue("zh"), std::nullopt);
    EXPECT_EQ(toRawValue(AppAppearance::dark), "dark");
    EXPECT_EQ(appAppearanceFromRawValue("light"), AppAppearance::light);
    EXPECT_EQ(appAppearanceFromRawValue(""), std::nullopt);
}

TEST(LocalizationStore, AppearanceIsStoredAndAppliedOnTheNextTurnOfTheEventLoop)
{
    AppTestSettings settings;
    LocalizationStore store;
    // Runs whatever is queued so far, so that the palette sampled next is the platform's own and
    // not one about to be replaced. The last part of the test compares against this sample.
    QCoreApplication::processEvents();
    const QPalette platform = QGuiApplication::palette();
    // Shown before the change, because a new palette must also reach widgets that already exist.
    QLabel shown(QStringLiteral("shown"));
    shown.show();
    QSignalSpy changed(&store, &LocalizationStore::appearanceChanged);

    store.setAppearance(AppAppearance::dark);
    EXPECT_EQ(settings.store().value("veilmark.appearance"), "dark");
    EXPECT_EQ(changed.count(), 1);
    // The setting and the signal are immediate, but the palette is still the old one until the
    // event loop turns. Code that reacts to appearanceChanged therefore cannot count on the new
    // colors yet.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window),
        LocalizationStore::darkPalette().color(QPalette::Window));
    // Widgets shown already take it in the same turn.
    EXPECT_EQ(
        shown.palette().color(QPalette::Window), LocalizationStore::darkPalette().color(QPalette::Window));
    // Dark text on dark would be unreadable: the dark palette's text is light.
    EXPECT_GT(QGuiApplication::palette().color(QPalette::WindowText).lightness(),
        QGuiApplication::palette().color(QPalette::Window).lightness());

    // Goes from dark straight to light, so the light palette has to replace the dark one without
    // passing through the platform's.
    store.setAppearance(AppAppearance::light);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window),
        LocalizationStore::lightPalette().color(QPalette::Window));

    // Going back to system must bring back the platform's colors and not leave the light palette
    // in place. The choice is stored as the text "system"; the key is not removed.
    store.setAppearance(AppAppearance::system);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
    EXPECT_EQ(settings.store().value("veilmark.appearance"), "system");
}

TEST(LocalizationStore, PrefersChineseUIReadsTheSystemLanguages)
{
    AppTestSettings chinese({}, SystemLanguages { "en", { "en-GB", "zh-Hans" } });
    EXPECT_TRUE(LocalizationStore::prefersChineseUI());
    // Replaces the languages while the program runs. The next call must already follow them, so
    // the answer cannot be cached.
    SystemLanguages::setOverride(SystemLanguages { "fr", { "fr-FR" } });
    EXPECT_FALSE(LocalizationStore::prefersChineseUI());
}

} // namespace
