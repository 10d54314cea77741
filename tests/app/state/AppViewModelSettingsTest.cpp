// The view model's settings at creation, the on-set actions, the watchlist, the toast and the idle texts.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "AppViewModelHarness.h"
#include "state/L10n.h"

namespace {

using std::chrono::milliseconds;

// Runs an AppViewModel inside a harness that gives the tests its settings store, its scheduler and
// its undo stack. The load and removal tests are tables: each row fills the store before the model
// is created, then the getters and the stored values are compared with the row. The other tests
// call setters or watchlist methods and look at the effects: store keys, signals, undo history,
// toast and status text. An item is often toggled first, so that there is history for a
// re-detection to clear. Time moves where a test advances the scheduler.
const QString kLanguage = QStringLiteral("veilmark.uiLanguage");

// ---- Creation -------------------------------------------------------------------------------------

struct LoadCase
{
    const char *name;
    QVariantMap stored; // besides the interface language
    // Compared as a whole map, so a key written without being listed here fails the row just as a
    // missing one does.
    QVariantMap storedAfter; // the whole store after creation, besides the interface language
    // From here on the defaults are what a first launch must show, so a row stops at its last
    // differing value. Initialisation goes by position: ZoomActual has to spell out every member
    // before zoomActual to reach it.
    MaskStyle style = MaskStyle::solid;
    RedactionStrength blur = RedactionStrength::standard;
    RedactionStrength pixelate = RedactionStrength::standard;
    bool semantic = true;
    bool keepEdges = false;
    QStringList watchlist = {};
    bool zoomActual = false;
};

// GoogleTest finds this by overload and prints the row's name in messages instead of the raw bytes
// of the struct.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

// The model is expected to store these two keys at creation even if the store held neither. The
// other settings appear afterwards only if they were stored before, which FirstLaunch checks.
const QVariantMap kWrittenOnEveryLaunch
    = { { "veilmark.watchlist", QStringList() }, { "veilmark.defaultZoomActual", false } };

// On a shared key the value from `more` wins: adding a true veilmark.defaultZoomActual to
// kWrittenOnEveryLaunch still gives two entries, now with true. `base` is a copy, so the constant
// stays as it is.
QVariantMap with(QVariantMap base, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

class SettingsLoad : public testing::TestWithParam<LoadCase>
{
};

TEST_P(SettingsLoad, ReadsEachKeyAndWritesBackAsTheTableSays)
{
    const LoadCase &c = GetParam();
    // The language goes in with the row's values because the model reads its settings while it is
    // being created.
    AppViewModelHarness h(with(c.stored, { { kLanguage, "en" } }));
    const AppViewModel &m = *h.model;
    EXPECT_EQ(m.selectedStyle(), c.style);
    EXPECT_EQ(m.blurStrength(), c.blur);
    EXPECT_EQ(m.pixelateStrength(), c.pixelate);
    EXPECT_EQ(m.enableSemanticSuggestions(), c.semantic);
    EXPECT_EQ(m.syntheticKeepOriginalEdges(), c.keepEdges);
    EXPECT_EQ(m.watchlist(), c.watchlist);
    EXPECT_EQ(m.defaultZoomIsActual(), c.zoomActual);
    // No row stores anything for these four switches, so they must be on in each case.
    EXPECT_TRUE(m.enableDevSecrets() && m.enableChinesePII() && m.enableGeneralPII() && m.enableNetwork());
    EXPECT_EQ(m.statusMessage(), L10n::tr("status.idle"));
    EXPECT_EQ(m.semanticStatusMessage(), L10n::tr("semantic.unsupported"));

    QVariantMap after = h.store().values();
    // The test itself put the language there, so it is taken out of the copy before comparing.
    after.remove(kLanguage);
    // Lists may come back as a list of strings or a string list; compare them as string lists.
    for (auto it = after.begin(); it != after.end(); ++it) {
        // Only real lists are converted. A number such as 3 or a plain string keeps its type, so a
        // changed type still shows in the comparison.
        if (it.value().typeId() == QMetaType::QVariantList)
            it.value() = it.value().toStringList();
    }
    EXPECT_EQ(after, c.storedAfter);
}

// Values that can't be used are treated differently by key. The word "Blur" loads as solid and is
// overwritten with "solid", while the number 3 as a style and the strength "medium" load the
// default but stay stored. A watchlist stored as a plain string is replaced by an empty list. The
// row names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoad,
    testing::Values(LoadCase { "FirstLaunch", {}, kWrittenOnEveryLaunch },
        LoadCase { "CapitalisedStyleWordLoadsSolidAndIsWrittenBack",
            { { "veilmark.redactionStyle", "Blur" } },
            with(kWrittenOnEveryLaunch, { { "veilmark.redactionStyle", "solid" } }) },
        LoadCase { "StyleWord", { { "veilmark.redactionStyle", "pixelate" } },
            with(kWrittenOnEveryLaunch, { { "veilmark.redactionStyle", "pixelate" } }), MaskStyle::pixelate },
        LoadCase { "StyleOfAnotherKindIsIgnored", { { "veilmark.redactionStyle", 3 } },
            with(kWrittenOnEveryLaunch, { { "veilmark.redactionStyle", 3 } }) },
        LoadCase { "UnknownStrengthStaysStoredUnchanged", { { "veilmark.blurStrength", "medium" } },
            with(kWrittenOnEveryLaunch, { { "veilmark.blurStrength", "medium" } }) },
        LoadCase { "Strengths",
            { { "veilmark.blurStrength", "strong" }, { "veilmark.pixelateStrength", "light" } },
            with(kWrittenOnEveryLaunch,
                { { "veilmark.blurStrength", "strong" }, { "veilmark.pixelateStrength", "light" } }),
            MaskStyle::solid, RedactionStrength::strong, RedactionStrength::light },
        LoadCase { "SemanticStoredOff", { { "veilmark.semanticSuggestions", false } },
            with(kWrittenOnEveryLaunch, { { "veilmark.semanticSuggestions", false } }), MaskStyle::solid,
            RedactionStrength::standard, RedactionStrength::standard, false },
        LoadCase { "KeepEdgesStoredOn", { { "veilmark.syntheticKeepOriginalEdges", true } },
            with(kWrittenOnEveryLaunch, { { "veilmark.syntheticKeepOriginalEdges", true } }),
            MaskStyle::solid, RedactionStrength::standard, RedactionStrength::standard, true, true },
        LoadCase { "Watchlist", { { "veilmark.watchlist", QVariantList { "alpha", "beta" } } },
            with(kWrittenOnEveryLaunch, { { "veilmark.watchlist", QStringList { "alpha", "beta" } } }),
            MaskStyle::solid, RedactionStrength::standard, RedactionStrength::standard, true, false,
            { "alpha", "beta" } },
        LoadCase { "WatchlistOfAnotherKindIsWrittenBackEmpty", { { "veilmark.watchlist", "alpha" } },
            kWrittenOnEveryLaunch },
        LoadCase { "ZoomActual", { { "veilmark.defaultZoomActual", true } },
            with(kWrittenOnEveryLaunch, { { "veilmark.defaultZoomActual", true } }), MaskStyle::solid,
            RedactionStrength::standard, RedactionStrength::standard, true, false, {}, true }),
    [](const testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

TEST(ViewModelSetters, RunTheirActionsOnEveryAssignmentAlsoWithAnEqualValue)
{
    AppViewModelHarness h;
    // With the key gone, finding "solid" again proves that the setter wrote it, although the style
    // was solid already.
    h.store().remove("veilmark.redactionStyle");
    h.model->setSelectedStyle(MaskStyle::solid);
    EXPECT_EQ(h.store().value("veilmark.redactionStyle"), "solid");

    // The spy has to exist before the assignment, as it records only signals sent after its
    // creation.
    QSignalSpy changed(h.model.get(), &AppViewModel::enableNetworkChanged);
    h.load(
        { { AppViewModelHarness::line("contact: alice.smith@example.com", QRectF(20, 20, 300, 20)) }, {} });
    h.model->toggleItem(h.model->detectedItems().front().id);
    // Without history at this point, the checks for an empty history below would prove nothing.
    ASSERT_TRUE(h.undoStack.canUndo());
    // Re-detection runs although the switch already was on, and clears the history.
    h.model->setEnableNetwork(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(h.undoStack.canUndo());
    EXPECT_FALSE(h.model->canUndo());
}

// ---- Watchlist ------------------------------------------------------------------------------------

TEST(Watchlist, ATermShorterThanTwoCharactersChangesNothing)
{
    AppViewModelHarness h;
    h.model->setWatchlistDraft("x");
    // After trimming, the first term has one character and the second none. The third is an e with
    // a combining accent: two QChars but one visible character, so counting by QString::size()
    // would wrongly accept it.
    for (const QString &term :
        { QStringLiteral(" x "), QStringLiteral("\n"), QString::fromUtf8("e\u0301") }) {
        h.model->addToWatchlist(term);
        EXPECT_TRUE(h.model->watchlist().isEmpty()) << qPrintable(term);
    }
    // Both the draft and the toast stay untouched, so a refused term can still be edited.
    EXPECT_EQ(h.model->watchlistDraft(), "x");
    EXPECT_FALSE(h.model->showToast());
}

TEST(Watchlist, AddingTrimsAppendsStoresAndToasts)
{
    AppViewModelHarness h;
    h.model->setWatchlistDraft(" phoenix ");
    // The term differs from the draft in its white space, yet list, store and toast must all show
    // the bare "phoenix".
    h.model->addToWatchlist(" phoenix\n");
    EXPECT_EQ(h.model->watchlist(), QStringList { "phoenix" });
    EXPECT_EQ(h.store().stringArray("veilmark.watchlist"), QStringList { "phoenix" });
    EXPECT_EQ(h.model->watchlistDraft(), "");
    EXPECT_TRUE(h.model->showToast());
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.watchAdded").arg("phoenix"));
}

TEST(Watchlist, ATermListedInAnotherCaseIsNotAddedAgainButStillRedetects)
{
    AppViewModelHarness h({ { kLanguage, "en" }, { "veilmark.watchlist", QStringList { "alpha" } } });
    h.load({ { AppViewModelHarness::line("alpha team notes", QRectF(20, 20, 300, 20)) }, {} });
    // Leaves an undo step, so that canUndo() being false at the end shows that detection ran
    // again.
    h.model->toggleItem(h.model->detectedItems().front().id);
    h.model->setWatchlistDraft("  Alpha ");
    h.model->addToWatchlist("  Alpha ");
    EXPECT_EQ(h.model->watchlist(), QStringList { "alpha" });
    EXPECT_EQ(h.store().stringArray("veilmark.watchlist"), QStringList { "alpha" });
    EXPECT_EQ(h.model->watchlistDraft(), "");
    // The toast names the trimmed term as typed, "Alpha", not the entry "alpha" already listed.
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.watchAdded").arg("Alpha"));
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.filtered").arg(1));
    EXPECT_FALSE(h.model->canUndo());
}

TEST(Watchlist, AnAddedTermIsMaskedInTheImageShown)
{
    AppViewModelHarness h;
    h.load({ { AppViewModelHarness::line("project phoenix status", QRectF(20, 20, 300, 20)) }, {} });
    // Nothing matches before the term is added, so the item found afterwards must come from it.
    // The term's capital P also shows that matching ignores case.
    EXPECT_EQ(h.item("watchlist"), nullptr);
    h.model->addToWatchlist("Phoenix");
    ASSERT_NE(h.item("watchlist"), nullptr);
    EXPECT_TRUE(h.item("watchlist")->isEnabled);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.filtered").arg(1));
}

struct RemoveCase
{
    const char *name;
    QStringList before;
    QString term;
    QStringList after;
};

void PrintTo(const RemoveCase &c, std::ostream *os)
{
    *os << c.name;
}

class WatchlistRemoval : public testing::TestWithParam<RemoveCase>
{
};

TEST_P(WatchlistRemoval, TakesEveryEntryEqualIgnoringCaseToTheTermAsPassed)
{
    const RemoveCase &c = GetParam();
    AppViewModelHarness h({ { kLanguage, "en" }, { "veilmark.watchlist", c.before } });
    // The model already holds its list from creation. Deleting the key makes the later write
    // visible even where the list doesn't change.
    h.store().remove("veilmark.watchlist");
    h.model->removeFromWatchlist(c.term);
    EXPECT_EQ(h.model->watchlist(), c.after);
    // Written also when nothing was removed.
    EXPECT_EQ(h.store().stringArray("veilmark.watchlist"), c.after);
    EXPECT_FALSE(h.model->showToast());
}

// Unlike adding, removing doesn't trim: " api" leaves "api" in place. "API" takes out both "api"
// and "Api", not just the first match.
INSTANTIATE_TEST_SUITE_P(Cases, WatchlistRemoval,
    testing::Values(RemoveCase { "EveryCase", { "api", "Api", "beta" }, "API", { "beta" } },
        RemoveCase { "NotTrimmed", { "api" }, " api", { "api" } },
        RemoveCase { "NothingMatches", { "api", "beta" }, "gamma", { "api", "beta" } }),
    [](const testing::TestParamInfo<RemoveCase> &info) { return std::string(info.param.name); });

// ---- Toast and idle texts -------------------------------------------------------------------------

TEST(Toast, HidesTwoSecondsAfterItShows)
{
    AppViewModelHarness h;
    h.model->addToWatchlist("alpha");
    EXPECT_TRUE(h.model->showToast());
    // Checks both sides of the limit: still shown at 1999 ms, gone at 2000 ms.
    h.scheduler.advance(milliseconds(1999));
    EXPECT_TRUE(h.model->showToast());
    h.scheduler.advance(milliseconds(1));
    EXPECT_FALSE(h.model->showToast());
}

TEST(Toast, ASecondToastGoesWhenTheFirstOnesTimeIsUp)
{
    AppViewModelHarness h;
    h.model->addToWatchlist("alpha");
    // The first toast's hide is due at 2000 ms and the second's at 3500 ms. The second toast
    // appears at 1500 ms, so the first hide takes it away after only 500 ms.
    h.scheduler.advance(milliseconds(1500));
    h.model->addToWatchlist("beta");
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.watchAdded").arg("beta"));
    h.scheduler.advance(milliseconds(500));
    EXPECT_FALSE(h.model->showToast());
    // The second toast's own hide comes later and changes nothing more.
    h.scheduler.advance(milliseconds(1500));
    EXPECT_FALSE(h.model->showToast());
    // Both hides have run by now, and neither left another task behind.
    EXPECT_EQ(h.scheduler.pendingCount(), 0u);
}

TEST(IdleTexts, FollowTheLanguageOnlyWhileNoImageIsLoaded)
{
    AppViewModelHarness h;
    const QString english = h.model->statusMessage();
    // Written straight to the store, past the model, so the texts change only once the refresh is
    // called.
    h.store().setValue(kLanguage, "zh-Hans");
    h.model->refreshIdleStatusIfNeeded();
    // Makes sure that the text really changed. The next check alone would also pass if both
    // languages gave the same text.
    EXPECT_NE(h.model->statusMessage(), english);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.idle"));
    EXPECT_EQ(h.model->semanticStatusMessage(), L10n::tr("semantic.unsupported"));

    // With an image loaded the status reports on that image, so a refresh must not replace it with
    // the idle text.
    h.load({ {}, {} });
    const QString done = h.model->statusMessage();
    h.store().setValue(kLanguage, "en");
    h.model->refreshIdleStatusIfNeeded();
    EXPECT_EQ(h.model->statusMessage(), done);
    // The semantic text is still expected in the language now stored, unlike the status, which
    // keeps its earlier wording.
    EXPECT_EQ(h.model->semanticStatusMessage(), L10n::tr("semantic.unsupported"));
}

} // namespace
