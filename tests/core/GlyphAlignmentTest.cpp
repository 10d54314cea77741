/*
 * Checks how glyph centres reported by a text recognizer are moved onto the ink found in a line.
 * Each test paints ink ranges into a synthetic profile with inkAt, passes it with the glyphs and a
 * shared pitch to centresOnInk, and compares the returned centres in glyph order. The
 * parameterised cases vary how glyphs and blobs pair up; the last test has no ink at all.
 */
#include <gtest/gtest.h>

#include <utility>

#include "GlyphAlignment.h"

namespace {

using GlyphAlignment::Glyph;
using TextLineFinder::InkProfile;

constexpr double kPitch = 10;

// A line whose ink covers the given column ranges [first, end).
InkProfile inkAt(const std::vector<std::pair<int, int>> &blobs)
{
    // The profile has 200 columns, so blob ranges must lie within 0 to 200; the loop indexes
    // without checking.
    InkProfile ink { 0, 20, std::vector<InkProfile::Column>(200) };
    for (const auto &[first, end] : blobs) {
        for (int x = first; x < end; ++x)
            ink.columns[std::size_t(x)] = InkProfile::Column { 2, 15 };
    }
    return ink;
}

struct AlignmentCase
{
    const char *name;
    std::vector<std::pair<int, int>> blobs;
    std::vector<Glyph> glyphs;
    // Compared as exact doubles, which works because the values are whole or half numbers: ink
    // [30, 33) gives (30 + 33) / 2 = 31.5, and the quote strokes [10, 12) and [14, 16) give (10 +
    // 16) / 2 = 13.
    std::vector<double> expected;
};

void PrintTo(const AlignmentCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlyphsOnInk : public ::testing::TestWithParam<AlignmentCase>
{
};

TEST_P(GlyphsOnInk, MoveToTheInkTheyArePairedWith)
{
    const AlignmentCase &c = GetParam();
    EXPECT_EQ(GlyphAlignment::centresOnInk(c.glyphs, inkAt(c.blobs), kPitch), c.expected);
}

// GoogleTest rejects spaces in test names, so the index names the cases, case0 to case5.
INSTANTIATE_TEST_SUITE_P(Pairing, GlyphsOnInk,
    ::testing::Values(
        AlignmentCase { "glyphs slightly off their ink move onto it", { { 10, 18 }, { 20, 28 }, { 30, 38 } },
            { { 15, false }, { 25, false }, { 33, false } }, { 14, 24, 34 } },
        AlignmentCase { "a comma the recognizer put on the digit before it gets its own ink",
            // "31," : the recognizer's '1' and ',' both sit over the digit's ink.
            { { 10, 18 }, { 20, 28 }, { 30, 33 } }, { { 14, false }, { 22, false }, { 26, false } },
            { 14, 24, 31.5 } },
        AlignmentCase { "touching letters share one blob, in their order", { { 10, 40 }, { 45, 53 } },
            { { 15, false }, { 24, false }, { 33, false }, { 49, false } }, { 15, 24, 33, 49 } },
        AlignmentCase { "a quote of two strokes takes both", { { 10, 12 }, { 14, 16 }, { 20, 28 } },
            { { 13, false }, { 24, false } }, { 13, 24 } },
        AlignmentCase { "a mark the recognizer lost is left to no glyph",
            { { 10, 18 }, { 20, 22 }, { 26, 34 } }, { { 14, false }, { 30, false } }, { 14, 30 } },
        AlignmentCase { "an ideograph of separate strokes is one glyph",
            { { 10, 14 }, { 16, 20 }, { 22, 28 }, { 32, 50 } }, { { 19, true }, { 41, true } }, { 19, 41 } }),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

TEST(GlyphsOnInk, WithoutInkKeepTheirPlaces)
{
    const std::vector<Glyph> glyphs { { 12, false }, { 25, false } };
    EXPECT_EQ(GlyphAlignment::centresOnInk(glyphs, inkAt({}), kPitch), (std::vector<double> { 12, 25 }));
}

} // namespace
