#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QStringList>

#include "recognition/LanguageRereading.h"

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

} // namespace
