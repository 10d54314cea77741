/*
 * Checks how glyphs placed roughly by the recognizer are moved onto the ink of their line. Each
 * case builds an ink profile from a few blobs, gives positionsOnInk the glyphs at the recognizer's
 * centres, and compares the centres that come back. Two further tests look at the left and right
 * edges too, once without ink and once with two glyphs on one blob.
 */
#include <gtest/gtest.h>

#include <utility>

#include "recognition/repairs/GlyphAlignment.h"

namespace {

using GlyphAlignment::Glyph;
using TextLineFinder::InkProfile;

constexpr double kPitch = 10;

// A run of inked columns from `first` up to but not including `end`, so a blob of 10 to 18 has its
// centre at 14.
struct Blob
{
    int first;
    int end;
    int top = 2; // rows of its ink: a letter by default, from the cap height to the baseline
    int bottom = 15;
};

// Columns outside the blobs keep their default value and count as blank. The profile has 200
// columns, so a blob must end at 200 or before.
InkProfile inkOf(const std::vector<Blob> &blobs)
{
    InkProfile ink { 0, 20, std::vector<InkProfile::Column>(200) };
    for (const Blob &blob : blobs) {
        for (int x = blob.first; x < blob.end; ++x)
            ink.columns[std::size_t(x)] = InkProfile::Column { blob.top, blob.bottom };
    }
    return ink;
}

// A glyph the recognizer put at `centre`, its box a pitch wide.
Glyph at(double centre, bool mark = false, bool wide = false)
{
    // The parameters run mark, wide but the initializer runs wide, mark. Both are bool, so
    // swapping them would still compile.
    return Glyph { centre, centre - kPitch / 2, centre + kPitch / 2, wide, mark };
}

Glyph digitAt(double centre)
{
    Glyph glyph = at(centre);
    glyph.digit = true;
    return glyph;
}

struct AlignmentCase
{
    const char *name;
    std::vector<Blob> blobs;
    std::vector<Glyph> glyphs;
    std::vector<double> centres;
};

void PrintTo(const AlignmentCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlyphsOnInk : public ::testing::TestWithParam<AlignmentCase>
{
};

// Positions come back one for each glyph and in the glyphs' order. The centres are compared
// exactly, without a tolerance.
TEST_P(GlyphsOnInk, MoveToTheInkTheyArePairedWith)
{
    const AlignmentCase &c = GetParam();
    std::vector<double> centres;
    for (const auto &position : GlyphAlignment::positionsOnInk(c.glyphs, inkOf(c.blobs), kPitch))
        centres.push_back(position.centre);
    EXPECT_EQ(centres, c.centres);
}

// Expected centres are often the middle of the ink taken: the comma on 30 to 33 goes to 31.5, and
// the quote's strokes from 10 to 16 give 13. The digit and letter cases differ only in the digit
// flag: as digits, the second glyph moves from 19.7 to the next blob's middle, 24.5, while as
// letters two glyphs share that blob and the comma takes 30 to 43, hence 36.5. Tests are named by
// index because GoogleTest allows no spaces in names.
INSTANTIATE_TEST_SUITE_P(Pairing, GlyphsOnInk,
    ::testing::Values(
        AlignmentCase { "glyphs slightly off their ink move onto it", { { 10, 18 }, { 20, 28 }, { 30, 38 } },
            { at(15), at(25), at(33) }, { 14, 24, 34 } },
        AlignmentCase { "a comma the recognizer put on the digit before it gets its own ink",
            // "31," : the recognizer's '1' and ',' both sit over the digit's ink.
            { { 10, 18 }, { 20, 28 }, { 30, 33, 12, 18 } }, { at(14), at(22), at(26, true) },
            { 14, 24, 31.5 } },
        AlignmentCase { "two digits on the ink of one take it and the next digit's",
            // "274," : the recognizer's '7' and '4' sit over the 7's ink and its ',' over the 4's and its
            // own; a digit's ink holds no two digits.
            { { 10, 19 }, { 20, 29 }, { 30, 39 }, { 41, 43, 12, 18 } },
            { digitAt(14.4), digitAt(19.7), digitAt(24), at(35.6, true) }, { 14.5, 24.5, 34.5, 42 } },
        AlignmentCase { "letters on the ink of one share it",
            { { 10, 19 }, { 20, 29 }, { 30, 39 }, { 41, 43, 12, 18 } },
            { at(14.4), at(19.7), at(24), at(35.6, true) }, { 14.5, 20, 24, 36.5 } },
        AlignmentCase { "touching letters share one blob, in their order", { { 10, 40 }, { 45, 53 } },
            { at(15), at(24), at(33), at(49) }, { 15, 24, 33, 49 } },
        AlignmentCase { "a quote of two strokes takes both",
            { { 10, 12, 2, 6 }, { 14, 16, 2, 6 }, { 20, 28 } }, { at(13), at(24) }, { 13, 24 } },
        AlignmentCase { "a full stop the recognizer lost is left to no glyph",
            { { 10, 18 }, { 20, 22, 13, 15 }, { 26, 34 } }, { at(14), at(30) }, { 14, 30 } },
        AlignmentCase { "a letter touching an underscore it lost keeps its place in the ink",
            // "S_S" read as "SS": the second S and the underscore are one blob.
            { { 10, 18 }, { 20, 38 } }, { at(14), at(33) }, { 14, 33 } },
        AlignmentCase { "an ideograph of separate strokes is one glyph",
            { { 10, 14 }, { 16, 20 }, { 22, 28 }, { 32, 50 } }, { at(19, false, true), at(41, false, true) },
            { 19, 41 } }),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

// With no blobs to pair with, a glyph keeps its centre and its box of one pitch: 25 - 5 = 20 to 25
// + 5 = 30.
TEST(GlyphsOnInk, KeepTheirPlacesAndBoxesWithoutInk)
{
    const std::vector<Glyph> glyphs { at(12), at(25) };
    const auto positions = GlyphAlignment::positionsOnInk(glyphs, inkOf({}), kPitch);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[1].centre, 25);
    EXPECT_EQ(positions[1].left, 20);
    EXPECT_EQ(positions[1].right, 30);
}

TEST(GlyphsOnInk, SharingABlobDivideItHalfWayBetweenThem)
{
    // The border falls at (14 + 26) / 2 = 20, and the outer edges move from the glyphs' own 9 and
    // 31 to the ends of the blob, 10 and 30.
    const auto positions = GlyphAlignment::positionsOnInk({ at(14), at(26) }, inkOf({ { 10, 30 } }), kPitch);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].left, 10);
    EXPECT_EQ(positions[0].right, 20);
    EXPECT_EQ(positions[1].left, 20);
    EXPECT_EQ(positions[1].right, 30);
}

} // namespace
