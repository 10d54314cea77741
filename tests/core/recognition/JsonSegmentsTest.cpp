#include <gtest/gtest.h>

#include <deque>

#include "recognition/repairs/JsonSegments.h"

namespace {

using LineReading::Alternative;
using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

// The segments below encode {"role":"admin","iat":1727}, {"grp":"admin"} and {"alg":"HS256"}.

struct PiecesCase
{
    const char *name;
    std::vector<QString> read;
    bool complete;
    std::vector<QString> expected;
};

void PrintTo(const PiecesCase &c, std::ostream *os)
{
    *os << c.name;
}

class Pieces : public ::testing::TestWithParam<PiecesCase>
{
};

TEST_P(Pieces, DecodeToJsonText)
{
    const PiecesCase &c = GetParam();
    EXPECT_EQ(JsonSegments::repairedPieces(c.read, c.complete), c.expected);
}

INSTANTIATE_TEST_SUITE_P(JsonSegments, Pieces,
    ::testing::Values(
        // "in%" for `in"`: the quote that ends "admin" is lost, and the next one closes a string too early.
        PiecesCase { "stemForTheQuoteAfterAString", { "eyJyb2xlIjoiYWRtaW4lLCJpYXQiOjE3Mjd9" }, true,
            { "eyJyb2xlIjoiYWRtaW4iLCJpYXQiOjE3Mjd9" } },
        // The quanta go on across the break: the first piece leaves two characters of one.
        PiecesCase { "wrappedInTheMiddleOfAQuantum", { "eyJyb2xlIj", "oiYWRtaW4lLCJpYXQiOjE3Mjd9" }, true,
            { "eyJyb2xlIj", "oiYWRtaW4iLCJpYXQiOjE3Mjd9" } },
        PiecesCase { "wrappedOverThreeLines", { "eyJyb2xl", "IjoiYWRtaW4lLCJ", "pYXQi0jE3Mj", "d9" }, true,
            { "eyJyb2xl", "IjoiYWRtaW4iLCJ", "pYXQiOjE3Mj", "d9" } },
        // A capital Z makes "5\x927" of "727", no text at all; a small l makes "79w", no number.
        PiecesCase { "capitalZInANumber", { "eyJuIjoxNZI3MDY5ODMxfQ" }, true, { "eyJuIjoxNzI3MDY5ODMxfQ" } },
        PiecesCase { "smallLInANumber", { "eyJuIjoxNzl3MDY5ODMxfQ" }, true, { "eyJuIjoxNzI3MDY5ODMxfQ" } },
        // "1s" for "1}" in the short last quantum.
        PiecesCase { "roundForTheZeroOfTheLastQuantum", { "eyJncnAiOiJhZG1pbiIsImlhdCI6MXO" }, true,
            { "eyJncnAiOiJhZG1pbiIsImlhdCI6MX0" } },
        // "dmi", "dii" and "db)" are all text inside a string: the small i is nearest to a one.
        PiecesCase { "smallIIsNearestToAOne", { "eyJncnAiOiJhZGipbiJ9" }, true, { "eyJncnAiOiJhZG1pbiJ9" } },
        // `"admin")d"}` closes its string too early. "admioR)d" and "admin)id" are text, each with the
        // nearest look-alike of one glyph: nothing tells which.
        PiecesCase { "twoEquallyNearReadingsLeaveTheQuantumAlone", { "eyJzdWIiOiJhZG1pbiIpZCJ9" }, true,
            { "eyJzdWIiOiJhZG1pbiIpZCJ9" } },
        // {"iss":"write-ops","x":"admin-Zoe"} with "writg\x9dops": a small z would make "writ\xcf\x9dops",
        // a character beyond ASCII, which a look-alike never makes; the capital S makes "write-ops".
        PiecesCase { "lookAlikeNeverMakesACharacterBeyondAscii",
            { "eyJpc3MiOiJ3cml0Z51vcHMiLCJ4IjoiYWRtaW4tWm9lIn0" }, true,
            { "eyJpc3MiOiJ3cml0ZS1vcHMiLCJ4IjoiYWRtaW4tWm9lIn0" } },
        // "adminR}" leaves the string open: the whole text of a segment ended by its full stop, but
        // only the beginning of one that goes on.
        PiecesCase {
            "completeSegmentClosesItsText", { "eyJncnAiOiJhZG1pblJ9" }, true, { "eyJncnAiOiJhZG1pbiJ9" } },
        PiecesCase { "incompleteSegmentMayStopInsideAString", { "eyJncnAiOiJhZG1pblJ9" }, false,
            { "eyJncnAiOiJhZG1pblJ9" } },
        // "HS9u6" for "HS256" is text as well: a reading that decodes is never second-guessed.
        PiecesCase {
            "readingThatDecodesStays", { "eyJhbGciOiJIUzl1NiJ9" }, true, { "eyJhbGciOiJIUzl1NiJ9" } },
        PiecesCase { "stemForTheSmallIOfTheColonQuantum", { "eyJncnAiOlJhZG1pbiJ9" }, true,
            { "eyJncnAiOiJhZG1pbiJ9" } },
        PiecesCase { "lowercaseOForTheColon", { "eyJncnAioiJhZG1pbiJ9" }, true, { "eyJncnAiOiJhZG1pbiJ9" } },
        // An inserted glyph breaks every quantum after it: the misread well before it is still chosen,
        // nothing after it is touched.
        PiecesCase { "insertedGlyphStopsTheChoice",
            { "eyJyb2xlIjoiYWRtaW4lLCJuYW1lIjoiQWRhIExvdmVsYWNlIiwxiaWFOIjoxNzI3fQ" }, true,
            { "eyJyb2xlIjoiYWRtaW4iLCJuYW1lIjoiQWRhIExvdmVsYWNlIiwxiaWFOIjoxNzI3fQ" } }));

// A page of lines in a monospaced font, ten pixels a character, twenty high; a space splits words.
class Page
{
public:
    Line &add(const QString &text, double left, double top)
    {
        Line line;
        line.words.push_back(Word { {}, 90 });
        std::vector<QString> separators;
        qsizetype column = 0;
        std::size_t glyphs = 0;
        bool space = false;
        for (QChar c : text) {
            if (c == u' ') {
                space = true;
                ++column;
                continue;
            }
            if (glyphs > 0) {
                if (space)
                    line.words.push_back(Word { {}, 90 });
                separators.push_back(space ? QStringLiteral(" ") : QString());
            }
            space = false;
            line.words.back().glyphs.push_back(
                Glyph { QString(c), QRectF(left + 10.0 * double(column), top, 9, 20), {} });
            ++glyphs;
            ++column;
        }
        line.box = QRectF(left, top, 10.0 * double(column), 20);
        m_lines.push_back(std::move(line));
        m_separators.push_back(std::move(separators));
        return m_lines.back();
    }

    void repair()
    {
        std::vector<JsonSegments::PageLine> lines;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            lines.push_back(JsonSegments::PageLine { &m_lines[i], &m_separators[i] });
        JsonSegments::repair(lines);
    }

    QString text(std::size_t line) const { return m_lines[line].plainText(); }

    Line &line(std::size_t index) { return m_lines[index]; }

private:
    std::deque<Line> m_lines;
    std::deque<std::vector<QString>> m_separators;
};

TEST(JsonSegments, WrappedTokenGoesOnAtTheLineBelowInTheSameColumn)
{
    Page page;
    page.add(QStringLiteral("auth eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIj"), 0, 0);
    // Beside it, in another pane: the same characters, but not where the token goes on.
    page.add(QStringLiteral("oiYWRtaW4lLCJpYXQiOjE3Mjd9"), 400, 24);
    page.add(QStringLiteral("oiYWRtaW4lLCJpYXQiOjE3Mjd9.Il0Ol1Ol"), 0, 24);
    page.repair();
    EXPECT_EQ(page.text(0), QStringLiteral("auth eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIj"));
    EXPECT_EQ(page.text(1), QStringLiteral("oiYWRtaW4lLCJpYXQiOjE3Mjd9"));
    // The signature after the full stop is random bytes: its look-alikes stay as read.
    EXPECT_EQ(page.text(2), QStringLiteral("oiYWRtaW4iLCJpYXQiOjE3Mjd9.Il0Ol1Ol"));
}

TEST(JsonSegments, LineFarBelowDoesNotContinueAToken)
{
    Page page;
    page.add(QStringLiteral("auth eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIj"), 0, 0);
    page.add(QStringLiteral("oiYWRtaW4lLCJpYXQiOjE3Mjd9"), 0, 80);
    page.repair();
    EXPECT_EQ(page.text(1), QStringLiteral("oiYWRtaW4lLCJpYXQiOjE3Mjd9"));
}

TEST(JsonSegments, OnlyRunsBeginningWithTheEncodedBraceAndQuote)
{
    Page page;
    // The same characters without their "eyJ", and a token split by a space.
    page.add(QStringLiteral("key b2xlIjoiYWRtaW4lLCJpYXQiOjE3Mjd9"), 0, 0);
    page.add(QStringLiteral("eyJyb2xl IjoiYWRtaW4lLCJpYXQiOjE3Mjd9"), 0, 40);
    page.repair();
    EXPECT_EQ(page.text(0), QStringLiteral("key b2xlIjoiYWRtaW4lLCJpYXQiOjE3Mjd9"));
    EXPECT_EQ(page.text(1), QStringLiteral("eyJyb2xl IjoiYWRtaW4lLCJpYXQiOjE3Mjd9"));
}

TEST(JsonSegments, PayloadRepairedAndSignatureLeftAlone)
{
    Page page;
    page.add(QStringLiteral("eyJhbGciOiJIUzl1NiJ9.eyJyb2xlIjoiYWRtaW4lLCJpYXQiOjE3Mjd9.Il0O5S2zB8"), 0, 0);
    page.repair();
    EXPECT_EQ(
        page.text(0), QStringLiteral("eyJhbGciOiJIUzl1NiJ9.eyJyb2xlIjoiYWRtaW4iLCJpYXQiOjE3Mjd9.Il0O5S2zB8"));
}

// Where several readings of a quantum decode, the recognizer's own alternatives for its glyphs decide.
struct OfferedCase
{
    const char *name;
    std::vector<QString> forSmallI; // offered for the glyph read "i" in "biIp"
    std::vector<QString> forCapitalI; // offered for the glyph read "I"
    QString expected;
};

void PrintTo(const OfferedCase &c, std::ostream *os)
{
    *os << c.name;
}

class Offered : public ::testing::TestWithParam<OfferedCase>
{
};

TEST_P(Offered, DecideBetweenReadingsThatDecode)
{
    const OfferedCase &c = GetParam();
    Page page;
    Line &line = page.add(QStringLiteral("eyJzdWIiOiJhZG1pbiIpZCJ9"), 0, 0);
    Glyph &smallI = line.words.front().glyphs[17];
    Glyph &capitalI = line.words.front().glyphs[18];
    ASSERT_EQ(smallI.text + capitalI.text, QStringLiteral("iI"));
    // A choice the recognizer offered that is no look-alike does not count.
    smallI.alternatives.push_back(Alternative { QStringLiteral("j"), 0.1 });
    for (const QString &offered : c.forSmallI)
        smallI.alternatives.push_back(Alternative { offered, 0.2 });
    for (const QString &offered : c.forCapitalI)
        capitalI.alternatives.push_back(Alternative { offered, 0.2 });
    page.repair();
    EXPECT_EQ(page.text(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(JsonSegments, Offered,
    ::testing::Values(OfferedCase { "none", {}, {}, QStringLiteral("eyJzdWIiOiJhZG1pbiIpZCJ9") },
        OfferedCase {
            "oneForTheSmallI", { QStringLiteral("1") }, {}, QStringLiteral("eyJzdWIiOiJhZG1pb1IpZCJ9") },
        OfferedCase {
            "smallLForTheCapitalI", {}, { QStringLiteral("l") }, QStringLiteral("eyJzdWIiOiJhZG1pbilpZCJ9") },
        OfferedCase { "both", { QStringLiteral("1") }, { QStringLiteral("l") },
            QStringLiteral("eyJzdWIiOiJhZG1pbiIpZCJ9") },
        // Offered, but farther than its nearest look-alike: offered counts first.
        OfferedCase {
            "smallLForTheSmallI", { QStringLiteral("l") }, {}, QStringLiteral("eyJzdWIiOiJhZG1pblIpZCJ9") }));

} // namespace
