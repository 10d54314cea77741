// The settings store: kinds survive the settings file, typed reads in the manner of user defaults.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "state/SettingsStore.h"

namespace {

// The inner block ends the first store's life before the second opens the same path, so what is
// read back can only have come from the file.
TEST(FileSettingsStore, KeepsTheKindOfEveryValueAcrossInstances)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/settings.json";
    {
        FileSettingsStore store(path);
        store.setValue("veilmark.watchlist", QStringList { "alpha" });
        // An empty list must come back as an empty list. Were it dropped, the read would give
        // nullopt, which means that nothing is stored.
        store.setValue("veilmark.empty", QStringList {});
        store.setValue("veilmark.defaultZoomActual", true);
        store.setValue("veilmark.redactionStyle", "blur");
        store.setValue("veilmark.gone", "x");
        store.remove("veilmark.gone");
    }
    FileSettingsStore reread(path);
    EXPECT_EQ(reread.stringArray("veilmark.watchlist"), QStringList { "alpha" });
    EXPECT_EQ(reread.stringArray("veilmark.empty"), QStringList {});
    EXPECT_TRUE(reread.contains("veilmark.defaultZoomActual"));
    // Checks the type and not only the truth of the value, since a number or the text "true" would
    // also read as true.
    EXPECT_EQ(reread.value("veilmark.defaultZoomActual").typeId(), QMetaType::Bool);
    EXPECT_TRUE(reread.boolean("veilmark.defaultZoomActual"));
    EXPECT_EQ(reread.string("veilmark.redactionStyle"), "blur");
    EXPECT_FALSE(reread.contains("veilmark.gone"));
}

TEST(FileSettingsStore, AnUnreadableFileReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/settings.json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    // Closing writes out the buffered bytes. Without it the store could find an empty file instead
    // of the broken text.
    file.close();
    FileSettingsStore store(path);
    EXPECT_FALSE(store.contains("veilmark.watchlist"));
}

// The two optionals tell "not of this kind" from an empty value. The boolean has no such state:
// false stands for missing, for another kind and for a real false alike.
struct TypedCase
{
    const char *name;
    QVariant stored;
    std::optional<QString> string;
    std::optional<QStringList> array;
    bool boolean;
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.name;
}

class TypedReads : public testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedReads, ReadEachKindOnlyFromItsOwnKind)
{
    const TypedCase &c = GetParam();
    InMemorySettingsStore store;
    // Skipping an invalid value leaves the key absent, which is what the "Missing" row is about.
    if (c.stored.isValid())
        store.setValue("key", c.stored);
    EXPECT_EQ(store.string("key"), c.string);
    EXPECT_EQ(store.stringArray("key"), c.array);
    EXPECT_EQ(store.boolean("key"), c.boolean);
}

// Strings and lists are never converted into each other, and one wrong element, as in "a", 1,
// rejects the whole list. Booleans are looser: the text "true" reads as true and still as a
// string, 2 reads as true and 0 as false, while "blur" and lists read as false.
INSTANTIATE_TEST_SUITE_P(Cases, TypedReads,
    testing::Values(TypedCase { "Missing", QVariant(), std::nullopt, std::nullopt, false },
        TypedCase { "String", QStringLiteral("blur"), "blur", std::nullopt, false },
        TypedCase { "TrueString", QStringLiteral("true"), "true", std::nullopt, true },
        TypedCase { "StringList", QStringList { "a", "b" }, std::nullopt, QStringList { "a", "b" }, false },
        TypedCase { "ListOfStrings", QVariantList { "a" }, std::nullopt, QStringList { "a" }, false },
        TypedCase { "MixedList", QVariantList { "a", 1 }, std::nullopt, std::nullopt, false },
        TypedCase { "Bool", true, std::nullopt, std::nullopt, true },
        TypedCase { "Number", 2, std::nullopt, std::nullopt, true },
        TypedCase { "Zero", 0, std::nullopt, std::nullopt, false }),
    [](const testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

TEST(SettingsStore, StandardIsTheInstalledStoreUntilRemoved)
{
    InMemorySettingsStore memory;
    SettingsStore::setStandard(&memory);
    EXPECT_EQ(&SettingsStore::standard(), &memory);
    // The standard store is held by address and memory is a local object, so it must be taken out
    // again before the test ends. Otherwise later cases would reach a destroyed store.
    SettingsStore::setStandard(nullptr);
    EXPECT_NE(&SettingsStore::standard(), &memory);
}

} // namespace
