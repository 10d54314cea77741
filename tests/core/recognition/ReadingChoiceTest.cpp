#include <gtest/gtest.h>

#include "recognition/OCRService.h"

namespace {

OCRTextLine line(const QString &text, QRectF rect, std::optional<std::vector<double>> xs = std::nullopt)
{
    return OCRTextLine { text, rect, std::move(xs) };
}

struct ScoreCase
{
    const char16_t *text;
    int score;
};

class LineScore : public ::testing::TestWithParam<ScoreCase>
{
};

TEST_P(LineScore, SumsDigitsChineseAsciiAndMarkers)
{
    EXPECT_EQ(OCRService::lineScore(QString::fromUtf16(GetParam().text)), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Reading, LineScore,
    ::testing::Values(ScoreCase { u"", 0 }, ScoreCase { u"ab", 2 }, // ASCII letters count once each
        ScoreCase { u"a b!", 2 }, // spaces and other symbols do not count
        ScoreCase { u"12", 6 }, // ASCII digits count as numbers only
        ScoreCase { u"五", 9 }, // a numeral ideograph is a number and a CJK scalar
        ScoreCase { u"中文", 12 }, ScoreCase { u"é", 0 }, // not ASCII
        ScoreCase { u"a@b", 2 + 1 + 12 }, // the at sign counts as a symbol and as a marker
        ScoreCase { u"x://", 2 + 12 }, // "x" and ":" count, "//" does not
        ScoreCase { u"eyJ", 3 + 20 },
        ScoreCase { u"13800138000", 33 + 20 }, // eleven digits and the mobile-number marker
        ScoreCase { u"٣", 3 })); // a digit of another script

struct HighValueCase
{
    const char16_t *text;
    bool highValue;
};

class HighValue : public ::testing::TestWithParam<HighValueCase>
{
};

TEST_P(HighValue, MarkersOfSecretsContactsAndLongNumbers)
{
    EXPECT_EQ(OCRService::isHighValueOCR(QString::fromUtf16(GetParam().text)), GetParam().highValue);
}

INSTANTIATE_TEST_SUITE_P(Reading, HighValue,
    ::testing::Values(HighValueCase { u"plain words", false }, HighValueCase { u"mail me@", true },
        HighValueCase { u"see http://x", true }, HighValueCase { u"token eyJabc", true },
        HighValueCase { u"key sk-abc", true }, HighValueCase { u"ghp_abc", true },
        HighValueCase { u"AKIAXYZ", true }, HighValueCase { u"akia lower case", false },
        HighValueCase { u"call 913900001111x", true }, // mobile number inside a longer run
        HighValueCase { u"1234567890", false }, // exactly ten number characters
        HighValueCase { u"12345678901", true }, // eleven number characters
        HighValueCase { u"12 34 56 78 90 1", true }));

TEST(Reading, PickCandidatePrefersChineseUnlessTheFavouriteLooksValuable)
{
    struct Case
    {
        std::vector<QString> candidates;
        std::optional<std::size_t> expected;
    };
    const std::vector<Case> cases = {
        { {}, std::nullopt }, { { "hello", "hallo" }, 0 }, // no Chinese reading: the favourite
        { { "hello", "你好", "你好吗" }, 2 }, // highest-scoring Chinese reading
        { { "hello", "你好", "您好" }, 1 }, // equal scores: the earliest stays
        { { "中", "中文字" }, 0 }, // the favourite already holds Chinese
        { { "me@host.io", "中文" }, 0 }, // a valuable favourite stays
        { { "a", "b", "c", "d", "e", "f", "g", "h", "中" }, 0 }, // only the first eight are looked at
    };
    for (const auto &c : cases)
        EXPECT_EQ(OCRService::pickCandidate(c.candidates), c.expected) << c.candidates.size();
}

TEST(Reading, PreferLineChineseWinsUnlessOnlyTheOtherIsValuable)
{
    const QRectF r(0, 0, 100, 20);
    EXPECT_TRUE(OCRService::preferLine(line("中文", r), line("zhongwen", r)));
    EXPECT_FALSE(OCRService::preferLine(line("zhongwen", r), line("中文", r)));
    EXPECT_TRUE(OCRService::preferLine(line("a@b.io", r), line("中文", r)));
    EXPECT_FALSE(OCRService::preferLine(line("中文", r), line("a@b.io", r)));
    // Both valuable: the Chinese reading wins.
    EXPECT_TRUE(OCRService::preferLine(line("中文 a@b.io", r), line("x@b.io", r)));
    // Neither Chinese: score, then length, then the current line stays.
    EXPECT_TRUE(OCRService::preferLine(line("abc", r), line("ab", r)));
    EXPECT_TRUE(OCRService::preferLine(line("ab !", r), line("ab!", r)));
    EXPECT_FALSE(OCRService::preferLine(line("ab!", r), line("ab!", r)));
}

TEST(Reading, SameLineTest)
{
    struct Case
    {
        QRectF a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        { { 0, 0, 100, 10 }, { 100, 0, 100, 10 }, false }, // touching edges
        { { 0, 0, 100, 10 }, { 0, 10, 100, 10 }, false },
        { { 0, 0, 100, 10 }, { 60, 0, 100, 10 }, true }, // exactly 40 % of the smaller area
        { { 0, 0, 100, 10 }, { 50, 4, 100, 10 }, false }, // 30 %, vertical overlap 6 is not > 6
        { { 0, 0, 100, 10 }, { 50, 3, 100, 10 }, true }, // vertical 7 > 6, horizontal 50 > 40
        { { 0, 0, 0, 10 }, { 0, 0, 50, 10 }, false }, // a zero-width box shares no area
        { { 0, 0, 1000, 10 }, { 0, 0, 10, 10 }, true }, // small box inside a large one
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OCRService::isSameLine(c.a, c.b), c.same) << c.a.x() << "," << c.b.x() << "," << c.b.y();
        EXPECT_EQ(OCRService::isSameLine(c.b, c.a), c.same);
    }
}

TEST(Reading, MergePassesKeepsOneLinePerPhysicalLine)
{
    EXPECT_TRUE(OCRService::mergePasses({}, {}).empty());

    const QRectF top(0, 0, 200, 20);
    const QRectF bottom(0, 40, 200, 20);

    // Identical readings: the first pass's line survives a full tie (told apart by glyph positions).
    const auto fromA = line("same", top, std::vector<double> { 1, 2, 3, 4 });
    const auto fromB = line("same", top);
    auto merged = OCRService::mergePasses({ fromA }, { fromB });
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0], fromA);

    // The Chinese reading wins whichever pass holds it.
    merged = OCRService::mergePasses({ line("zhong wen", top) }, { line("中文", top) });
    EXPECT_EQ(merged.at(0).text, "中文");
    merged = OCRService::mergePasses({ line("中文", top) }, { line("zhong wen", top) });
    EXPECT_EQ(merged.at(0).text, "中文");

    // Sorted by top edge; lines of the same pass that overlap are merged too.
    merged = OCRService::mergePasses({ line("lower", bottom), line("upper", top), line("upper!", top) }, {});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].text, "upper!");
    EXPECT_EQ(merged[1].text, "lower");
}

TEST(Reading, MergePassesTestsLaterLinesAgainstTheWinnersRectangle)
{
    // The winner of the first comparison takes over with a wider box; the next line is tested against
    // that box (and against the line it replaced), so a second reading of the same line is swallowed.
    const auto narrow = line("ab", QRectF(0, 0, 40, 20));
    const auto wide = line("abcdef", QRectF(0, 1, 200, 20));
    const auto again = line("abcde", QRectF(0, 2, 190, 20));
    const auto merged = OCRService::mergePasses({ narrow, wide }, { again });
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].text, "abcdef");
}

TEST(Reading, MergePassesNeverDropsALineThatOnlyTheWinnersLargerBoxReaches)
{
    // The second pass read the first row with a box that reaches over the second row as well. It wins
    // the first row, but the second row is not the first row: its text must survive.
    const auto firstRow = line("user: alice", QRectF(0, 0, 200, 20));
    const auto secondRow = line("pin: 4242", QRectF(0, 22, 200, 20));
    const auto tallBox = line("user: alice 2024-05", QRectF(0, 0, 200, 42));
    const auto merged = OCRService::mergePasses({ firstRow, secondRow }, { tallBox });
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].text, "user: alice 2024-05");
    EXPECT_EQ(merged[1].text, "pin: 4242");

    // The same within one pass: a wider winner does not carry a line beside the one it replaced.
    const auto narrow = line("ab", QRectF(0, 0, 40, 20));
    const auto wide = line("abcdef", QRectF(0, 1, 200, 20));
    const auto right = line("x", QRectF(150, 2, 40, 20));
    const auto sameRow = OCRService::mergePasses({ narrow, wide, right }, {});
    ASSERT_EQ(sameRow.size(), 2u);
    EXPECT_EQ(sameRow[0].text, "abcdef");
    EXPECT_EQ(sameRow[1].text, "x");
}

TEST(Reading, MergePassesSortIsStableOnEqualTopEdges)
{
    const auto left = line("left", QRectF(0, 10, 50, 20));
    const auto right = line("right", QRectF(300, 10, 50, 20));
    const auto merged = OCRService::mergePasses({ right }, { left });
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].text, "right");
    EXPECT_EQ(merged[1].text, "left");
}

} // namespace
