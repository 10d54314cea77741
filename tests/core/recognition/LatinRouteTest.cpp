// Which English readings stand and which regions go to the primary languages as well. A region read
// again costs a second reading; a region that should have been and was not loses a value's glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QStringList>

#include "recognition/engines/LatinRoute.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

constexpr double kGlyphWidth = 12;
constexpr double kLineHeight = 24;

// A line of one word per space-separated part of `text`, each glyph a cell of kGlyphWidth, every word
// read with `confidence`. A glyph written as "s<3>" gets a box 3 pixels wide; a word written as
// "word|40" is read with a confidence of 40.
Line lineOf(const QString &text, double confidence)
{
    Line line { QRectF(0, 0, 1000, kLineHeight), {} };
    double x = 0;
    for (QString part : text.split(u' ', Qt::SkipEmptyParts)) {
        Word word { {}, confidence };
        if (const qsizetype bar = part.lastIndexOf(u'|'); bar > 0) {
            word.confidence = part.mid(bar + 1).toDouble();
            part.truncate(bar);
        }
        for (qsizetype i = 0; i < part.size(); ++i) {
            double width = kGlyphWidth;
            if (i + 1 < part.size() && part[i + 1] == u'<') {
                const qsizetype end = part.indexOf(u'>', i);
                width = part.mid(i + 2, end - i - 2).toDouble();
                word.glyphs.push_back(Glyph { QString(part[i]), QRectF(x, 0, width, kLineHeight), {} });
                i = end;
            } else {
                word.glyphs.push_back(Glyph { QString(part[i]), QRectF(x, 0, width, kLineHeight), {} });
            }
            x += width;
        }
        x += kGlyphWidth;
        line.words.push_back(word);
    }
    return line;
}

struct RouteCase
{
    const char *name;
    QString text;
    double confidence;
    bool primary;
};

class EnglishReading : public testing::TestWithParam<RouteCase>
{
};

TEST_P(EnglishReading, StandsUnlessItAsksForThePrimaryLanguages)
{
    const RouteCase &c = GetParam();
    EXPECT_EQ(LatinRoute::needsPrimaryLanguages({ lineOf(c.text, c.confidence) }), c.primary)
        << c.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, EnglishReading,
    testing::Values(
        // Plain text, log lines and code stand.
        RouteCase { "Sentence", QStringLiteral("Customer called about a double charge"), 92, false },
        RouteCase { "LogLine",
            QStringLiteral("2024-06-04T09:14:00.737Z INFO payments path=/v1/orders status=200 took=72ms"), 88,
            false },
        RouteCase { "CamelCaseReadSurely", QStringLiteral("new WebClient(token)"), 90, false },
        RouteCase { "CapitalsWithoutDigits", QStringLiteral("ERROR INFO DEBUG"), 90, false },
        RouteCase { "DigitsAlone", QStringLiteral("+1 646 555 0131"), 92, false },
        RouteCase { "LowerCaseHexName", QStringLiteral("/static/app.4f9c2e.js"), 85, false },
        RouteCase { "ANarrowLetterInItsCell", QStringLiteral("Lindqvi<3>st"), 91, false },
        // Keys, codes and misplaced boxes go to the primary languages.
        RouteCase { "Key", QStringLiteral("KEY=sk_live_51IA8kikXdDtRCSF9KYbdSSqN"), 79, true },
        RouteCase { "KeyReadSurely", QStringLiteral("Bearer obr9xOdQpKsuYiB9NTzmnBUPlJHIWyg2"), 95, true },
        RouteCase { "IbanGroups", QStringLiteral("FR17 3894 4070 854F D0KC 9OGG 544"), 89, true },
        RouteCase { "ZeroReadAsALetter", QStringLiteral("Q31 INFO request served"), 90, true },
        RouteCase { "CaseTurnedInsideAnUnsureWord", QStringLiteral("Jonas LindqviSt,"), 73, true },
        RouteCase { "AWideLetterWithANarrowBox", QStringLiteral("Lindqvi<12>s<3>t"), 91, true },
        // Ideographs read as Latin: a glyph as wide as the line is high in an unsure word.
        RouteCase { "SquareGlyphsUnsure", QStringLiteral("F<11>R<14>A<22>B<22>"), 30, true },
        RouteCase {
            "UnsureWordsOfNarrowGlyphs", QStringLiteral("WEI,|1 HHS|0 110105199003078203|92"), 92, false },
        RouteCase { "UnsureWordsBesideSquareGlyphsInAnUnsureLine",
            QStringLiteral("W<20>EI,|1 H<21>HS|0 110105199003078203|92"), 92, true },
        // A code editor's line whose gutter number English glued to the next word: English is unsure of
        // both, and of nothing that is not a plain word.
        RouteCase {
            "GutterNumberBesideAnUnsureWord", QStringLiteral("18|24 CACHES|24 =|92 {|92"), 92, false },
        RouteCase { "GutterNumberBesideAnUnsureName",
            QStringLiteral("11|6 EMAIL_HOST_USER|6 =|91 \"shop\"|85"), 92, false },
        RouteCase { "GutterNumberBesideAnUnsureKey", QStringLiteral("1|0 services:|0"), 92, false },
        // But a number English is unsure of may have lost a space or a digit.
        RouteCase { "UnsureNumberInAnUnsureLine", QStringLiteral("+1312|17 555|40 0104|65"), 92, true },
        RouteCase { "UnsureNumberAloneInAnUnsureLine", QStringLiteral("440305199511230571|40"), 92, true },
        // Latin glyphs as wide as ideographs, and boxes that span a gap, are no sign of them.
        RouteCase { "AnUnsurePlainWordInAnUnsureLine", QStringLiteral("Window|6 Help|87"), 92, false },
        RouteCase {
            "AWideLatinLetterWithItsBoxInAnUnsureWord", QStringLiteral("W<22>indow|6 Help|87"), 92, false },
        RouteCase {
            "ABoxAcrossAGapInAnUnsureWord", QStringLiteral("phs6yf030u*<80>|49 fyhfdhtlw5|88"), 92, false }),
    [](const testing::TestParamInfo<RouteCase> &info) { return std::string(info.param.name); });

TEST(EnglishReading, NothingReadGoesToThePrimaryLanguages)
{
    EXPECT_TRUE(LatinRoute::needsPrimaryLanguages({}));
    EXPECT_TRUE(LatinRoute::needsPrimaryLanguages({ Line { QRectF(0, 0, 100, kLineHeight), {} } }));
}

TEST(EnglishReading, OneLineOfABlockThatAsksTakesTheWholeBlock)
{
    EXPECT_TRUE(LatinRoute::needsPrimaryLanguages({ lineOf(QStringLiteral("plain words here"), 92),
        lineOf(QStringLiteral("IBAN DE44 5001 0517"), 92) }));
}

struct KeyRowCase
{
    const char *name;
    QString text;
    LatinRoute::KeyBoundary boundary;
    bool bodyRow;
};

class KeyBlockReading : public testing::TestWithParam<KeyRowCase>
{
};

TEST_P(KeyBlockReading, TellsBoundariesAndBodyRows)
{
    const KeyRowCase &c = GetParam();
    const std::vector<Line> lines { lineOf(c.text, 90) };
    EXPECT_EQ(LatinRoute::keyBoundaryOf(lines), c.boundary) << c.text.toStdString();
    EXPECT_EQ(LatinRoute::mayBeKeyBodyRow(lines), c.bodyRow) << c.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyBlockReading,
    testing::Values(KeyRowCase { "Begin", QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"),
                        LatinRoute::KeyBoundary::begin, false },
        KeyRowCase {
            "End", QStringLiteral("-----END OPENSSH PRIVATE KEY-----"), LatinRoute::KeyBoundary::end, false },
        // A boundary read with a look-alike is left to the primary languages and the rows to them too.
        KeyRowCase { "BeginWithALookAlike", QStringLiteral("-----BE@IN RSA PRIVATE KEY-----"),
            LatinRoute::KeyBoundary::none, false },
        KeyRowCase {
            "PublicKey", QStringLiteral("-----BEGIN PUBLIC KEY-----"), LatinRoute::KeyBoundary::none, false },
        KeyRowCase { "BodyRow",
            QStringLiteral("MIIEowIBAAKCAQEArrGAN4QF8g1ukCxw/g/rFYArW9d6kb6jw0JKNBUOmebDUBZg"),
            LatinRoute::KeyBoundary::none, true },
        KeyRowCase { "BodyRowSplitAndMisread",
            QStringLiteral("5/gx7mv fYwRqVb71pkfjA1jgdbdoRcx/b1+m@pzaHpDEN/ fusS11FK5TGmGvJuY4"),
            LatinRoute::KeyBoundary::none, true },
        KeyRowCase {
            "ShortLastRow", QStringLiteral("IwsEgYxEEn2gGLaaC7fc=="), LatinRoute::KeyBoundary::none, false },
        KeyRowCase { "KeyValueLine",
            QStringLiteral("\"DATABASE_URL\": \"postgresql://payments:ZqZCkdNKK!9hsRa@pg-main\","),
            LatinRoute::KeyBoundary::none, false }),
    [](const testing::TestParamInfo<KeyRowCase> &info) { return std::string(info.param.name); });

struct BlockCase
{
    const char *name;
    QRect region;
    bool inside;
};

class KeyBlock : public testing::TestWithParam<BlockCase>
{
};

// A begin line at y 100 and an end line at y 400, both at x 50, 20 pixels high; another begin line
// at x 50 below them with no end line read; a key beside them at x 900.
TEST_P(KeyBlock, HoldsOnlyTheRowsBetweenItsBoundariesInTheirColumn)
{
    using LatinRoute::BoundaryLine;
    using LatinRoute::KeyBoundary;
    const std::vector<BoundaryLine> boundaries { { QRect(50, 100, 500, 20), KeyBoundary::begin },
        { QRect(50, 400, 500, 20), KeyBoundary::end }, { QRect(50, 600, 500, 20), KeyBoundary::begin },
        { QRect(900, 100, 500, 20), KeyBoundary::begin }, { QRect(900, 300, 500, 20), KeyBoundary::begin },
        { QRect(900, 500, 500, 20), KeyBoundary::end } };
    const BlockCase &c = GetParam();
    EXPECT_EQ(LatinRoute::insideKeyBlock(c.region, boundaries), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyBlock,
    testing::Values(BlockCase { "BodyRow", QRect(52, 130, 640, 20), true },
        BlockCase { "LastRowShorter", QRect(50, 370, 300, 20), true },
        BlockCase { "RowInAnotherColumn", QRect(600, 130, 640, 20), false },
        BlockCase { "RowBelowTheEnd", QRect(50, 450, 640, 20), false },
        BlockCase { "RowAboveTheBegin", QRect(50, 60, 640, 20), false },
        BlockCase { "RowUnderABeginWithNoEnd", QRect(50, 630, 640, 20), false },
        // A begin line whose end was not read, and another block's begin line under it.
        BlockCase { "RowUnderABeginWhoseEndWasNotRead", QRect(900, 130, 640, 20), false },
        BlockCase { "RowOfTheBlockUnderIt", QRect(900, 330, 640, 20), true }),
    [](const testing::TestParamInfo<BlockCase> &info) { return std::string(info.param.name); });

} // namespace
