#include <gtest/gtest.h>

#include <vector>

#include "recognition/repairs/DoubledGlyphs.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

constexpr double kPitch = 8.0;
constexpr int kInkLeft = 1; // columns of its cell a glyph's ink begins and ends at
constexpr int kInkRight = 7;

// One word of glyphs on a monospaced line of pitch kPitch, and its ink. `cells` gives, for each glyph,
// the cell it was placed in; a glyph alone in its cell stands on the ink of that cell. Two glyphs of the
// same cell share the ink of one glyph, as placing a doubled reading on the one glyph's ink leaves them:
// the first takes `firstShare` of it, and with `parted` a blank column parts their two pieces.
struct Drawn
{
    Line line;
    TextLineFinder::InkProfile ink;
};

Drawn lineOf(
    const QString &reading, const std::vector<int> &cells, double firstShare = 0.5, bool parted = false)
{
    Drawn drawn;
    Line &line = drawn.line;
    line.box = QRectF(0, 0, kPitch * 40, 12);
    line.words.push_back(Word { {}, 80 });
    drawn.ink.height = 12;
    drawn.ink.columns.resize(std::size_t(kPitch * 40));
    for (qsizetype i = 0; i < reading.size(); ++i) {
        const int cell = cells[std::size_t(i)];
        const bool first = i + 1 < reading.size() && cells[std::size_t(i + 1)] == cell;
        const bool second = i > 0 && cells[std::size_t(i - 1)] == cell;
        const double cellLeft = cell * kPitch;
        const double split = cellLeft + kInkLeft + firstShare * (kInkRight - kInkLeft);
        const double left = second ? split : cellLeft + kInkLeft;
        const double right = first ? split : cellLeft + kInkRight;
        line.words.back().glyphs.push_back(
            Glyph { QString(reading[i]), QRectF(left, 0, right - left, 12), {} });
        for (int x = int(left); x < int(right); ++x) {
            if (!(parted && first && x + 1 == int(right)))
                drawn.ink.columns[std::size_t(x)] = { 2, 10 };
        }
    }
    return drawn;
}

struct DoubledCase
{
    const char *name;
    const char16_t *reading;
    std::vector<int> cells;
    const char16_t *expected;
    double pitch = kPitch;
    int spaceAfter = -1; // a space stands after this glyph
    double firstShare = 0.5; // of the ink of a cell two glyphs share
    bool parted = false; // a blank column parts the ink of two glyphs of one cell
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
    auto [line, ink] = lineOf(QString::fromUtf16(c.reading), c.cells, c.firstShare, c.parted);
    std::vector<QString> separators(c.cells.size() - 1);
    if (c.spaceAfter >= 0)
        separators[std::size_t(c.spaceAfter)] = QStringLiteral(" ");
    DoubledGlyphs::merge(line, separators, c.pitch, ink);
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
        DoubledCase { "accentedEBeforeASixIsTheSix", u"K\u00e96s", { 0, 1, 1, 2 }, u"K6s" },
        DoubledCase { "zeroBesideAnOIsTheO", u"co0i", { 0, 1, 1, 2 }, u"cOi" },
        DoubledCase { "atSignReadWithAG", u"rG@c", { 0, 1, 1, 2 }, u"r@c" },
        DoubledCase { "bracketReadWithAJ", u"8]JF", { 0, 1, 1, 2 }, u"8JF" },
        DoubledCase { "twoPairsOfOneLine", u"AIlza521ly", { 0, 1, 1, 2, 3, 4, 5, 6, 6, 7 }, u"AIza52ly" },
        DoubledCase { "twinsInNeighbouringCellsStay", u"mxXb", { 0, 1, 2, 3 }, u"mxXb" },
        DoubledCase { "pairNotReadForOneGlyphStays", u"mabx", { 0, 1, 1, 2 }, u"mabx" },
        DoubledCase { "aSpaceBetweenKeepsBoth", u"mxXb", { 0, 1, 1, 2 }, u"mxXb", kPitch, 1 },
        DoubledCase { "proportionalLineIsLeftAsRead", u"mxXb", { 0, 1, 1, 2 }, u"mxXb", 0.0 },
        // The recognizer reads the edge of a glyph's ink once more as a symbol of its own.
        DoubledCase { "sliverAfterTheGlyphGoes", u"t/Ve", { 0, 1, 1, 2 }, u"t/e", kPitch, -1, 0.75 },
        DoubledCase { "sliverBeforeTheGlyphGoes", u"xZOF", { 0, 1, 1, 2 }, u"xOF", kPitch, -1, 0.25 },
        DoubledCase { "evenShareOfTheInkKeepsBoth", u"t/Ve", { 0, 1, 1, 2 }, u"t/Ve", kPitch, -1, 0.5 },
        DoubledCase { "inkOfItsOwnKeepsTheGlyph", u"t/Ve", { 0, 1, 1, 2 }, u"t/Ve", kPitch, -1, 0.75, true },
        DoubledCase { "narrowGlyphOnASliverStays", u"t]le", { 0, 1, 1, 2 }, u"t]le", kPitch, -1, 0.75 },
        DoubledCase { "sliverOnAProportionalLineStays", u"t/Ve", { 0, 1, 1, 2 }, u"t/Ve", 0.0, -1, 0.75 },
        DoubledCase { "sliverAcrossASpaceStays", u"t/Ve", { 0, 1, 1, 2 }, u"t/Ve", kPitch, 1, 0.75 }));

TEST(DoubledGlyphs, APairAcrossAWordBreakLeavesNoEmptyWord)
{
    auto [line, ink] = lineOf(QStringLiteral("j]g"), { 0, 0, 1 });
    // "]" stands as a word of its own.
    Word bracket { { line.words[0].glyphs[1] }, 40 };
    Word rest { { line.words[0].glyphs[2] }, 80 };
    line.words[0].glyphs.resize(1);
    line.words.push_back(bracket);
    line.words.push_back(rest);
    std::vector<QString> separators(2);
    DoubledGlyphs::merge(line, separators, kPitch, ink);
    EXPECT_EQ(line.plainText(), QStringLiteral("j g"));
    EXPECT_EQ(line.words.size(), 2u);
    EXPECT_EQ(separators.size(), 1u);
}

// The glyph kept for a pair covers the ink of both, so that a mask over it hides all of that ink, and
// carries the recognizer's other choices for itself.
TEST(DoubledGlyphs, TheGlyphKeptCoversTheInkOfBothAndKeepsItsAlternatives)
{
    auto [line, ink] = lineOf(QStringLiteral("xZOF"), { 0, 1, 1, 2 }, 0.25);
    line.words[0].glyphs[2].alternatives = { { QStringLiteral("0"), 0.5 } };
    std::vector<QString> separators(3);
    DoubledGlyphs::merge(line, separators, kPitch, ink);
    ASSERT_EQ(line.plainText(), QStringLiteral("xOF"));
    const Glyph &kept = line.words[0].glyphs[1];
    EXPECT_LE(kept.box.left(), kPitch + kInkLeft);
    EXPECT_GE(kept.box.right(), kPitch + kInkRight);
    ASSERT_EQ(kept.alternatives.size(), 1u);
    EXPECT_EQ(kept.alternatives[0].text, QStringLiteral("0"));
}

// Where the glyph before the pair stands on two cells of ink, the recognizer's boxes are shifted there:
// the pair may be two glyphs, one of them read on the other's ink, and both stay.
TEST(DoubledGlyphs, APairBesideAShiftedGlyphStays)
{
    auto [line, ink] = lineOf(QStringLiteral("E28l"), { 1, 2, 2, 3 }, 0.75);
    line.words[0].glyphs[0].box.setLeft(kInkLeft);
    for (int x = kInkLeft; x < int(kPitch) + kInkRight; ++x)
        ink.columns[std::size_t(x)] = { 2, 10 };
    std::vector<QString> separators(3);
    DoubledGlyphs::merge(line, separators, kPitch, ink);
    EXPECT_EQ(line.plainText(), QStringLiteral("E28l"));
}

} // namespace
