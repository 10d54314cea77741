// Choosing the interface language and finding a key's text in the string tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "AppTestSettings.h"
#include "state/L10n.h"
#include "state/StringsTable.h"
#include "state/SystemLanguages.h"

namespace {

// A bundle folder in a temporary directory, with the tables a case needs.
class TempBundle
{
public:
    // ASSERT_TRUE needs a function that returns void, so a constructor has to use the non-fatal
    // form. If the directory could not be made, the failure is recorded and the case still runs
    // on.
    TempBundle() { EXPECT_TRUE(m_dir.isValid()); }

    // Only names the folder; nothing creates it until addTable() makes a language folder inside. A
    // case that adds no table therefore hands over a path that does not exist.
    QString path() const { return m_dir.path() + QStringLiteral("/Larkpin_Larkpin.bundle"); }

    // Writes one language's table as raw bytes. A failed ASSERT leaves only this helper, not the
    // calling case. The QFile is flushed and closed when it goes out of scope, so the whole
    // content is on disk before the caller looks anything up.
    void addTable(const QString &language, const QByteArray &content)
    {
        const QString folder = path() + u'/' + language + QStringLiteral(".lproj");
        // mkpath() creates the missing parents too and succeeds for a folder that is already
        // there, so the first table also creates the bundle folder.
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/Localizable.strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    // Deletes the directory when it is destroyed, so a path taken from path() is good only while
    // this object lives.
    QTemporaryDir m_dir;
};

// ---- Language choice ----------------------------------------------------------------------------

struct LanguageCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only characters googletest accepts there, such as letters and digits.
    const char *name;
    QString localeLanguage;
    QStringList preferred;
    bool chinese;
};

// Makes a failure message show the case's name; googletest would otherwise dump the bytes of the
// struct. It is found by argument-dependent lookup, so it has to stay in the namespace of the
// struct.
void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrefersChineseUI : public testing::TestWithParam<LanguageCase>
{
};

// The languages are passed in as a value here, so these cases depend on neither the machine's
// locale nor the settings.
TEST_P(PrefersChineseUI, ReadsLocaleThenFirstThenEveryPreferredLanguage)
{
    const LanguageCase &c = GetParam();
    EXPECT_EQ(prefersChineseUI(SystemLanguages { c.localeLanguage, c.preferred }), c.chinese);
}

// The rows pin down how tags are compared. "zha" and "zhx" begin with "zh" and still give false,
// so a bare prefix test would not do. "ZH_hant_TW" counts although its case and separators differ.
// "en", then "en-GB", "fr", "zh-Hans" gives true through the third entry alone, and an empty first
// entry must not end the search before "zh".
INSTANTIATE_TEST_SUITE_P(Cases, PrefersChineseUI,
    testing::Values(LanguageCase { "TraditionalChineseLocale", "zh_TW", { "zh-TW" }, true },
        LanguageCase { "LocaleOnly", "zh", {}, true },
        LanguageCase { "Cantonese", "yue", { "yue-Hant-HK" }, true },
        LanguageCase { "CantoneseFirstPreferred", "en", { "yue-HK", "en" }, true },
        LanguageCase { "BritishEnglishThenChinese", "en", { "en-GB", "fr", "zh-Hans" }, true },
        LanguageCase { "UnderscoreAndCase", "", { "ZH_hant_TW" }, true },
        LanguageCase { "EnglishAndFrenchOnly", "en", { "en-GB", "fr-FR" }, false },
        LanguageCase { "ZhuangIsNotChinese", "za", { "zha", "zhx" }, false },
        LanguageCase { "EmptyEntriesSkipped", "", { "", "zh" }, true },
        LanguageCase { "Nothing", "", {}, false }),
    [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.name); });

// Pairs a stored value with the system's language, since the answer depends on both: a recognized
// choice overrides the system, and anything else leaves the decision to it.
struct StoredLanguageCase
{
    const char *name;
    QVariant stored; // invalid: nothing stored
    bool systemChinese;
    bool chinese;
};

void PrintTo(const StoredLanguageCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranslationLanguage : public testing::TestWithParam<StoredLanguageCase>
{
};

TEST_P(TranslationLanguage, FollowsTheStoredChoiceElseTheSystem)
{
    const StoredLanguageCase &c = GetParam();
    QVariantMap values;
    // An invalid QVariant leaves the key out altogether, so the "nothing stored" rows test a
    // missing key and not a key with an empty value.
    if (c.stored.isValid())
        values.insert(QStringLiteral("veilmark.uiLanguage"), c.stored);
    const SystemLanguages system = c.systemChinese ? SystemLanguages { "zh", { "zh-Hans-CN" } }
                                                   : SystemLanguages { "en", { "en-GB" } };
    // translatesToChinese() takes no arguments, so the stored value and the system languages can
    // reach it only through this object. It has to be constructed before the call and stay in
    // scope.
    AppTestSettings settings(values, system);
    EXPECT_EQ(L10n::translatesToChinese(), c.chinese);
}

// Most rows set the stored value against the system so that the two would answer differently.
// "zh-hans" is not the raw value "zh-Hans", so it is ignored and the English system gives false. A
// stored true is no string, so the Chinese system gives true.
INSTANTIATE_TEST_SUITE_P(Cases, TranslationLanguage,
    testing::Values(StoredLanguageCase { "NothingStoredEnglishSystem", QVariant(), false, false },
        StoredLanguageCase { "NothingStoredChineseSystem", QVariant(), true, true },
        StoredLanguageCase { "EnglishOnChineseSystem", QStringLiteral("en"), true, false },
        StoredLanguageCase { "ChineseOnEnglishSystem", QStringLiteral("zh-Hans"), false, true },
        StoredLanguageCase { "SystemStored", QStringLiteral("system"), true, true },
        StoredLanguageCase { "FrenchStoredActsAsSystem", QStringLiteral("fr"), true, true },
        StoredLanguageCase { "FrenchStoredOnEnglishSystem", QStringLiteral("fr"), false, false },
        StoredLanguageCase { "RawValuesAreExact", QStringLiteral("zh-hans"), false, false },
        StoredLanguageCase { "NotAString", QVariant(true), true, true }),
    [](const testing::TestParamInfo<StoredLanguageCase> &info) { return std::string(info.param.name); });

// ---- Lookup -------------------------------------------------------------------------------------

class Lookup : public testing::Test
{
protected:
    // The last two folder names differ only in case, so the fixture needs a file system that tells
    // them apart; elsewhere the third table would overwrite the second.
    void SetUp() override
    {
        bundle.addTable("en", R"("greeting" = "Hello"; "same" = "same"; "only.en" = "English only";)");
        bundle.addTable("zh-Hans", R"("greeting" = "你好"; "same" = "same";)");
        // "greeting" has another text here so that a case can tell which folder answered, while
        // "only.lower" exists nowhere else and can be found only by the fallback.
        bundle.addTable("zh-hans", R"("greeting" = "lower-case folder"; "only.lower" = "小写文件夹";)");
        L10n::setBundleForTesting(std::nullopt); // drop tables cached from other cases
    }

    // The default system language is English, so a case that doesn't pass its own has the "en"
    // folder as the bundle's choice.
    QString lookup(bool chinese, const QString &key, QStringList preferred = { "en-US" })
    {
        return L10n::lookup(bundle.path(), chinese, key, preferred);
    }

    TempBundle bundle;
};

TEST_F(Lookup, FindsTheTextOfTheChosenLanguage)
{
    EXPECT_EQ(lookup(false, "greeting"), "Hello");
    // Getting this text and not "lower-case folder" shows that zh-Hans is asked before zh-hans.
    EXPECT_EQ(lookup(true, "greeting"), QString::fromUtf8("你好"));
}

TEST_F(Lookup, MissingKeysAndKeysWhoseTextIsTheKeyComeBackUnchanged)
{
    // A caller cannot tell the two situations apart: a key without a text and a key whose text
    // equals it both give the key, in either language.
    for (bool chinese : { false, true }) {
        EXPECT_EQ(lookup(chinese, "no.such.key"), "no.such.key");
        EXPECT_EQ(lookup(chinese, "same"), "same");
    }
}

TEST_F(Lookup, ChineseFallsBackToTheLowerCaseFolderAndEnglishNeverDoes)
{
    // The key is missing from zh-Hans, so the search goes on to zh-hans and finds it there. The
    // same key in English skips that folder and comes back as itself.
    EXPECT_EQ(lookup(true, "only.lower"), QString::fromUtf8("小写文件夹"));
    EXPECT_EQ(lookup(false, "only.lower"), "only.lower");
}

TEST_F(Lookup, ChineseFallsBackToTheBundlesOwnChoiceOfLocalization)
{
    // The bundle picks English for an English system, so an English-only key still shows.
    EXPECT_EQ(lookup(true, "only.en", { "en-US" }), "English only");
}

// With no "en" folder, a request for English passes to the localization the bundle picks, which
// here can only be zh-Hans. An English interface may thus show Chinese text, which is preferred to
// showing the bare key.
TEST(LookupWithoutEnglish, EnglishGoesStraightToTheBundlesOwnChoice)
{
    TempBundle bundle;
    bundle.addTable("zh-Hans", R"("greeting" = "你好";)");
    L10n::setBundleForTesting(std::nullopt);
    EXPECT_EQ(L10n::lookup(bundle.path(), false, "greeting", { "zh-CN" }), QString::fromUtf8("你好"));
    // Even for an English system the only folder there is answers.
    EXPECT_EQ(L10n::lookup(bundle.path(), false, "greeting", { "en-US" }), QString::fromUtf8("你好"));
}

TEST(LookupWithoutTables, EveryKeyShowsAsItself)
{
    QTemporaryDir empty;
    // The folder is never created, so this covers a bundle that is absent rather than empty: the
    // lookup must not fail but return the key.
    EXPECT_EQ(L10n::lookup(empty.path() + "/missing", true, "status.done", { "zh-CN" }), "status.done");
}

struct LocalizationCase
{
    const char *name;
    QStringList folders;
    QStringList preferred;
    // The folder name the bundle settles on, or nullopt when it has no folder to choose from.
    std::optional<QString> chosen;
};

void PrintTo(const LocalizationCase &c, std::ostream *os)
{
    *os << c.name;
}

class BundleLocalization : public testing::TestWithParam<LocalizationCase>
{
};

TEST_P(BundleLocalization, MatchesPreferredLanguagesAgainstItsFolders)
{
    const LocalizationCase &c = GetParam();
    TempBundle bundle;
    // Empty tables are enough, because the expected choice depends on the folder names and not on
    // the texts. For "NoFolders" the loop does not run and even the bundle folder is missing.
    for (const QString &folder : c.folders)
        bundle.addTable(folder, "");
    L10n::setBundleForTesting(std::nullopt);
    EXPECT_EQ(L10n::bundleLocalization(bundle.path(), c.preferred), c.chosen);
}

// "zh-CN" is led to zh-Hans, but "zh-TW" is not: it is passed over and the next preferred
// language, "en", is taken. "en_GB" matches "en" despite the underscore, and "fr-FR", which
// matches nothing, ends at English.
INSTANTIATE_TEST_SUITE_P(Cases, BundleLocalization,
    testing::Values(LocalizationCase { "Exact", { "en", "zh-Hans" }, { "zh-Hans" }, "zh-Hans" },
        LocalizationCase { "RegionalChinese", { "en", "zh-Hans" }, { "zh-CN" }, "zh-Hans" },
        LocalizationCase { "TraditionalHasNoFolder", { "en", "zh-Hans" }, { "zh-TW", "en" }, "en" },
        LocalizationCase { "RegionalEnglish", { "en", "zh-Hans" }, { "en_GB" }, "en" },
        LocalizationCase { "UnknownFallsToEnglish", { "en", "zh-Hans" }, { "fr-FR" }, "en" },
        LocalizationCase { "NoFolders", {}, { "en" }, std::nullopt }),
    [](const testing::TestParamInfo<LocalizationCase> &info) { return std::string(info.param.name); });

// The id is looked up with "rule." in front, so "email" finds the entry "rule.email". A plain
// lookup returns the key for a missing entry; here "made_up" must give the caller's fallback
// instead, even when that is empty.
TEST(RuleName, TranslatesRuleKeysElseReturnsTheFallbackExactly)
{
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" } });
    TempBundle bundle;
    bundle.addTable("en", R"("rule.email" = "Email address";)");
    L10n::setBundleForTesting(bundle.path());
    EXPECT_EQ(L10n::ruleName("email", "E-mail"), "Email address");
    EXPECT_EQ(L10n::ruleName("made_up", "Built-in name"), "Built-in name");
    EXPECT_EQ(L10n::ruleName("made_up", ""), "");
}

TEST(Tr, ReadsTheStoredLanguageOnEveryCall)
{
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" } });
    TempBundle bundle;
    bundle.addTable("en", R"("greeting" = "Hello";)");
    bundle.addTable("zh-Hans", R"("greeting" = "你好";)");
    L10n::setBundleForTesting(bundle.path());
    EXPECT_EQ(L10n::tr("greeting"), "Hello");
    // Written straight to the store, with no signal and no new bundle set. The next tr() gives
    // Chinese only if it reads the setting again instead of remembering the language of the first
    // call.
    settings.store().setValue("veilmark.uiLanguage", "zh-Hans");
    EXPECT_EQ(L10n::tr("greeting"), QString::fromUtf8("你好"));
}

// ---- Where the tables are -----------------------------------------------------------------------

TEST(BundleLocation, CandidatesInOrderMappedToTheApplicationsFolders)
{
    // The first path gives one candidate, the second gives two, through Contents/Resources and
    // then directly, and the third gives one. Equal paths are not merged, which is why
    // /opt/v/bin/Larkpin_Larkpin.bundle is listed twice.
    const L10n::MainBundle main { QStringLiteral("/opt/v/share/veilmark"), QStringLiteral("/opt/v/bin"),
        QStringLiteral("/opt/v/bin") };
    EXPECT_EQ(L10n::bundleCandidates(main),
        QStringList({ "/opt/v/share/veilmark/Larkpin_Larkpin.bundle",
            "/opt/v/bin/Contents/Resources/Larkpin_Larkpin.bundle", "/opt/v/bin/Larkpin_Larkpin.bundle",
            "/opt/v/bin/Larkpin_Larkpin.bundle" }));
    // A path that is not set drops its candidate from the list, so only the two from the second
    // path remain.
    const L10n::MainBundle bare { std::nullopt, QStringLiteral("/x"), std::nullopt };
    EXPECT_EQ(L10n::bundleCandidates(bare),
        QStringList({ "/x/Contents/Resources/Larkpin_Larkpin.bundle", "/x/Larkpin_Larkpin.bundle" }));
}

// The folders are created in the reverse of the search order: none, then the one beside the
// program, then the one in the resources. Each step must change the answer, so the result follows
// the candidates' rank and not which folder came first.
TEST(BundleLocation, FirstExistingCandidateWinsElseTheBuiltInTables)
{
    QTemporaryDir root;
    const QString resources = root.path() + "/share";
    const QString app = root.path() + "/bin";
    const L10n::MainBundle main { resources, app, app };
    EXPECT_EQ(L10n::locateBundle(main), L10n::builtInBundle());

    ASSERT_TRUE(QDir().mkpath(app + "/Larkpin_Larkpin.bundle"));
    EXPECT_EQ(L10n::locateBundle(main), app + "/Larkpin_Larkpin.bundle");
    ASSERT_TRUE(QDir().mkpath(resources + "/Larkpin_Larkpin.bundle"));
    EXPECT_EQ(L10n::locateBundle(main), resources + "/Larkpin_Larkpin.bundle");
}

TEST(BuiltInTables, HoldBothLanguages)
{
    L10n::setBundleForTesting(std::nullopt);
    const QString english = L10n::lookup(L10n::builtInBundle(), false, "status.idle", { "en" });
    const QString chinese = L10n::lookup(L10n::builtInBundle(), true, "status.idle", { "en" });
    // A missing text comes back as its key, so differing from the key proves that an entry was
    // found. The last check rules out that one language was answered from the other's table.
    EXPECT_NE(english, "status.idle");
    EXPECT_NE(chinese, "status.idle");
    EXPECT_NE(english, chinese);
}

// ---- The table format ---------------------------------------------------------------------------

TEST(StringsTable, ReadsCommentsEscapesAndUnquotedWords)
{
    // The raw string ends at the bracket and quote after "unterminated", so the data itself holds
    // no closing quote for that last value. The quotes and equals signs inside the two comments
    // must not be taken for entries.
    const QByteArray data = R"(/* a "comment" = "no"; */
// another = "no";
"plain" = "Text";
"escapes" = "Line\nTab\t\"quoted\" back\\slash \U4F60";
unquoted.key = "value";
"self";
"bad" = "unterminated)";
    const QHash<QString, QString> table = parseStringsTable(data);
    EXPECT_EQ(table.value("plain"), "Text");
    // \U takes four hexadecimal digits as one UTF-16 unit, so \U4F60 becomes 你.
    EXPECT_EQ(table.value("escapes"), QString::fromUtf8("Line\nTab\t\"quoted\" back\\slash 你"));
    EXPECT_EQ(table.value("unquoted.key"), "value");
    // An entry without a value stands for its own key.
    EXPECT_EQ(table.value("self"), "self");
    EXPECT_FALSE(table.contains("bad"));
    EXPECT_FALSE(table.contains("another"));
    // The four are "plain", "escapes", "unquoted.key" and "self". The broken last entry is dropped
    // without losing those read before it.
    EXPECT_EQ(table.size(), 4);
}

TEST(StringsTable, ReadsUtf16WithAByteOrderMark)
{
    const QString text = QString::fromUtf8("\"key\" = \"值\";");
    // FF FE marks little-endian UTF-16. utf16() gives the units in the machine's own byte order,
    // so mark and text agree on a little-endian machine.
    QByteArray data("\xFF\xFE", 2);
    // Each UTF-16 unit takes two bytes: the 12 units of this text add 24 bytes after the mark.
    data.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(parseStringsTable(data).value("key"), QString::fromUtf8("值"));
}

} // namespace
