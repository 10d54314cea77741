/*
 * Checks the finding of person and organisation names in two ways: by score over annotated fixture
 * lines, and by exact expectations on single strings. For the score, a row is split into plain
 * text and a set of marked ranges, the engine's matches on that text become a set of the same
 * type, and comparing the two sets counts hits, false finds and misses for persons and
 * organisations apart. The exact cases cover labels, categories, the category filter, ranges
 * already taken and ordinary words that must give nothing. The last tests drive NameTagger
 * directly, which is given its string before its tokens are enumerated.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <tuple>
#include <utility>

#include <QFile>
#include <QStringList>

#include "names/NameTagger.h"
#include "rules/SensitiveRuleEngine.h"

namespace {

enum class Kind { person, organisation };

// One name as the scoring sees it: what it is and where it stands, without its text. Annotated and
// found names share this type so that the two sets can be compared directly.
struct Name
{
    Kind kind;
    // Half-open and counted in QString units of the text without markers, so end minus start is
    // the length of the name.
    TextRange range;
    // std::set takes two names for the same one when neither sorts before the other, so a lookup
    // succeeds only if kind, start and end all agree. A name found one unit too short is a
    // different name.
    bool operator<(const Name &o) const
    {
        return std::tie(kind, range.start, range.end) < std::tie(o.kind, o.range.start, o.range.end);
    }
};

struct AnnotatedLine
{
    QString text;
    std::set<Name> names;
};

// "[[P:name]]" marks a person, "[[O:name]]" an organisation; the markers are not part of the text.
AnnotatedLine parseAnnotated(const QString &row)
{
    AnnotatedLine line;
    qsizetype i = 0;
    while (i < row.size()) {
        // Needs at least one character after the colon, hence i + 4 inside the row. Brackets that
        // do not open a marker fall to the other branch and are copied as ordinary text.
        if (row.mid(i, 2) == u"[[" && i + 4 < row.size() && row[i + 3] == u':') {
            const qsizetype close = row.indexOf(u"]]", i);
            // Only 'P' gives a person; another letter before the colon gives an organisation.
            const Kind kind = row[i + 2] == u'P' ? Kind::person : Kind::organisation;
            const QString name = row.mid(i + 4, close - i - 4);
            // The range has to be taken before the name is appended, while the text's size is
            // still the name's start. In "Hi [[P:Ann]]!" the marker opens at 3 and closes at 10,
            // so the name has 10 - 3 - 4 = 3 units, its range is 3 to 6, and reading goes on at 12
            // with the "!".
            line.names.insert({ kind, { line.text.size(), line.text.size() + name.size() } });
            line.text += name;
            i = close + 2;
        } else {
            line.text += row[i++];
        }
    }
    return line;
}

std::vector<AnnotatedLine> loadFixture(const char *fileName)
{
    QFile file(QStringLiteral(VEILMARK_TEST_FIXTURES "/names/") + QLatin1String(fileName));
    // The ASSERT macros return without a value and so cannot stand in a function that returns one.
    // A file that fails to open is recorded here and yields no lines, and the callers' check on
    // the number of lines then ends the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<AnnotatedLine> lines;
    for (const QString &row : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Blank rows and rows with '#' in their first column are not counted as lines. Rows that
        // are kept go on untrimmed, so leading spaces count in the ranges.
        if (!row.trimmed().isEmpty() && !row.startsWith(u'#'))
            lines.push_back(parseAnnotated(row));
    }
    return lines;
}

// Runs the engine with no ranges taken and no category filter, then reduces its matches to kind
// and range, the form the annotations have.
std::set<Name> namesFound(const QString &text)
{
    std::set<Name> found;
    for (const RuleMatch &match : SensitiveRuleEngine::findNLPMatches(text, {}, std::nullopt)) {
        // The kind is read back from the end of the rule's name, which the Chinese and the English
        // organisation label share. A rule name with another ending counts as a person, so
        // renaming the organisation labels would move their matches to the person score.
        const Kind kind = match.rule.name.endsWith(u"机构名") ? Kind::organisation : Kind::person;
        found.insert({ kind, match.range });
    }
    return found;
}

struct Score
{
    int truePositives = 0;
    int falsePositives = 0;
    int falseNegatives = 0;
    double precision() const
    {
        // With nothing found there is nothing false, so precision is 1 and no division by zero
        // takes place. An empty set of lines therefore scores perfectly, which is why the tests
        // check the number of lines first.
        return truePositives + falsePositives == 0 ? 1.0
                                                   : double(truePositives) / (truePositives + falsePositives);
    }
    double recall() const
    {
        // Likewise 1 when no name was annotated, since none could be missed.
        return truePositives + falseNegatives == 0 ? 1.0
                                                   : double(truePositives) / (truePositives + falseNegatives);
    }
};

struct Quality
{
    Score person;
    Score organisation;
};

// Prints the name and its line, so that a score below its floor can be traced to the lines that
// caused it.
void report(const char *kind, const Name &name, const AnnotatedLine &line)
{
    std::printf("  %s: %s  |  %s\n", kind, qPrintable(line.text.mid(name.range.start, name.range.length())),
        qPrintable(line.text));
}

// Compares the sets in both directions: found names missing from the annotation are false,
// annotated names not found are missed. A name found with wrong bounds counts twice, once as false
// and once as missed, so it lowers both precision and recall.
Quality measure(const std::vector<AnnotatedLine> &lines)
{
    Quality quality;
    for (const AnnotatedLine &line : lines) {
        const std::set<Name> found = namesFound(line.text);
        for (const Name &name : found) {
            Score &score = name.kind == Kind::person ? quality.person : quality.organisation;
            if (line.names.contains(name)) {
                ++score.truePositives;
            } else {
                ++score.falsePositives;
                report(name.kind == Kind::person ? "false person" : "false organisation", name, line);
            }
        }
        for (const Name &name : line.names) {
            if (!found.contains(name)) {
                ++(name.kind == Kind::person ? quality.person : quality.organisation).falseNegatives;
                report(name.kind == Kind::person ? "missed person" : "missed organisation", name, line);
            }
        }
    }
    std::printf("person:       precision %.3f recall %.3f (tp %d fp %d fn %d)\n", quality.person.precision(),
        quality.person.recall(), quality.person.truePositives, quality.person.falsePositives,
        quality.person.falseNegatives);
    std::printf("organisation: precision %.3f recall %.3f (tp %d fp %d fn %d)\n",
        quality.organisation.precision(), quality.organisation.recall(), quality.organisation.truePositives,
        quality.organisation.falsePositives, quality.organisation.falseNegatives);
    return quality;
}

// Precision and recall of exact name tokens over realistic screenshot lines, as the detection engine
// sees them. The floors sit at the measured values so that a change that loses names or adds false
// ones shows up here.
TEST(NameTaggingQuality, PrecisionAndRecallOnScreenshotLines)
{
    const auto lines = loadFixture("screenshot_lines.txt");
    // Must come before the scores: a missing or shortened fixture would otherwise pass easily, as
    // no lines at all give 1.0 throughout.
    ASSERT_GE(lines.size(), 150u);
    const Quality quality = measure(lines);
    // 74 / 75 is 0.9867, while a second false person gives 74 / 76 = 0.974 and fails. Losing one
    // true name without adding a false one leaves 73 / 74 = 0.9865, which still passes here; the
    // recall floor catches that with 73 / 75 = 0.973.
    EXPECT_GE(quality.person.precision(), 0.986); // 74 of 75
    EXPECT_GE(quality.person.recall(), 0.986); // 74 of 75
    // No slack here: a single false organisation fails the test.
    EXPECT_GE(quality.organisation.precision(), 1.0);
    EXPECT_GE(quality.organisation.recall(), 1.0);
}

// The same on lines written after the tagger and never used to adjust it.
TEST(NameTaggingQuality, PrecisionAndRecallOnHeldOutLines)
{
    const auto lines = loadFixture("screenshot_lines_heldout.txt");
    ASSERT_GE(lines.size(), 90u);
    const Quality quality = measure(lines);
    EXPECT_GE(quality.person.precision(), 0.974); // 39 of 40
    // 39 / 41 is 0.9512; one more missed person gives 38 / 41 = 0.927 and fails.
    EXPECT_GE(quality.person.recall(), 0.951); // 39 of 41
    EXPECT_GE(quality.organisation.precision(), 1.0);
    EXPECT_GE(quality.organisation.recall(), 0.956); // 22 of 23
}

// --- What findNLPMatches returns ---------------------------------------------------------------------

struct Expected
{
    QString token;
    QString ruleName;
    RedactCategory category;
};

// Compares in order, so the expected list must follow the order in which the engine returns its
// matches. It also checks the fields that name matches share, whatever their script or kind.
void expectMatches(
    const QString &text, const std::vector<RuleMatch> &matches, const std::vector<Expected> &expected)
{
    // Ends only this helper, not the test that called it, and keeps the loop from reading past the
    // end of the expected list.
    ASSERT_EQ(matches.size(), expected.size()) << qPrintable(text);
    for (size_t i = 0; i < matches.size(); ++i) {
        const RuleMatch &m = matches[i];
        EXPECT_EQ(m.matchedString, expected[i].token);
        // Cutting the range out of the text again catches offsets that are wrong even though the
        // matched string is right.
        EXPECT_EQ(text.mid(m.range.start, m.range.length()), m.matchedString) << "range must cover the token";
        EXPECT_EQ(m.rule.id, "nlp_entity");
        EXPECT_EQ(m.rule.name, expected[i].ruleName);
        EXPECT_EQ(m.rule.category, expected[i].category);
        EXPECT_EQ(m.rule.priority, 5);
        // A name match comes from tagging and not from a regular expression, so its rule carries
        // neither a pattern nor a validator.
        EXPECT_TRUE(m.rule.pattern.isEmpty());
        EXPECT_FALSE(m.rule.validator);
    }
}

const QString kChineseLine = QStringLiteral("联系人：张伟");
const QString kLatinLine = QStringLiteral("Name: John Smith");
const Expected kChinesePerson { QStringLiteral("张伟"), QStringLiteral("NLP 语义实体: 中文人名"),
    RedactCategory::chinesePII };
const Expected kLatinPerson { QStringLiteral("John Smith"), QStringLiteral("NLP 语义实体: 英文人名"),
    RedactCategory::generalPII };

struct CategoryCase
{
    const char *name;
    // No value means no filter, while a set without members lets no category through. The "absent"
    // and "empty" cases hold these two apart.
    AllowedCategories allowed;
    bool chineseFound;
    bool latinFound;
};

class NameCategories : public ::testing::TestWithParam<CategoryCase>
{
};

// Each of the two lines holds one name, of one category, so a filter's effect on either category
// shows up on its own.
TEST_P(NameCategories, ScriptDecidesTheCategoryAndTheFilterAppliesToIt)
{
    const CategoryCase &c = GetParam();
    expectMatches(kChineseLine, SensitiveRuleEngine::findNLPMatches(kChineseLine, {}, c.allowed),
        c.chineseFound ? std::vector<Expected> { kChinesePerson } : std::vector<Expected> {});
    expectMatches(kLatinLine, SensitiveRuleEngine::findNLPMatches(kLatinLine, {}, c.allowed),
        c.latinFound ? std::vector<Expected> { kLatinPerson } : std::vector<Expected> {});
}

// The lambda turns the case name into the test's name, which GoogleTest accepts only if it is
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Filters, NameCategories,
    ::testing::Values(CategoryCase { "absent", std::nullopt, true, true },
        CategoryCase { "empty", CategorySet {}, false, false },
        CategoryCase { "generalOnly", CategorySet { RedactCategory::generalPII }, false, true },
        CategoryCase { "chineseOnly", CategorySet { RedactCategory::chinesePII }, true, false },
        CategoryCase {
            "both", CategorySet { RedactCategory::chinesePII, RedactCategory::generalPII }, true, true },
        CategoryCase {
            "neither", CategorySet { RedactCategory::devSecret, RedactCategory::network }, false, false }),
    [](const auto &info) { return std::string(info.param.name); });

struct FoundCase
{
    const char *name;
    const char *text;
    std::vector<Expected> expected;
};

class NamesFound : public ::testing::TestWithParam<FoundCase>
{
};

TEST_P(NamesFound, TokensAndLabels)
{
    const QString text = QString::fromUtf8(GetParam().text);
    expectMatches(text, SensitiveRuleEngine::findNLPMatches(text, {}, std::nullopt), GetParam().expected);
}

Expected zhPerson(const char *token)
{
    return { QString::fromUtf8(token), QStringLiteral("NLP 语义实体: 中文人名"), RedactCategory::chinesePII };
}
Expected zhOrganisation(const char *token)
{
    return { QString::fromUtf8(token), QStringLiteral("NLP 语义实体: 中文机构名"),
        RedactCategory::chinesePII };
}
Expected enPerson(const char *token)
{
    return { QString::fromUtf8(token), QStringLiteral("NLP 语义实体: 英文人名"), RedactCategory::generalPII };
}
Expected enOrganisation(const char *token)
{
    return { QString::fromUtf8(token), QStringLiteral("NLP 语义实体: 英文机构名"),
        RedactCategory::generalPII };
}

// The last case checks that ranges count UTF-16 units. Its two leading characters take two units
// each, so the Chinese name stands at 9 to 11; counted in code points it would start at 7, and the
// range check in expectMatches would fail.
INSTANTIATE_TEST_SUITE_P(Tagger, NamesFound,
    ::testing::Values(
        // A Chinese name covers surname and given name, never the label or the honorific around it.
        FoundCase { "HonorificLeftOut", "尊敬的钱学文女士：", { zhPerson("钱学文") } },
        FoundCase { "LabelLeftOut", "负责人：欧阳娜娜", { zhPerson("欧阳娜娜") } },
        FoundCase { "ChatSpeaker", "李娜：好的收到", { zhPerson("李娜") } },
        FoundCase { "RunningText", "我已经把合同发给陈静了", { zhPerson("陈静") } },
        // A surname alone before an honorific is a one-character token and gives nothing.
        FoundCase { "OneCharacterName", "王先生您好", {} },
        FoundCase { "ChineseOrganisation", "甲方：腾讯科技（深圳）有限公司",
            { zhOrganisation("腾讯科技（深圳）有限公司") } },
        FoundCase { "ChineseOrganisationInSentence", "我在北京大学读书", { zhOrganisation("北京大学") } },
        FoundCase { "LatinOrganisationAbbreviation", "Thanks Northwind Traders Inc. team",
            { enOrganisation("Northwind Traders Inc.") } },
        FoundCase {
            "LatinOrganisationOf", "The University of Toronto", { enOrganisation("University of Toronto") } },
        FoundCase { "LatinOrganisationHoldsItsPerson", "Bill & Melinda Gates Foundation",
            { enOrganisation("Bill & Melinda Gates Foundation") } },
        FoundCase { "MiddleInitial", "Prof. James T. Walker", { enPerson("James T. Walker") } },
        FoundCase { "AccentsAndApostrophes", "José García and Sean O'Brien",
            { enPerson("José García"), enPerson("Sean O'Brien") } },
        FoundCase { "PinyinSurnameFirst", "Zhang Wei: deployed", { enPerson("Zhang Wei") } },
        FoundCase { "BothScriptsInTextOrder", "John Smith 联系人：张伟",
            { enPerson("John Smith"), zhPerson("张伟") } },
        FoundCase { "OutsideTheBmpBeforeNames",
            "\xF0\x9F\x98\x80\xF0\xA0\x80\x80 联系人：张伟 \xF0\x9F\x91\x8D John Smith",
            { zhPerson("张伟"), enPerson("John Smith") } }),
    [](const auto &info) { return std::string(info.param.name); });

class NotNames : public ::testing::TestWithParam<const char *>
{
};

TEST_P(NotNames, OrdinaryWordsAreRefused)
{
    const QString text = QString::fromUtf8(GetParam());
    EXPECT_TRUE(SensitiveRuleEngine::findNLPMatches(text, {}, std::nullopt).empty()) << GetParam();
}

// Some of these hold words that can also be names, such as Grace, Will, April and Jordan; others
// have the form of a name but stand in capitals or inside code.
INSTANTIATE_TEST_SUITE_P(Tagger, NotNames,
    ::testing::Values("Monday Tuesday Wednesday", "Meeting on Friday, March 14", "April May June",
        "Settings Cancel Open", "Mark All as Read", "Grace Period Ends", "Will you join?",
        "JOHN SMITH ACCOUNT LOCKED", "JohnSmith = getUser()", "john_smith", "user.Emily Watson",
        "Please Contact Support", "Jordan River Park", "周末一起去爬山吧", "马上到", "时间：下午三点",
        "本公司保留最终解释权", "请前往医院就诊", "网上银行登录", "Bank: none"));

// The names stand at 0 to 10 and 15 to 25. The range 16 to 17 lies inside the second and drops it.
// The range 10 to 13 begins where the first ends, and the empty range at 0 covers nothing, so the
// first is kept.
TEST(NameMatches, ExistingRangesSkipOverlappingTokensOnly)
{
    const QString text = QStringLiteral("John Smith met Sarah Chen");
    const auto all = SensitiveRuleEngine::findNLPMatches(text, {}, std::nullopt);
    // The ranges below are built from both matches, so the test cannot go on without them.
    ASSERT_EQ(all.size(), 2u);
    // One unit into the second name skips it; a range that only touches the first name does not.
    const TextRange intoSecond { all[1].range.start + 1, all[1].range.start + 2 };
    const TextRange touchingFirst { all[0].range.end, all[0].range.end + 3 };
    const auto kept = SensitiveRuleEngine::findNLPMatches(
        text, { intoSecond, touchingFirst, TextRange { 0, 0 } }, std::nullopt);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].matchedString, "John Smith");
}

// --- The tagger's own interface ----------------------------------------------------------------------

TEST(NameTagger, WordTokensInOrderWithNamesJoinedAndPunctuationSkipped)
{
    NameTagger tagger;
    const QString text = QStringLiteral("Hi, Sarah Chen! ok\n张伟：");
    tagger.setString(text);
    std::vector<std::pair<NameTag, QString>> tokens;
    // Returning true asks for the next token.
    tagger.enumerateTags([&](NameTag tag, TextRange range) {
        tokens.emplace_back(tag, text.mid(range.start, range.length()));
        return true;
    });
    // A name of two words arrives as one token, and the punctuation and line break between tokens
    // give none of their own.
    const std::vector<std::pair<NameTag, QString>> expected
        = { { NameTag::none, "Hi" }, { NameTag::personalName, "Sarah Chen" }, { NameTag::none, "ok" },
              { NameTag::personalName, QStringLiteral("张伟") } };
    EXPECT_EQ(tokens, expected);
}

TEST(NameTagger, StopsWhenTheCallbackSaysSo)
{
    NameTagger tagger;
    tagger.setString(QStringLiteral("John Smith and Sarah Chen and Li Na"));
    int calls = 0;
    // The first call returns true (1 < 2) and the second false, with more words still to come; a
    // third call would mean that the answer was ignored.
    tagger.enumerateTags([&](NameTag, TextRange) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
}

} // namespace
