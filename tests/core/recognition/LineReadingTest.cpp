/*
 * Checks how a recognized line of text is corrected against the ink that is really on the screen.
 * The helpers build a Line of words and glyph boxes together with an InkProfile of the columns
 * that hold ink, and the tests make the two disagree in controlled ways: lost marks, false word
 * breaks, shifted, stretched or repeated boxes. Most reading checks go through bestReading(),
 * which asks for separators first and hands them to readings(). Others call the pitch, placement,
 * fitting and punctuation steps directly, some of which change the line in place.
 */
#include <gtest/gtest.h>

#include "recognition/repairs/GlyphPlacement.h"
#include "recognition/LineObservations.h"
#include "recognition/repairs/LinePunctuation.h"
#include "recognition/LineReading.h"
#include "recognition/repairs/LineSeparators.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;
using TextLineFinder::InkProfile;

// Rows count downwards, so ink at row 17 lies below the baseline at 15 while letters reach from
// row 2 to row 15.
constexpr int kPitch = 10;
constexpr int kLineHeight = 20;
constexpr int kBaseline = 15;
// readings() normalises character boxes by this size, so x is divided by 1000 and y by 100.
const QSize kImage(1000, 100);

// A monospaced screen, one cell of kPitch pixels per character of `screen`: a letter is a glyph's ink,
// '_' an underscore, '.' a full stop, ',' a comma, ' ' a blank cell. `reading` says which glyphs the
// recognizer reported in which cells (' ' = none), `breaks` where it started a new word ('|').
struct Screen
{
    Line line;
    // Starts at x = 0 with one entry per pixel column; a default Column means no ink there.
    InkProfile ink;
};

// The three strings are parallel: `reading` and `breaks` are indexed by the cell of `screen`, so
// they must be at least as long as it.
Screen monospaced(const QString &screen, const QString &reading, const QString &breaks)
{
    Screen result;
    result.line.box = QRectF(0, 0, kPitch * screen.size(), kLineHeight);
    result.ink
        = InkProfile { 0, kLineHeight, std::vector<InkProfile::Column>(std::size_t(kPitch * screen.size())) };
    for (qsizetype cell = 0; cell < screen.size(); ++cell) {
        const int x = int(cell) * kPitch;
        const QChar mark = screen[cell];
        // `from` and `to` are columns within the cell, with `to` excluded; `top` and `bottom` are
        // rows of the line.
        const auto paint = [&](int from, int to, int top, int bottom) {
            for (int c = x + from; c < x + to; ++c)
                result.ink.columns[std::size_t(c)] = InkProfile::Column { top, bottom };
        };
        // The marks differ only in where their ink lies. An underscore fills the whole width of
        // its cell below the baseline, a full stop is two columns wide and ends on the baseline,
        // and a comma starts at the same row 13 but hangs down to 18.
        if (mark == u'_')
            paint(0, kPitch, 17, 17);
        else if (mark == u'.')
            paint(4, 6, 13, kBaseline);
        else if (mark == u',')
            paint(4, 6, 13, 18);
        else if (mark != u' ')
            paint(2, 8, 2, kBaseline);

        // The ink is painted before this check, so a mark the recognizer lost still shows in the
        // profile although no glyph stands for it. A break marked on such a cell has no effect.
        if (reading[cell] == u' ')
            continue;
        // The first reported glyph opens a word whatever `breaks` says, because back() below needs
        // one.
        if (result.line.words.empty() || breaks[cell] == u'|')
            result.line.words.push_back(Word { {}, 90 });
        // The box is a little wider than a letter's ink: in cell 3 it spans 31 to 39 and the ink
        // covers columns 32-37.
        result.line.words.back().glyphs.push_back(
            Glyph { QString(reading[cell]), QRectF(x + 1, 0, kPitch - 2, kLineHeight), {} });
    }
    return result;
}

// A cost limit of 0 leaves out the dearer alternatives, so the result shows the effect of the
// separators alone. An empty result becomes a null string, which fails the comparison instead of
// reading past the end.
QString bestReading(const Screen &screen)
{
    const auto separators = LineReading::separators(screen.line, screen.ink);
    const auto readings = LineReading::readings(screen.line, separators, kImage, 0);
    return readings.empty() ? QString() : readings.front().string;
}

struct GridCase
{
    const char *name;
    const char16_t *screen;
    const char16_t *reading;
    const char16_t *breaks;
    const char16_t *expected;
};

// GoogleTest finds this overload by argument type and shows the case's name in its messages rather
// than the raw bytes of the struct.
void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

class MonospacedSeparators : public ::testing::TestWithParam<GridCase>
{
};

// The recognizer's word breaks are only a hint here; what decides is whether the cells between two
// glyphs hold ink, and which kind. For "AWS SECRET KEY" the ink in cells 3 and 10 runs along row
// 17, so both breaks turn into underscores.
TEST_P(MonospacedSeparators, FollowTheCharacterGrid)
{
    const GridCase &c = GetParam();
    const Screen screen = monospaced(
        QString::fromUtf16(c.screen), QString::fromUtf16(c.reading), QString::fromUtf16(c.breaks));
    EXPECT_EQ(bestReading(screen), QString::fromUtf16(c.expected));
}

// In commaLostBeforeASpace cell 3 has ink in rows 13-18 and cell 4 has none, which gives a comma
// and then a space. In the last case cell 5 holds the ink of an unreported letter: no character is
// made up for it, and the recognizer's break before "f" stays as one space.
INSTANTIATE_TEST_SUITE_P(Spacing, MonospacedSeparators,
    ::testing::Values(GridCase { "wordBreakBetweenNeighboursIsNoSpace", u"sk-proj4f9a", u"sk-proj4f9a",
                          u"       |   ", u"sk-proj4f9a" },
        GridCase { "emptyCellIsASpace", u"key = value", u"key = value", u"    | |    ", u"key = value" },
        GridCase { "severalEmptyCellsAreOneSpace", u"a=1   # note", u"a=1   # note", u"      | |   ",
            u"a=1 # note" },
        GridCase { "underscoreReadAsASpace", u"AWS_SECRET_KEY", u"AWS SECRET KEY", u"    |      |   ",
            u"AWS_SECRET_KEY" },
        GridCase { "underscoreLostInsideAWord", u"ghp_abcd", u"ghp abcd", u"        ", u"ghp_abcd" },
        GridCase {
            "fullStopLostInsideAWord", u"example.com", u"example com", u"           ", u"example.com" },
        GridCase { "commaLostBeforeASpace", u"f(a, b)", u"f(a  b)", u"     | ", u"f(a, b)" },
        GridCase { "spaceTheRecognizerMissedInsideAWord", u"abc, def = 1", u"abc, def = 1", u"         | |",
            u"abc, def = 1" },
        GridCase {
            "unknownInkKeepsTheRecognizersBreak", u"abcd efgh", u"abcd  fgh", u"      |  ", u"abcd fgh" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MonospacedGlyphs, AreLaidOnTheGridCellsThatHoldInkWhereverTheirBoxesLean)
{
    // The recognizer put the full stop's box over the "y" before it and broke the word after it.
    Screen screen = monospaced(QStringLiteral("server_key.value=1"), QStringLiteral("server_key.value=1"),
        QStringLiteral("           |      "));
    // The break stands at cell 11, so the first word ends with the full stop of cell 10.
    auto &stop = screen.line.words[0].glyphs.back();
    ASSERT_EQ(stop.text, ".");
    // Moves the box from 101-109 to 92-100, into the cell of the "y", while the ink stays in cell
    // 10.
    stop.box.translate(-kPitch + 1, 0);
    EXPECT_EQ(bestReading(screen), "server_key.value=1");
}

TEST(MonospacedGlyphs, KeepToTheGridWhenTheRecognizerStretchesOneOverTheWordsAfterIt)
{
    // The recognizer broke a random key into words where it has no space, and stretched the last glyph
    // of the first word to the end of the line.
    Screen screen = monospaced(QStringLiteral("Aua7C4lKMlO8cnxxe"), QStringLiteral("Aua7C4lKMlO8cnxxe"),
        QStringLiteral("      |  |       "));
    // The first break is at cell 6, so this is the glyph of cell 5. The assertion guards against a
    // change of the strings that would stretch a different glyph.
    auto &four = screen.line.words[0].glyphs.back();
    ASSERT_EQ(four.text, "4");
    // The box now runs from 51 to 170 and covers the cells of the two words that follow. Its
    // centre is far off the grid, so the pitch has to come from the other glyphs and the ink.
    four.box.setRight(screen.line.box.right());
    EXPECT_NEAR(LineReading::monospacedPitch(screen.line, screen.ink), kPitch, 0.5);
    EXPECT_EQ(bestReading(screen), "Aua7C4lKMlO8cnxxe");
}

TEST(MonospacedGlyphs, KeepToTheGridWhereTheRecognizerStretchesOneGlyphOverTheCellsOfTheNextWord)
{
    // The recognizer broke a quoted key in two, stretched the last glyph of the first part over the
    // first glyphs of the second and squeezed those into the cell after them: the one gap between words
    // inside the key lies beside a glyph on several cells of ink, and tells nothing of the grid.
    Screen screen = monospaced(QStringLiteral("auth: \"Aua7C4lKMlO8cnxxeQ3rT9bWz2\","),
        QStringLiteral("auth: \"Aua7C4lKMlO8cnxxeQ3rT9bWz2\","),
        QStringLiteral("      |      |                     "));
    // Word 0 is "auth:" and word 1 starts with the quote in cell 6, which puts this glyph in cell
    // 12.
    auto &four = screen.line.words[1].glyphs.back();
    ASSERT_EQ(four.text, "4");
    // The right edge goes from 129 to 179, across cells 13-17, whose glyphs are the first five of
    // the next word.
    four.box.setRight(four.box.right() + 5 * kPitch);
    for (int i = 0; i < 5; ++i) {
        QRectF &box = screen.line.words[2].glyphs[std::size_t(i)].box;
        // The five glyphs all get the same half-pixel box at 179, so the distances between their
        // centres are 0 and give no hint of the pitch.
        box = QRectF(four.box.right(), box.top(), 0.5, box.height());
    }
    EXPECT_NEAR(LineReading::monospacedPitch(screen.line, screen.ink), kPitch, 0.5);
}

// Glyphs at explicit places, for text that is not on a grid.
Line proportional(
    const std::vector<std::pair<QString, std::pair<double, double>>> &glyphs, const std::vector<int> &wordOf)
{
    // `wordOf` gives the word of the glyph at the same index. It has to start at 0 and rise by at
    // most 1 from glyph to glyph, since a step adds a single word and a glyph always goes into the
    // last one.
    Line line;
    line.box = QRectF(0, 0, 400, kLineHeight);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (line.words.size() <= std::size_t(wordOf[i]))
            line.words.push_back(Word { {}, 90 });
        const auto &[text, span] = glyphs[i];
        line.words.back().glyphs.push_back(
            Glyph { text, QRectF(span.first, 0, span.second - span.first, kLineHeight), {} });
    }
    return line;
}

// Fills the columns from the truncated left edge up to, but not including, the truncated right
// edge, so a box 5-17 gives columns 5-16. Boxes must lie within 0 and `width`, as the columns are
// indexed without a check.
InkProfile inkUnder(const Line &line, int width = 400)
{
    InkProfile ink { 0, kLineHeight, std::vector<InkProfile::Column>(std::size_t(width)) };
    for (const Word &word : line.words) {
        for (const Glyph &glyph : word.glyphs) {
            for (int x = int(glyph.box.left()); x < int(glyph.box.right()); ++x)
                ink.columns[std::size_t(x)] = InkProfile::Column { 2, kBaseline };
        }
    }
    return ink;
}

TEST(ProportionalSeparators, AWordGapIsASpaceOnlyWhenItsBlankRunIsWideEnough)
{
    // Irregular advances (i is narrow, m and w wide): no character grid.
    const auto makeLine = [](double gapEnd) {
        // Only the place of "x" and "y" changes with `gapEnd`; the blank run after "l" reaches
        // from 41 to `gapEnd`.
        return proportional(
            { { "i", { 0, 3 } }, { "m", { 5, 17 } }, { "w", { 19, 31 } }, { "i", { 33, 36 } },
                { "l", { 38, 41 } }, { "x", { gapEnd, gapEnd + 8 } }, { "y", { gapEnd + 10, gapEnd + 18 } } },
            { 0, 0, 0, 0, 0, 1, 1 });
    };
    // Advances between centres: median about 8.5; 0.36 of it is about 3.1 px.
    const Line tight = makeLine(43);
    // The blank run is 6 px wide here and 2 px in the tight line, on either side of the threshold,
    // although the recognizer breaks the word at the same place in both.
    const Line spaced = makeLine(47);
    EXPECT_EQ(bestReading(Screen { tight, inkUnder(tight) }), "imwilxy");
    EXPECT_EQ(bestReading(Screen { spaced, inkUnder(spaced) }), "imwil xy");
}

TEST(ProportionalSeparators, TabularDigitsWithNarrowSpacesAreNotAGrid)
{
    // Digits 8 px apart, spaces adding only 4 px: the digits look monospaced, the gaps do not fit the grid.
    std::vector<std::pair<QString, std::pair<double, double>>> glyphs;
    std::vector<int> words;
    double x = 0;
    for (int group = 0; group < 4; ++group) {
        // Inside a group the centres are exactly 8 px apart, which taken alone would pass for a
        // grid.
        for (int digit = 0; digit < 4; ++digit) {
            glyphs.push_back({ QString::number(digit + 1), { x + 1, x + 7 } });
            words.push_back(group);
            x += 8;
        }
        // The next group starts 36 px after the last one, that is 4.5 cells of 8 px. Half a cell
        // cannot lie on the grid, so the spaces have to be found by the width of the blank.
        x += 4;
    }
    const Line line = proportional(glyphs, words);
    EXPECT_EQ(bestReading(Screen { line, inkUnder(line) }), "1234 1234 1234 1234");
}

TEST(MonospacedPitch, IsTheGridCellOnAMonospacedLineAndNothingOnOthers)
{
    const Screen grid = monospaced(QStringLiteral("server_key = value1"),
        QStringLiteral("server_key = value1"), QStringLiteral("           |       "));
    // Called without its namespace: the lookup goes through the types of the arguments.
    EXPECT_NEAR(monospacedPitch(grid.line, grid.ink), kPitch, 0.5);

    // The centres are 9.5, 14, 9.5, 5 and 7.5 px apart, so no single cell width fits them.
    const Line irregular = proportional({ { "i", { 0, 3 } }, { "m", { 5, 17 } }, { "w", { 19, 31 } },
                                            { "i", { 33, 36 } }, { "l", { 38, 41 } }, { "x", { 43, 51 } } },
        { 0, 0, 0, 0, 0, 0 });
    // A pitch of 0 is the answer for a line without a grid, so callers must test for it before
    // dividing by the pitch.
    EXPECT_EQ(monospacedPitch(irregular, inkUnder(irregular)), 0);
}

TEST(PlaceOnInk, GivesTheSeparatorsAndPitchOfTheReadGlyphsThenFitsThem)
{
    // The full stop in cell 10 has ink but no glyph, so the separators hold more than plain spaces
    // and the comparison below means something.
    Screen screen = monospaced(QStringLiteral("server_key. = value1"), QStringLiteral("server_key  = value1"),
        QStringLiteral("            |       "));
    // Separators and pitch must be taken before placeOnInk, which moves the boxes of this same
    // line.
    const std::vector<QString> separatorsBefore = separators(screen.line, screen.ink);
    const double pitchBefore = monospacedPitch(screen.line, screen.ink);
    // The expected boxes come from a copy, so the line given to placeOnInk is still as the
    // recognizer left it.
    Line fitted = screen.line;
    fitGlyphsToInk(fitted, screen.ink);

    const LineReading::Layout layout = placeOnInk(screen.line, screen.ink);
    EXPECT_EQ(layout.separators, separatorsBefore);
    // Compared exactly, without a tolerance, because both values must come from the same
    // calculation on the same boxes.
    EXPECT_EQ(layout.pitch, pitchBefore);
    // The loop indexes both lines with the positions of `fitted`, so a differing number of words
    // has to stop the test first.
    ASSERT_EQ(screen.line.words.size(), fitted.words.size());
    for (std::size_t w = 0; w < fitted.words.size(); ++w) {
        for (std::size_t g = 0; g < fitted.words[w].glyphs.size(); ++g)
            EXPECT_EQ(screen.line.words[w].glyphs[g].box, fitted.words[w].glyphs[g].box) << w << " " << g;
    }
}

// One glyph the recognizer may have reported twice: the ink of "8", a glyph and "1" at columns 0-6,
// 9-15 and 18-23, the glyph's ink split by a blank column at 12 where `splitInk`, and two symbols read
// over the middle glyph's place.
struct RepeatCase
{
    const char *name;
    const char *first; // the symbols and their boxes
    // Left and right edge in pixels, as proportional() takes them; the right edge is excluded from
    // the ink.
    std::pair<double, double> firstBox;
    const char *second;
    std::pair<double, double> secondBox;
    // Takes the ink away in column 12, leaving two pieces at 9-11 and 13-15.
    bool splitInk;
    const char *expected;
};

void PrintTo(const RepeatCase &c, std::ostream *os)
{
    *os << c.name;
}

class RepeatedSymbols : public ::testing::TestWithParam<RepeatCase>
{
};

// Two glyphs become one only if they show the same symbol, one box lies within the other, and the
// ink below is a single piece. Every case that keeps both glyphs breaks one of these conditions.
TEST_P(RepeatedSymbols, AreOneGlyphWhereTheyNestOverOnePieceOfInk)
{
    const RepeatCase &c = GetParam();
    Line line = proportional(
        { { "8", { 0, 7 } }, { c.first, c.firstBox }, { c.second, c.secondBox }, { "1", { 18, 24 } } },
        { 0, 0, 0, 0 });
    // The ink is painted by hand, not with inkUnder(), because it must stay the same whatever
    // boxes the case gives to the two middle glyphs.
    InkProfile ink { 0, kLineHeight, std::vector<InkProfile::Column>(400) };
    for (const auto &[from, to] : { std::pair { 0, 7 }, std::pair { 9, 16 }, std::pair { 18, 24 } }) {
        for (int x = from; x < to; ++x)
            ink.columns[std::size_t(x)] = InkProfile::Column { 2, kBaseline };
    }
    if (c.splitInk)
        ink.columns[12] = InkProfile::Column {};
    // The returned layout is not needed; the test looks at the glyphs left in the line.
    LineReading::placeOnInk(line, ink);
    EXPECT_EQ(line.plainText(), QString::fromLatin1(c.expected));
}

// For example, 11-13 lies within 9-16 and both read "6", so "8661" shrinks to "861". Boxes 9-12
// and 13-16 stand side by side and stay two glyphs. In the last case the boxes nest, but column 12
// is blank, so "1" and "1" may be two real strokes.
INSTANTIATE_TEST_SUITE_P(PlaceOnInk, RepeatedSymbols,
    ::testing::Values(
        RepeatCase { "narrowBoxInsideTheWideOne", "6", { 11, 13 }, "6", { 9, 16 }, false, "861" },
        RepeatCase { "wideBoxFirst", "6", { 9, 16 }, "6", { 10, 15 }, false, "861" },
        RepeatCase { "boxesSideBySide", "6", { 9, 12 }, "6", { 13, 16 }, false, "8661" },
        RepeatCase { "differentSymbols", "6", { 11, 13 }, "5", { 9, 16 }, false, "8651" },
        RepeatCase { "inkWithABlankColumnInside", "1", { 13, 16 }, "1", { 9, 16 }, true, "8111" }),
    [](const auto &info) { return std::string(info.param.name); });

// The recognizer squeezed the boxes of the glyphs after "8" to one point (it does so on long tokens):
// the letters read alike there have no ink of their own to share, and both stay.
TEST(RepeatedSymbolsSqueezed, StayWhereNoInkIsLeftForThem)
{
    // Both "A" boxes are identical and so nest in each other, and only the missing ink below them
    // keeps them apart: they lie at 8-8.5, while columns 7-9 are blank.
    Line line = proportional(
        { { "8", { 0, 7 } }, { "A", { 8, 8.5 } }, { "A", { 8, 8.5 } }, { "1", { 8, 8.5 } } }, { 0, 0, 0, 0 });
    InkProfile ink { 0, kLineHeight, std::vector<InkProfile::Column>(400) };
    // The ink of the last three glyphs is one run from 10 to 39, so it has no blank columns that
    // would show where one ends.
    for (const auto &[from, to] : { std::pair { 0, 7 }, std::pair { 10, 40 } }) {
        for (int x = from; x < to; ++x)
            ink.columns[std::size_t(x)] = InkProfile::Column { 2, kBaseline };
    }
    LineReading::placeOnInk(line, ink);
    EXPECT_EQ(line.plainText(), QStringLiteral("8AA1"));
}

TEST(ProportionalSeparators, AFullStopTheRecognizerLostInsideAWordIsRestored)
{
    Line line = proportional(
        { { "a", { 0, 7 } }, { "b", { 9, 16 } }, { "c", { 24, 31 } }, { "d", { 33, 40 } } }, { 0, 0, 0, 0 });
    // The profile is made from the four letters first; the stop is added afterwards as ink without
    // a glyph.
    InkProfile ink = inkUnder(line);
    // The stop sits at columns 19-20 in the blank between "b", ending at 16, and "c", starting at
    // 24. There is no word break, so the separator has to be found inside a word.
    for (int x = 19; x < 21; ++x)
        ink.columns[std::size_t(x)] = InkProfile::Column { 13, kBaseline };
    EXPECT_EQ(bestReading(Screen { line, ink }), "ab.cd");
}

TEST(Readings, SpacesBetweenChineseCharactersAreDropped)
{
    const Line line
        = proportional({ { QString::fromUtf16(u"联"), { 0, 14 } }, { QString::fromUtf16(u"系"), { 20, 34 } },
                           { "1", { 44, 50 } }, { "3", { 52, 58 } } },
            { 0, 1, 2, 2 });
    // Separators are passed by hand, one for each pair of neighbouring glyphs in reading order,
    // across word borders: three for four glyphs. The first space stands between two Chinese
    // characters and goes; the second, before a digit, stays.
    const auto readings = LineReading::readings(line, { " ", " ", "" }, kImage, 0);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].string, QString::fromUtf16(u"联系 13"));
}

TEST(Readings, AlternativesCloseToTheBestFormFurtherReadingsCheapestFirst)
{
    Line line = proportional({ { "O", { 0, 8 } }, { "K", { 10, 18 } } }, { 0, 0 });
    // The number beside each alternative is its extra cost over the symbol that was read, which
    // itself costs nothing.
    line.words[0].glyphs[0].alternatives = { { "0", 1.5 }, { QString::fromUtf16(u"口"), 30 } };
    line.words[0].glyphs[1].alternatives = { { "k", 0.5 }, { "X", 4 } };

    // "OK" costs 0, "Ok" 0.5 and "0K" 1.5, while "X" at 4 and the third form of the "O" at 30 lie
    // beyond the limit of 2. The expected order follows the cost, not the position of the changed
    // glyph.
    const auto close = LineReading::readings(line, { "" }, kImage, 2.0);
    std::vector<QString> strings;
    for (const auto &reading : close)
        strings.push_back(reading.string);
    EXPECT_EQ(strings, (std::vector<QString> { "OK", "Ok", "0K" }));

    // Five is the best form and its four alternatives taken one at a time; free combinations of
    // both glyphs would make 3 * 3 = 9.
    EXPECT_EQ(LineReading::readings(line, { "" }, kImage, 100).size(), 5u);
    // The last argument caps the number of readings, and the best one counts towards it.
    EXPECT_EQ(LineReading::readings(line, { "" }, kImage, 100, 2).size(), 2u);
}

TEST(Readings, EveryCharacterHasANormalisedBottomLeftBox)
{
    const Line line = proportional({ { "a", { 100, 110 } }, { "b", { 200, 210 } } }, { 0, 1 });
    // at() throws if there is no reading, so the test fails cleanly. The element is copied because
    // the vector is gone at the end of the statement.
    const auto reading = LineReading::readings(line, { " " }, kImage, 0).at(0);
    ASSERT_EQ(reading.string, "a b");
    // The separator gets a box of its own, so the boxes match the characters of the string one to
    // one.
    ASSERT_EQ(reading.characterBoxes.size(), 3u);
    EXPECT_EQ(reading.characterBoxes[0].range, (TextRange { 0, 1 }));
    EXPECT_DOUBLE_EQ(reading.characterBoxes[0].boundingBox.x(), 0.1);
    EXPECT_DOUBLE_EQ(reading.characterBoxes[0].boundingBox.y(), 0.8); // 1 - 20 / 100
    EXPECT_DOUBLE_EQ(reading.characterBoxes[0].boundingBox.height(), 0.2);
    // The space spans the gap between the two glyphs.
    EXPECT_DOUBLE_EQ(reading.characterBoxes[1].boundingBox.x(), 0.11);
    // The gap runs from 110 to 200, and 90 / 1000 = 0.09.
    EXPECT_DOUBLE_EQ(reading.characterBoxes[1].boundingBox.width(), 0.09);
    EXPECT_DOUBLE_EQ(reading.characterBoxes[2].boundingBox.x(), 0.2);
}

TEST(GlyphBoxes, HoldTheirOwnInkWithAMarginToSpare)
{
    // Ink of three glyphs at columns 10-15, 20-25 and 32-37; the recognizer's boxes are shifted right.
    Line line = proportional({ { "a", { 12, 17 } }, { "b", { 22, 27 } }, { "c", { 34, 39 } } }, { 0, 0, 0 });
    // The line starts at x = 8, so the profile does too, and image column x is entry x - 8.
    line.box = QRectF(8, 0, 40, kLineHeight);
    InkProfile ink { 8, kLineHeight, std::vector<InkProfile::Column>(40) };
    for (int start : { 10, 20, 32 }) {
        for (int x = start; x < start + 6; ++x)
            ink.columns[std::size_t(x - 8)] = InkProfile::Column { 2, kBaseline };
    }
    LineReading::fitGlyphsToInk(line, ink);
    std::vector<std::pair<double, double>> spans;
    for (const Glyph &glyph : line.words[0].glyphs)
        spans.emplace_back(glyph.box.left(), glyph.box.right());
    // The edges come from the ink and not from the old boxes, with 2 px added on both sides: ink
    // 10-15 ends at 16 and gives 8 to 18. The blank between the first two glyphs is 4 px wide,
    // just enough for both margins, so they meet at 18.
    EXPECT_EQ(spans, (std::vector<std::pair<double, double>> { { 8, 18 }, { 18, 28 }, { 30, 40 } }));
}

TEST(GlyphBoxes, NeverReachPastTheMiddleOfTheGapToTheirNeighbour)
{
    // Glyphs one blank column apart: the margins meet in the middle.
    Line line = proportional({ { "a", { 10, 16 } }, { "b", { 17, 23 } } }, { 0, 0 });
    line.box = QRectF(8, 0, 20, kLineHeight);
    InkProfile ink { 8, kLineHeight, std::vector<InkProfile::Column>(20) };
    // Column 16 is the only blank one. Full margins would end the first box at 18 and begin the
    // second at 15.
    for (int x : { 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22 })
        ink.columns[std::size_t(x - 8)] = InkProfile::Column { 2, kBaseline };
    LineReading::fitGlyphsToInk(line, ink);
    // The blank reaches from 16 to 17, so both edges stop at 16.5 and the boxes touch without
    // overlapping.
    EXPECT_DOUBLE_EQ(line.words[0].glyphs[0].box.right(), 16.5);
    EXPECT_DOUBLE_EQ(line.words[0].glyphs[1].box.left(), 16.5);
}

struct NeighbourCase
{
    const char *name;
    const char *left;
    const char *right;
    double cut; // where the right glyph's box begins
};

void PrintTo(const NeighbourCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlyphBoxesBesidePunctuation : public ::testing::TestWithParam<NeighbourCase>
{
};

// Ink at columns 10-15 and 19-24, three blank columns between them (16-18); margins are 2 pixels.
TEST_P(GlyphBoxesBesidePunctuation, GiveTheMarginToTheValueSide)
{
    const NeighbourCase &c = GetParam();
    Line line = proportional({ { c.left, { 10, 16 } }, { c.right, { 19, 25 } } }, { 0, 0 });
    line.box = QRectF(8, 0, 20, kLineHeight);
    InkProfile ink { 8, kLineHeight, std::vector<InkProfile::Column>(20) };
    for (int start : { 10, 19 }) {
        for (int x = start; x < start + 6; ++x)
            ink.columns[std::size_t(x - 8)] = InkProfile::Column { 2, kBaseline };
    }
    LineReading::fitGlyphsToInk(line, ink);
    // Two margins of 2 px do not fit into the blank from 16 to 19. Between equals the cut is the
    // middle, 17.5; a value followed by a mark keeps its full margin, 16 + 2 = 18; a value after
    // an opening quote keeps 19 - 2 = 17.
    EXPECT_DOUBLE_EQ(line.words[0].glyphs[1].box.left(), c.cut);
    // The left box may end before the cut, but it must not reach into the right one.
    EXPECT_LE(line.words[0].glyphs[0].box.right(), c.cut);
}

// These names contain spaces and apostrophes, which GoogleTest does not allow in test names, so
// the tests are numbered instead and PrintTo shows the text.
INSTANTIATE_TEST_SUITE_P(Cuts, GlyphBoxesBesidePunctuation,
    ::testing::Values(NeighbourCase { "between letters in the middle of the gap", "a", "b", 17.5 },
        NeighbourCase { "before a closing quote after the value's margin", "a", "\"", 18 },
        NeighbourCase { "before a comma after the value's margin", "7", ",", 18 },
        NeighbourCase { "after an opening quote the value's margin", "\"", "a", 17 },
        NeighbourCase { "between two marks in the middle", ")", ",", 17.5 }),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

// The same mark with the same blank of 3 px before it is cut differently by its place in the word,
// so the word borders passed to proportional() matter here.
TEST(GlyphBoxesBesidePunctuation, AFullStopEndsAValueOnlyAtTheEndOfAWord)
{
    // "a.b c." with ink at 10-15, 19-20, 24-29 and 40-45, 49-50: three blank columns before each stop.
    Line line = proportional({ { "a", { 10, 16 } }, { ".", { 19, 21 } }, { "b", { 24, 30 } },
                                 { "c", { 40, 46 } }, { ".", { 49, 51 } } },
        { 0, 0, 0, 1, 1 });
    line.box = QRectF(8, 0, 50, kLineHeight);
    InkProfile ink { 8, kLineHeight, std::vector<InkProfile::Column>(50) };
    for (const auto &[first, end] :
        { std::pair { 10, 16 }, { 19, 21 }, { 24, 30 }, { 40, 46 }, { 49, 51 } }) {
        for (int x = first; x < end; ++x)
            ink.columns[std::size_t(x - 8)] = InkProfile::Column { 2, kBaseline };
    }
    LineReading::fitGlyphsToInk(line, ink);
    // The blank reaches from 16 to 19, and a stop with a letter after it is treated as part of the
    // value.
    EXPECT_DOUBLE_EQ(line.words[0].glyphs[1].box.left(), 17.5); // inside a host name: the middle
    // c's ink ends at 46, and 46 + 2 = 48; the middle would be 47.5.
    EXPECT_DOUBLE_EQ(line.words[1].glyphs[1].box.left(), 48); // the sentence's stop: after c's margin
}

struct PunctuationCase
{
    const char *name;
    // Decides the spacing of the boxes, the only difference between the two kinds of line, since
    // no ink is involved.
    bool monospacedLine;
    const char16_t *before;
    const char16_t *after;
};

void PrintTo(const PunctuationCase &c, std::ostream *os)
{
    *os << c.name;
}

class Punctuation : public ::testing::TestWithParam<PunctuationCase>
{
};

TEST_P(Punctuation, IsWrittenAsItStandsOnTheScreen)
{
    const PunctuationCase &c = GetParam();
    const QString before = QString::fromUtf16(c.before);
    Line line;
    // Everything goes into one word, so a blank in `before` becomes a glyph of its own and not a
    // word break.
    line.words.push_back(Word { {}, 90 });
    double x = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Irregular steps break the grid when the line is not meant to be monospaced.
        const double advance = c.monospacedLine ? 10 : 6 + 5 * (i % 3);
        // The steps are 10 px throughout, or 6, 11 and 16 in turn. Boxes end 2 px before the next
        // one starts, so they never overlap.
        line.words.back().glyphs.push_back(
            Glyph { QString(before[i]), QRectF(x, 0, advance - 2, kLineHeight), {} });
        x += advance;
    }
    // Rewrites the glyphs in place, judging a symbol by its neighbours and by the spacing of the
    // line.
    LineReading::normalizePunctuation(line);
    EXPECT_EQ(line.plainText(), QString::fromUtf16(c.after));
}

// The cases come in pairs that change and keep the same symbols. 十 before a digit becomes "+" and
// 一 between "a" and "1" becomes "-", but both stay in 第十一号. Curly quotes become straight on the
// evenly spaced line and stay on the uneven one.
INSTANTIATE_TEST_SUITE_P(Reading, Punctuation,
    ::testing::Values(PunctuationCase { "fullWidthCommaBetweenLatin", false, u"a，b（c）", u"a,b(c)" },
        PunctuationCase { "fullWidthBesideChinese", false, u"电话：123，好", u"电话：123，好" },
        PunctuationCase { "plusSignReadAsTen", false, u"十44 20", u"+44 20" },
        PunctuationCase { "hyphenReadAsOne", false, u"a一1", u"a-1" },
        PunctuationCase { "tenAndOneAmongChinese", false, u"第十一号", u"第十一号" },
        PunctuationCase { "curlyQuotesInCode", true, u"key=“abcdef”", u"key=\"abcdef\"" },
        PunctuationCase { "curlyQuotesInProse", false, u"x=“abc”", u"x=“abc”" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
