#include <gtest/gtest.h>

#include <vector>

#include "recognition/DoubledGlyphs.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

constexpr double kPitch = 8.0;

// One word of glyphs on a monospaced line of pitch kPitch. `cells` gives, for each glyph, the cell it
// was placed in; two glyphs of the same cell each get half of it, as placing a doubled reading on the
// one glyph's ink leaves them.
Line lineOf(const QString &reading, const std::vector<int> &cells)
{
    Line line;
    line.box = QRectF(0, 0, kPitch * 40, 12);
    line.words.push_back(Word { {}, 80 });
    for (qsizetype i = 0; i < reading.size(); ++i) {
        const int cell = cells[std::size_t(i)];
        const bool shared = (i > 0 && cells[std::size_t(i - 1)] == cell)
            || (i + 1 < reading.size() && cells[std::size_t(i + 1)] == cell);
        const bool second = i > 0 && cells[std::size_t(i - 1)] == cell;
        const double width = shared ? kPitch / 2 : kPitch;
        const double left = cell * kPitch + (second ? kPitch / 2 : 0);
        line.words.back().glyphs.push_back(Glyph { QString(reading[i]), QRectF(left, 0, width, 12), {} });
    }
    return line;
}

struct DoubledCase
{
    const char *name;
    const char16_t *reading;
    std::vector<int> cells;
    const char16_t *expected;
    double pitch = kPitch;
    int spaceAfter = -1; // a space stands after this glyph
};

void PrintTo(const DoubledCase &c, std::ostream *os)
{
    *os << c.name;
}

class Doubled : public ::testing::TestWithParam<DoubledCase>
{
};

TEST_P(Doubled, OneCellReadAsTwoSymbolsIsOneGlyph)
{
    const DoubledCase &c = GetParam();
    Line line = lineOf(QString::fromUtf16(c.reading), c.cells);
    std::vector<QString> separators(c.cells.size() - 1);
    if (c.spaceAfter >= 0)
        separators[std::size_t(c.spaceAfter)] = QStringLiteral(" ");
    DoubledGlyphs::merge(line, separators, c.pitch);
    EXPECT_EQ(line.plainText(), QString::fromUtf16(c.expected));
    std::size_t glyphs = 0;
    for (const Word &word : line.words)
        glyphs += word.glyphs.size();
    EXPECT_EQ(separators.size() + 1, glyphs);
}

INSTANTIATE_TEST_SUITE_P(DoubledGlyphs, Doubled,
    ::testing::Values(DoubledCase { "caseTwinsInOneCellTakeTheCapital", u"mxXb", { 0, 1, 1, 2 }, u"mXb" },
        DoubledCase { "smallAndCapitalLInOneCellAreTheSmallL", u"_lLi", { 0, 1, 1, 2 }, u"_li" },
        DoubledCase { "digitAndItsLookAlikeAreTheDigit", u"B5Sm", { 0, 1, 1, 2 }, u"B5m" },
        DoubledCase { "letterBeforeTheDigitToo", u"nS5E", { 0, 1, 1, 2 }, u"n5E" },
        DoubledCase { "zeroBesideAnOIsTheO", u"co0i", { 0, 1, 1, 2 }, u"cOi" },
        DoubledCase { "atSignReadWithAG", u"rG@c", { 0, 1, 1, 2 }, u"r@c" },
        DoubledCase { "bracketReadWithAJ", u"8]JF", { 0, 1, 1, 2 }, u"8JF" },
        DoubledCase { "twoPairsOfOneLine", u"AIlza521ly", { 0, 1, 1, 2, 3, 4, 5, 6, 6, 7 }, u"AIza52ly" },
        DoubledCase { "twinsInNeighbouringCellsStay", u"mxXb", { 0, 1, 2, 3 }, u"mxXb" },
        DoubledCase { "pairNotReadForOneGlyphStays", u"mabx", { 0, 1, 1, 2 }, u"mabx" },
        DoubledCase { "aSpaceBetweenKeepsBoth", u"mxXb", { 0, 1, 1, 2 }, u"mxXb", kPitch, 1 },
        DoubledCase { "proportionalLineIsLeftAsRead", u"mxXb", { 0, 1, 1, 2 }, u"mxXb", 0.0 }));

TEST(DoubledGlyphs, APairAcrossAWordBreakLeavesNoEmptyWord)
{
    Line line = lineOf(QStringLiteral("j]g"), { 0, 0, 1 });
    // "]" stands as a word of its own.
    Word bracket { { line.words[0].glyphs[1] }, 40 };
    Word rest { { line.words[0].glyphs[2] }, 80 };
    line.words[0].glyphs.resize(1);
    line.words.push_back(bracket);
    line.words.push_back(rest);
    std::vector<QString> separators(2);
    DoubledGlyphs::merge(line, separators, kPitch);
    EXPECT_EQ(line.plainText(), QStringLiteral("j g"));
    EXPECT_EQ(line.words.size(), 2u);
    EXPECT_EQ(separators.size(), 1u);
}

} // namespace
