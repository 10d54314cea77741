#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QStringList>

#include "recognition/repairs/LanguageRereading.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

// A line of one word per space-separated part of `text`, every word read with `confidence`.
Line lineOf(const QString &text, double confidence, const QRectF &box = QRectF(10, 20, 300, 24))
{
    Line line { box, {} };
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        Word word { {}, confidence };
        for (const QChar c : part)
            word.glyphs.push_back(Glyph { QString(c), QRectF(), {} });
        line.words.push_back(word);
    }
    return line;
}

// Records the languages asked for, and answers each with the line it is given for it (none when absent).
struct Reader
{
    std::vector<std::pair<std::string, Line>> answers;
    std::vector<std::string> asked;

    LanguageRereading::ReadAs readAs()
    {
        return [this](const char *language) -> std::vector<Line> {
            asked.emplace_back(language);
            for (const auto &[answered, line] : answers) {
                if (answered == language)
                    return { line };
            }
            return {};
        };
    }
};

struct LanguageCase
{
    const char *name;
    QString text;
    double confidence;
    std::vector<std::string> languages;
};

class LanguagesTried : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(LanguagesTried, FollowTheScriptAndTheConfidenceOfTheLine)
{
    Line line = lineOf(GetParam().text, GetParam().confidence);
    Reader reader;
    LanguageRereading::reread(line, reader.readAs());
    EXPECT_EQ(reader.asked, GetParam().languages);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguagesTried,
    ::testing::Values(LanguageCase { "kana", QStringLiteral("こんにちは 田中"), 95, { "jpn" } },
        LanguageCase { "hangul", QStringLiteral("안녕하세요"), 95, { "kor" } },
        LanguageCase { "han read with confidence", QStringLiteral("今天开会"), 75, {} },
        LanguageCase { "han read with little confidence", QStringLiteral("今天开会"), 74.9,
            { "chi_tra", "jpn", "kor" } },
        LanguageCase { "latin read with confidence", QStringLiteral("hello world"), 50, {} },
        LanguageCase { "latin read with very little confidence", QStringLiteral("anyong haseyo"), 49.9,
            { "kor", "jpn" } },
        // A key or a base64 row: more than half its characters stand in words of 20 or more.
        LanguageCase { "token", QStringLiteral("abcde fghij klmno pqrs AKIAIOSFODNN7EXAMPLE"), 10, {} },
        LanguageCase { "as many short as long",
            QStringLiteral("abcde fghij klmno pqrst AKIAIOSFODNN7EXAMPLE"), 10, { "kor", "jpn" } },
        LanguageCase { "word of 19", QStringLiteral("AKIAIOSFODNN7EXAMPL"), 10, { "kor", "jpn" } }),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(LanguageRereading, AReadingInTheLanguagesScriptThatIsClearlyMoreConfidentReplacesTheLineButNotItsBox)
{
    const QRectF box(10, 20, 300, 24);
    Line line = lineOf(QStringLiteral("今天开会"), 60, box);
    Reader reader;
    reader.answers = { { "chi_tra", lineOf(QStringLiteral("今天開會"), 70, QRectF(0, 0, 5, 5)) } };
    LanguageRereading::reread(line, reader.readAs());
    EXPECT_EQ(line.plainText(), QStringLiteral("今天開會"));
    EXPECT_EQ(line.confidence(), 70);
    EXPECT_EQ(line.box, box);
}

TEST(LanguageRereading, KeepsTheLineWhenTheOtherReadingIsNotEnoughMoreConfident)
{
    Line line = lineOf(QStringLiteral("今天开会"), 60);
    Reader reader;
    reader.answers = { { "chi_tra", lineOf(QStringLiteral("今天開會"), 69.9) } };
    LanguageRereading::reread(line, reader.readAs());
    EXPECT_EQ(line.plainText(), QStringLiteral("今天开会"));
}

TEST(LanguageRereading, KeepsTheLineWhenTheOtherReadingHoldsTooLittleOfItsScript)
{
    // Korean models read Latin too: a confident Latin reading is no Korean line.
    Line line = lineOf(QStringLiteral("anyong haseyo"), 30);
    Reader reader;
    reader.answers = { { "kor", lineOf(QStringLiteral("anyong 하"), 90) } };
    LanguageRereading::reread(line, reader.readAs());
    EXPECT_EQ(line.plainText(), QStringLiteral("anyong haseyo"));

    // One character in four of its own script is enough.
    reader.answers = { { "kor", lineOf(QStringLiteral("abc 하"), 90) } };
    LanguageRereading::reread(line, reader.readAs());
    EXPECT_EQ(line.plainText(), QStringLiteral("abc 하"));
}

TEST(LanguageRereading, ALaterLanguageMustBeatTheReadingThatAlreadyReplacedTheLine)
{
    Line line = lineOf(QStringLiteral("今天开会"), 40);
    Reader reader;
    reader.answers = { { "chi_tra", lineOf(QStringLiteral("今天開會"), 60) },
        { "jpn", lineOf(QStringLiteral("今日会議"), 65) }, { "kor", lineOf(QStringLiteral("회의"), 71) } };
    LanguageRereading::reread(line, reader.readAs());
    // Japanese (65) does not beat Traditional Chinese (60) by 10; Korean (71) does.
    EXPECT_EQ(line.plainText(), QStringLiteral("회의"));
    EXPECT_EQ(reader.asked, (std::vector<std::string> { "chi_tra", "jpn", "kor" }));
}

TEST(LanguageRereading, IgnoresAReadingThatFindsSeveralLines)
{
    Line line = lineOf(QStringLiteral("今天开会"), 40);
    LanguageRereading::reread(line, [](const char *) {
        return std::vector<Line> { lineOf(QStringLiteral("今天"), 99), lineOf(QStringLiteral("開會"), 99) };
    });
    EXPECT_EQ(line.plainText(), QStringLiteral("今天开会"));
}

// A word read in some language, with its confidence and where its ink lies.
struct PlacedWord
{
    QString text;
    double confidence;
    double left;
    double right;
};

// A line of the given words, the glyphs of each sharing its width.
Line placedLine(const std::vector<PlacedWord> &words)
{
    Line line { QRectF(0, 0, 200, 24), {} };
    for (const PlacedWord &placed : words) {
        Word word { {}, placed.confidence };
        const double width = (placed.right - placed.left) / double(placed.text.size());
        for (qsizetype i = 0; i < placed.text.size(); ++i)
            word.glyphs.push_back(
                Glyph { QString(placed.text[i]), QRectF(placed.left + double(i) * width, 0, width, 24), {} });
        line.words.push_back(word);
    }
    return line;
}

// A Latin line read with very little confidence, read again in Korean and then, clearly more confident,
// in Japanese: "佐藤" with a name of three ideographs the Japanese reading is unsure of (x 30 to 65),
// "さん ありがとう" after it.
struct MixedCase
{
    const char *name;
    std::vector<PlacedWord> korean; // after two unsure hangul (x 0 to 20)
    std::vector<PlacedWord> traditional; // none: nothing read in Traditional Chinese
    QString expected;
};

void PrintTo(const MixedCase &c, std::ostream *os)
{
    *os << c.name;
}

class MixedScripts : public ::testing::TestWithParam<MixedCase>
{
};

TEST_P(MixedScripts, UnsureWordsTakeTheWordsAnotherLanguageIsSureOfOverTheSameInk)
{
    const MixedCase &c = GetParam();
    Line line = lineOf(QStringLiteral("EB RRKEA"), 20);
    std::vector<PlacedWord> korean { { QStringLiteral("소프"), 10, 0, 20 } };
    korean.insert(korean.end(), c.korean.begin(), c.korean.end());
    Reader reader;
    reader.answers = { { "kor", placedLine(korean) },
        { "jpn",
            placedLine({ { QStringLiteral("佐藤"), 95, 0, 20 }, { QStringLiteral("如"), 0, 30, 40 },
                { QStringLiteral("品"), 30, 40, 55 }, { QStringLiteral("全"), 0, 55, 65 },
                { QStringLiteral("さん"), 93, 70, 85 }, { QStringLiteral("ありがとう"), 93, 90, 150 } }) } };
    if (!c.traditional.empty())
        reader.answers.emplace_back("chi_tra", placedLine(c.traditional));
    LanguageRereading::reread(line, reader.readAs());
    EXPECT_EQ(line.plainText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(LanguageRereading, MixedScripts,
    ::testing::Values(MixedCase { "sureHangul",
                          { { QStringLiteral("김"), 89, 29, 40 }, { QStringLiteral("민"), 93, 43, 50 },
                              { QStringLiteral("준"), 92, 55, 63 }, { QStringLiteral("근"), 57, 70, 75 } },
                          {}, QStringLiteral("佐藤 김 민 준 さん ありがとう") },
        // Ideographs a Japanese reading is unsure of may be Traditional Chinese; a word whose box reaches
        // far past the run does not lie over it.
        MixedCase { "sureTraditionalChinese", { { QStringLiteral("근"), 57, 70, 75 } },
            { { QStringLiteral("佐藤"), 90, 0, 20 }, { QStringLiteral("陳"), 92, 0, 110 },
                { QStringLiteral("怡"), 92, 30, 47 }, { QStringLiteral("君"), 91, 48, 64 } },
            QStringLiteral("佐藤 怡 君 さん ありがとう") },
        MixedCase { "oneWordOverTheRunUnsure",
            { { QStringLiteral("김"), 89, 29, 40 }, { QStringLiteral("민"), 60, 43, 50 },
                { QStringLiteral("준"), 92, 55, 63 } },
            {}, QStringLiteral("佐藤 如 品 全 さん ありがとう") },
        MixedCase { "sureWordNotOfItsLanguagesScript",
            { { QStringLiteral("김"), 89, 29, 40 }, { QStringLiteral("5"), 93, 43, 50 },
                { QStringLiteral("준"), 92, 55, 63 } },
            {}, QStringLiteral("佐藤 如 品 全 さん ありがとう") },
        MixedCase { "sureWordsCoverTooLittleOfTheRun", { { QStringLiteral("김"), 95, 29, 40 } }, {},
            QStringLiteral("佐藤 如 品 全 さん ありがとう") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LanguageRereading, ReadsTraditionalChineseOnlyForIdeographsTheChosenReadingIsUnsureOf)
{
    Line sure = lineOf(QStringLiteral("EB RRKEA"), 20);
    Reader reader;
    reader.answers = { { "jpn", lineOf(QStringLiteral("佐藤 さん"), 90) } };
    LanguageRereading::reread(sure, reader.readAs());
    EXPECT_EQ(reader.asked, (std::vector<std::string> { "kor", "jpn" }));

    Line unsure = lineOf(QStringLiteral("EB RRKEA"), 20);
    reader.asked.clear();
    reader.answers = { { "jpn",
        placedLine({ { QStringLiteral("佐藤"), 95, 0, 20 }, { QStringLiteral("司"), 10, 30, 40 },
            { QStringLiteral("さん"), 95, 40, 60 } }) } };
    LanguageRereading::reread(unsure, reader.readAs());
    EXPECT_EQ(reader.asked, (std::vector<std::string> { "kor", "jpn", "chi_tra" }));
}

} // namespace
