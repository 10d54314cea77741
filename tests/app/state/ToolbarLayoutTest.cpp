// A customizable toolbar's layout: what it shows, in which order, how it is stored under the toolbar's
// id and how a stored layout is read back, also when it was written by hand or by something else.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "state/SettingsStore.h"
#include "state/ToolbarLayout.h"

namespace {

// defaultSet below copies this value. Objects at namespace scope are initialized from top to
// bottom within a file, so this line has to stay above it.
const QString space = ToolbarLayout::flexibleSpace;

// Takes the toolbar's id, the six items it can show, and the default order, which also places the
// flexible space. That makes seven entries, the number the cases below count on. Each call returns
// a fresh layout, so no case sees another's edits.
ToolbarLayout mainToolbar()
{
    return ToolbarLayout(QStringLiteral("main"), { "open", "paste", "compare", "draw", "save", "copy" },
        { "open", "paste", space, "compare", "draw", "save", "copy" });
}

// Has to stay equal to the default order given in mainToolbar(), as the fallback rows compare
// against it.
const QStringList defaultSet = { "open", "paste", space, "compare", "draw", "save", "copy" };

struct StoredCase
{
    const char *name;
    // Any kind of value, since the settings may hold something that is no list at all.
    QVariant stored;
    QStringList shown;
};

class StoredLayoutTest : public ::testing::TestWithParam<StoredCase>
{ };

TEST_P(StoredLayoutTest, ReadsWhatMakesSenseAndFallsBackToTheDefaultSet)
{
    ToolbarLayout layout = mainToolbar();
    layout.read(GetParam().stored);
    EXPECT_EQ(layout.shownIds(), GetParam().shown);
    // Every item is listed once, shown or hidden, and the flexible space once.
    QStringList all;
    for (const ToolbarLayout::Entry &entry : layout.entries())
        all.append(entry.id);
    // The two sizes work together: seven entries with seven different ids means that none is
    // missing and none is listed twice.
    EXPECT_EQ(all.size(), 7);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 7);
}

// Lists are repaired where possible: "zoom", the empty id and "Open" are dropped, a repeated id
// keeps its first place, and a missing space is added at the end. If no real item is left, as with
// only the space or only unknown ids, the default set returns. A value of the wrong kind is not
// repaired: "open,paste" is not split, and "open", 3, "copy" is refused as a whole.
INSTANTIATE_TEST_SUITE_P(Table, StoredLayoutTest,
    ::testing::Values(StoredCase { "nothing", QVariant(), defaultSet },
        StoredCase { "default", QStringList(defaultSet), defaultSet },
        StoredCase { "reordered", QStringList { "copy", space, "draw", "open" },
            { "copy", space, "draw", "open" } },
        StoredCase { "fromJson", QVariantList { "save", "open", space }, { "save", "open", space } },
        StoredCase { "unknownIds", QStringList { "zoom", "open", "", "Open", space, "copy" },
            { "open", space, "copy" } },
        StoredCase { "duplicates", QStringList { "open", "open", space, space, "copy", "open" },
            { "open", space, "copy" } },
        StoredCase { "withoutSpace", QStringList { "paste", "open" }, { "paste", "open", space } },
        StoredCase { "empty", QStringList {}, defaultSet },
        StoredCase { "onlySpace", QStringList { space }, defaultSet },
        StoredCase { "onlyUnknown", QStringList { "zoom", "share" }, defaultSet },
        StoredCase { "aString", QStringLiteral("open,paste"), defaultSet },
        StoredCase { "aNumber", 7, defaultSet },
        StoredCase { "notAllTexts", QVariantList { "open", 3, "copy" }, defaultSet },
        StoredCase { "aMap", QVariantMap { { "open", true } }, defaultSet }),
    [](const ::testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });

TEST(ToolbarLayout, HiddenItemsFollowTheShownOnesAndKeepTheirPlaceWhileEdited)
{
    ToolbarLayout layout = mainToolbar();
    layout.read(QStringList { "copy", space, "open" });
    QStringList order;
    for (const ToolbarLayout::Entry &entry : layout.entries())
        order.append(entry.id + (entry.shown ? "" : "-"));
    // The stored ids come first in their own order, then the hidden ones in the default order. The
    // minus sign marks a hidden entry.
    EXPECT_EQ(order, QStringList({ "copy", space, "open", "paste-", "compare-", "draw-", "save-" }));

    // Showing an item does not move it: "draw" already stands behind "open" in the full list, so
    // it appears there. In the same way "copy" stays first after it is hidden, ready to return to
    // that place.
    EXPECT_TRUE(layout.setShown("draw", true));
    EXPECT_EQ(layout.shownIds(), QStringList({ "copy", space, "open", "draw" }));
    EXPECT_TRUE(layout.setShown("copy", false));
    EXPECT_EQ(layout.entries().first(), (ToolbarLayout::Entry { "copy", false }));
    EXPECT_EQ(layout.shownIds(), QStringList({ space, "open", "draw" }));
    // The result tells whether anything changed, so a repeated, unknown or forbidden request gives
    // false.
    EXPECT_FALSE(layout.setShown("draw", true)) << "already shown";
    EXPECT_FALSE(layout.setShown("zoom", true));
    EXPECT_FALSE(layout.setShown(space, false)) << "the flexible space stays";
}

TEST(ToolbarLayout, TheLastShownItemStays)
{
    ToolbarLayout layout = mainToolbar();
    for (const char *id : { "open", "paste", "compare", "draw", "save" })
        EXPECT_TRUE(layout.setShown(id, false)) << id;
    // canHide() takes a position among all entries, hidden ones included, so the position is
    // looked up first. The entry must match in both id and shown state.
    EXPECT_FALSE(layout.canHide(int(layout.entries().indexOf(ToolbarLayout::Entry { "copy", true }))));
    EXPECT_FALSE(layout.setShown("copy", false));
    // The flexible space is still shown but does not count as an item, so "copy" is the last one
    // and cannot be hidden.
    EXPECT_EQ(layout.shownIds(), QStringList({ space, "copy" }));
}

TEST(ToolbarLayout, MovesAndRestoresTheDefaultSet)
{
    ToolbarLayout layout = mainToolbar();
    EXPECT_TRUE(layout.isDefault());
    // Positions count from 0 over all seven entries. This takes "copy" from the end to the front
    // and shifts the others back by one, which puts the space at position 3 for the next move.
    EXPECT_TRUE(layout.move(6, 0));
    EXPECT_EQ(layout.shownIds(), QStringList({ "copy", "open", "paste", space, "compare", "draw", "save" }));
    EXPECT_TRUE(layout.move(3, 6));
    // The target is the position in the finished list: from 3 to 6 makes the space the last entry.
    EXPECT_EQ(layout.shownIds(), QStringList({ "copy", "open", "paste", "compare", "draw", "save", space }));
    // 6 is the last position, so 7 is refused, as is a negative one. A move onto its own place
    // changes nothing and also gives false.
    EXPECT_FALSE(layout.move(0, 7));
    EXPECT_FALSE(layout.move(-1, 0));
    EXPECT_FALSE(layout.move(2, 2));
    layout.setShown("draw", false);
    EXPECT_FALSE(layout.isDefault());
    // Has to undo both kinds of edit made above, the changed order and the hidden "draw".
    layout.restoreDefault();
    EXPECT_TRUE(layout.isDefault());
    EXPECT_EQ(layout.shownIds(), defaultSet);
    EXPECT_EQ(layout.entries().size(), 7);
}

TEST(ToolbarLayout, IsStoredUnderItsToolbarIdAndComesBackFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/settings.json";
    {
        FileSettingsStore store(path);
        ToolbarLayout layout = mainToolbar();
        layout.setShown("paste", false);
        // Hidden entries still count, so the last position is 6 even without "paste" on show. This
        // brings "copy" to the front.
        layout.move(int(layout.entries().size()) - 1, 0);
        layout.save(store);
        // Saved after the main toolbar into the same store, to show that each id has a key of its
        // own and does not overwrite the other.
        ToolbarLayout other(QStringLiteral("side"), { "open" }, { "open" });
        other.save(store);
    }
    FileSettingsStore reread(path);
    EXPECT_EQ(ToolbarLayout::storageKey("main"), QStringLiteral("veilmark.toolbar.main"));
    // Only the shown ids are written. "paste" is merely absent, and load() takes an absent item as
    // hidden.
    EXPECT_EQ(reread.stringArray("veilmark.toolbar.main"),
        QStringList({ "copy", "open", space, "compare", "draw", "save" }));
    ToolbarLayout layout = mainToolbar();
    layout.load(reread);
    EXPECT_EQ(layout.shownIds(), QStringList({ "copy", "open", space, "compare", "draw", "save" }));
    EXPECT_FALSE(layout.isShown("paste"));
}

} // namespace
