#include <cmath>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "detection/DetectionEngine.h"

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

using namespace DetectionEngine;
using namespace Qt::StringLiterals;

// The expected rectangles below are worked out by hand from the column and glyph arithmetic.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    constexpr double tolerance = 1e-9;
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

std::vector<double> evenGlyphs(double start, double step, int count)
{
    std::vector<double> xs;
    for (int i = 0; i < count; ++i)
        xs.push_back(start + step * i);
    return xs;
}

const QString tenLetters = "abcdefghij";
const QRectF wideLine(100, 50, 200, 20); // 20 px per column for tenLetters

struct ColumnCase
{
    const char *name;
    QString text;
    TextRange range;
    QRectF lineRect;
    QRectF expected;
};

void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << c.name;
}

class ColumnEstimate : public testing::TestWithParam<ColumnCase>
{
};

TEST_P(ColumnEstimate, PlacesTheRangeByCharacterColumns)
{
    const ColumnCase &c = GetParam();
    expectRect(columnInterpolatedRect(c.range, c.text, c.lineRect), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, ColumnEstimate, testing::Values(
    // Both ends inside the line: 2.4 px inset at each end, 1 px left pad, 1.5 px right pad.
    ColumnCase{"MiddleOfLine", tenLetters, {2, 5}, wideLine, {140.44, 50, 61.06, 20}},
    ColumnCase{"StartOfLineHasNoLeadInset", tenLetters, {0, 3}, wideLine, {99, 50, 61.78, 20}},
    ColumnCase{"WholeLineClippedOnePixelOutside", tenLetters, {0, 10}, wideLine, {99, 50, 202, 20}},
    // Colon mode: ideographs and the full-width colon count 1.68 columns, no lead inset, 4 px left pad.
    ColumnCase{"ColonModeAfterCjkLabel", u"密码：abc123"_s, {3, 9}, {0, 0, 220.8, 30}, {96.8, 0, 125, 30}},
    ColumnCase{"ColonModeWithAsciiColon", u"密码:abc123"_s, {3, 9}, {0, 0, 207.2, 30}, {83.2, 0, 125, 30}},
    ColumnCase{"CjkLabelWithoutColon", u"密码 abc123"_s, {3, 9}, {0, 0, 223.6, 30}, {102.6, 0, 122, 30}},
    ColumnCase{"WideMatchNeverColonMode", u"姓名：张三"_s, {3, 5}, {0, 0, 100, 10}, {59.98, 0, 41.02, 10}},
    ColumnCase{"UsableWidthAtLeastOnePixel", tenLetters, {2, 5}, {10, 0, 1, 100}, {10.23, 0, 0.315, 100}}
), [](const testing::TestParamInfo<ColumnCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(ColumnEstimate, EmptyRangeGivesTheLineUnchanged)
{
    const QRectF lineRect(3, 4, 50, 10);
    EXPECT_TRUE(exactlyEqual(columnInterpolatedRect({ 2, 2 }, tenLetters, lineRect), lineRect));
    EXPECT_TRUE(exactlyEqual(columnInterpolatedRect({ 0, 0 }, "", lineRect), lineRect));
}

TEST(ColumnEstimate, NonFiniteLineGivesTheLineBack)
{
    // The clipped estimate can only be empty when the line box is not finite; masking the whole
    // line is then the safe answer.
    const QRectF lineRect(0, 0, std::numeric_limits<double>::quiet_NaN(), 10);
    const QRectF result = columnInterpolatedRect({ 2, 5 }, tenLetters, lineRect);
    EXPECT_EQ(result.x(), 0);
    EXPECT_TRUE(std::isnan(result.width()));
}

struct GlyphCase
{
    const char *name;
    QString text;
    TextRange range;
    QRectF lineRect;
    std::vector<double> utf16MinX;
    QRectF expected;
};

void PrintTo(const GlyphCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlyphRefinement : public testing::TestWithParam<GlyphCase>
{
};

TEST_P(GlyphRefinement, UsesGlyphPositionsWhereBelievable)
{
    const GlyphCase &c = GetParam();
    expectRect(interpolatedRect(c.range, c.text, c.lineRect, c.utf16MinX), c.expected);
}

std::vector<double> withValue(std::vector<double> xs, size_t index, double value)
{
    xs[index] = value;
    return xs;
}

const std::vector<double> tenGlyphs = evenGlyphs(100, 20, 10);
// 40 letters of 4 px, a space of 8 px, 16 digits of 12 px.
std::vector<double> proportionalGlyphs()
{
    std::vector<double> xs = evenGlyphs(0, 4, 40);
    xs.push_back(160);
    const auto digits = evenGlyphs(168, 12, 16);
    xs.insert(xs.end(), digits.begin(), digits.end());
    return xs;
}
const std::vector<double> narrowGlyphs = { 100, 102, 104, 106, 107, 110, 112, 114, 116, 118 };

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, GlyphRefinement, testing::Values(
    // Column estimate (140.44, 50, 61.06, 20); the glyphs say 140..200.
    GlyphCase{"GlyphsReplaceEstimate", tenLetters, {2, 5}, wideLine, tenGlyphs, {140, 50, 60, 20}},
    // The last glyph's end is the line's right edge.
    GlyphCase{"RangeToLineEndEndsAtLineEdge", tenLetters, {7, 10}, wideLine, tenGlyphs, {239.72, 50, 60.28, 20}},
    // 27 px of glyphs against 0.45 x 61.06 = 27.477 px of estimate: not believed.
    GlyphCase{"SqueezedGlyphsNotBelieved", tenLetters, {2, 5}, wideLine, withValue(tenGlyphs, 5, 167),
              {140.44, 50, 61.06, 20}},
    // 28 px is believed, but the range keeps at least 0.85 of the estimated width.
    GlyphCase{"BelievedGlyphsKeepMostOfTheEstimate", tenLetters, {2, 5}, wideLine, withValue(tenGlyphs, 5, 168),
              {140, 50, 51.901, 20}},
    // Glyph positions paired with ink are trusted to the left of the estimate: the mask starts at the
    // value's first glyph, and its right edge stays where the estimate put it (here the next glyph).
    GlyphCase{"GlyphFarLeftMovesTheStartThere", tenLetters, {2, 5}, wideLine, withValue(tenGlyphs, 2, 100),
              {100, 50, 100, 20}},
    // Forty narrow letters, a space and sixteen wide digits: the column estimate puts the digits 91 px
    // right of where their glyphs stand; the mask covers them from their first pixel.
    GlyphCase{"ValueFarAlongAProportionalLineStartsAtItsFirstGlyph", QString(40, 'l') + " 4029675362777714",
              {41, 57}, {0, 0, 360, 24}, proportionalGlyphs(), {168, 0, 192, 24}},
    GlyphCase{"LeftEdgeAtMostOnePixelOutsideLine", tenLetters, {0, 3}, wideLine, withValue(tenGlyphs, 0, 95),
              {99, 50, 61, 20}},
    // Ideographs after the range: the end may pass the estimate (maxX 101.5) by 4 px only.
    GlyphCase{"CjkAfterRangeLimitsRightEdge", u"abcde中文"_s, {0, 5}, {0, 0, 182.4, 20},
              {0, 20, 40, 60, 80, 150, 170}, {-1, 0, 106.5, 20}},
    // Ideographs 12 px wide (the estimate takes them for two columns of 6.63 px) around a value whose
    // glyphs stand 10 px apart: the space after it stands where the next glyph would, and ends it.
    GlyphCase{"CjkAfterRangeAtItsPitchEndsAtTheNextGlyph", u"中文中文 abcde 中文"_s, {5, 10}, {0, 0, 126, 20},
              {0, 12, 24, 36, 48, 50, 60, 70, 80, 90, 100, 102, 114}, {50, 0, 50, 20}},
    // Estimate (104.32, 50, 4.02, 20): glyphs 104..107.417 leave no more than 4 px.
    GlyphCase{"NarrowResultFallsBackToEstimate", tenLetters, {2, 4}, {100, 50, 20, 20}, narrowGlyphs,
              {104.32, 50, 4.02, 20}},
    GlyphCase{"ExactlyFourPixelsFallsBackToEstimate", tenLetters, {2, 4}, {100, 50, 20, 20},
              withValue(narrowGlyphs, 4, 108), {104.32, 50, 4.02, 20}},
    GlyphCase{"JustWideEnoughResultIsKept", tenLetters, {2, 4}, {100, 50, 20, 20}, withValue(narrowGlyphs, 4, 108.5),
              {104, 50, 4.5, 20}},
    // Glyph positions are indexed by UTF-16 unit: "b" is unit 3, after the two units of the emoji.
    GlyphCase{"PositionsIndexedByUtf16Unit", u"a😀bc"_s, {3, 5}, {0, 0, 100, 20}, {0, 20, 20, 60, 80},
              {59.96, 0, 40.04, 20}}
), [](const testing::TestParamInfo<GlyphCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(GlyphRefinement, UnusableGlyphPositionsGiveTheColumnEstimate)
{
    const QRectF estimate = columnInterpolatedRect({ 2, 5 }, tenLetters, wideLine);
    EXPECT_TRUE(exactlyEqual(interpolatedRect({ 2, 5 }, tenLetters, wideLine, std::nullopt), estimate));
    EXPECT_TRUE(
        exactlyEqual(interpolatedRect({ 2, 5 }, tenLetters, wideLine, evenGlyphs(100, 20, 9)), estimate));
    EXPECT_TRUE(exactlyEqual(interpolatedRect({ 2, 2 }, tenLetters, wideLine, tenGlyphs), wideLine));

    // A range that splits a character does not convert.
    const QString emoji = u"a😀b"_s;
    EXPECT_TRUE(exactlyEqual(interpolatedRect({ 1, 2 }, emoji, wideLine, evenGlyphs(100, 20, 4)),
        columnInterpolatedRect({ 1, 2 }, emoji, wideLine)));
}

TEST(ValueRange, TakesTheValueAfterTheFirstSeparator)
{
    const std::vector<std::pair<QString, std::optional<TextRange>>> cases = {
        { "", std::nullopt },
        { "no separator here", std::nullopt },
        { u"密码：secret"_s, std::nullopt }, // the full-width colon is no separator
        { "token=", std::nullopt },
        { "token=  \t", std::nullopt },
        { "password: \"a b\" tail", TextRange { 11, 14 } },
        { "empty=\"\"", std::nullopt },
        { "key='abc", TextRange { 4, 8 } }, // unclosed: from the quote to the end
        { "key=\"abc'", TextRange { 4, 9 } }, // a different quote does not close it
        { "user: alice smith", TextRange { 6, 11 } },
        { "time: 12:30 pm", TextRange { 6, 11 } },
        { "url=http://x", TextRange { 4, 12 } },
        { "=value", TextRange { 1, 6 } },
        { "k:\tv", TextRange { 3, 4 } },
        { u"k=😀v w"_s, TextRange { 2, 5 } },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(valueRange(text), expected) << text.toStdString();
}

class ClickTargetTest : public testing::Test
{
protected:
    const OCRTextLine m_labelled { "user: alice", QRectF(10, 10, 100, 20), std::nullopt };
    const OCRTextLine m_overlapping { "other line", QRectF(50, 15, 100, 20), std::nullopt };
};

TEST_F(ClickTargetTest, FirstListedLineWins)
{
    const auto target = clickTarget({ 60, 20 }, { m_labelled, m_overlapping });
    ASSERT_TRUE(target);
    EXPECT_EQ(target->line, m_labelled);
    EXPECT_EQ(target->range, (TextRange { 6, 11 }));
    EXPECT_EQ(target->text, "alice");
    EXPECT_FALSE(target->useFullLineRect);

    EXPECT_EQ(clickTarget({ 60, 20 }, { m_overlapping, m_labelled })->line, m_overlapping);
}

TEST_F(ClickTargetTest, HitAreaGrowsTwoPixelsSidewaysAndFourVertically)
{
    const std::vector<OCRTextLine> lines = { m_labelled };
    const std::vector<std::pair<QPointF, bool>> cases = {
        { { 20, 7 }, true }, // 3 px above
        { { 20, 5 }, false }, // 5 px above
        { { 20, 6 }, true }, // top edge of the hit area
        { { 20, 34 }, false }, // bottom edge
        { { 20, 33.9 }, true },
        { { 8, 20 }, true }, // left edge
        { { 7.9, 20 }, false },
        { { 112, 20 }, false }, // right edge
        { { 111.9, 20 }, true },
    };
    for (const auto &[point, hit] : cases)
        EXPECT_EQ(clickTarget(point, lines).has_value(), hit) << point.x() << ", " << point.y();
}

TEST_F(ClickTargetTest, EmptyLineStopsTheSearch)
{
    const OCRTextLine empty { "", QRectF(10, 10, 100, 20), std::nullopt };
    EXPECT_FALSE(clickTarget({ 20, 20 }, { empty, m_labelled }));
    EXPECT_FALSE(clickTarget({ 20, 20 }, {}));
}

TEST_F(ClickTargetTest, LineWithoutValueGivesWholeLine)
{
    const OCRTextLine plain { "hello world", QRectF(0, 0, 100, 20), std::nullopt };
    const auto target = clickTarget({ 5, 5 }, { plain });
    ASSERT_TRUE(target);
    EXPECT_EQ(target->range, (TextRange { 0, 11 }));
    EXPECT_EQ(target->text, "hello world");
    EXPECT_TRUE(target->useFullLineRect);
}

} // namespace
