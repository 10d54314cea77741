#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "recognition/repairs/GlyphShapes.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

constexpr int kTop = 20;
constexpr int kBaseline = 39; // last row of a glyph standing on the line
constexpr int kCell = 16;
constexpr int kXTop = 27; // first row of a small letter
constexpr int kDescender = kBaseline + 3; // last row of a small letter hanging below the line

// A line of dark glyphs on a white page, one cell of kCell pixels each, drawn from `shapes`: 'O' a ring,
// '0' a ring with a dot in its middle, '@' a ring with a dot and a round bottom two rows below the
// baseline, 'H' a plain letter, 'L' a capital L, 'l' a stroke with a serif left at its top and a tail
// right at its foot, '1' a stroke with a flag left at its top and a foot both ways, 'K' and 'k' a stroke
// with arms reaching the top and reaching the x-height, 'n' a letter up to the x-height, 'v' and 'V' a
// cup up to the x-height and up to the top, '~' a small v whose foot runs on into the next cell, 'y' a
// cup from the x-height whose right arm hangs below the baseline, 'Y' two arms from the top on a stem
// standing on the baseline, 'p' and 'P' a stem with a bowl, from the x-height hanging below the baseline
// and from the top standing on it, 'g' a ring from the x-height with a tail below the baseline, 'f' a
// stem from the top with a hook, 'W' two stems from the top and one from the x-height on a foot that runs
// on into the next cell, 'j' a dot above a stroke from the x-height with a serif left at its top and a
// hook left at its foot below the baseline, 'i' the same standing on the baseline, ']' a stroke from the
// top to below the baseline with arms left at both ends, '5' a flat top with an upright stroke down
// from its left end to a bowl, '$' a '5' whose tail reaches a column further left, 'S' a '5' with its
// top left corner rounded off, 's' a '5' from the x-height, 'q' a small f (a stroke with a hook right along
// its top and a crossbar both ways below it), 'F' and 'T' the capitals, 't' a stroke from below the top with
// a crossbar both ways, 'I' a stroke with bars both ways at top and foot, 'r' a stroke from the x-height with
// a serif left and an arm right at its top and a foot both ways, '%' an at sign drawn as a small a inside a
// ring that rises above the x-height, round at its top, and runs down its right side to a round foot three
// rows below the baseline, open at its left, '6' a ring from the x-height with a slanting stroke from the
// top running into it, 'é' a ring with a bar from the x-height under an accent that stands apart above
// it. `reading` is what the recognizer reported for each cell.
struct Page
{
    QImage image;
    Line line;
};

Page page(const QString &shapes, const QString &reading)
{
    Page result { QImage(kCell * int(shapes.size()) + 40, 80, QImage::Format_Grayscale8), {} };
    result.image.fill(255);
    QPainter painter(&result.image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    result.line.box = QRectF(20, kTop - 2, kCell * shapes.size(), kBaseline - kTop + 6);
    result.line.words.push_back(Word { {}, 90 });
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const int left = 20 + int(i) * kCell + 3;
        const int bottom = shapes[i] == u'@' ? kBaseline + 2 : kBaseline;
        const QRect glyph(left, kTop, 10, bottom - kTop + 1);
        const int stem = glyph.left() + 4;
        if (shapes[i] == u'L') {
            painter.drawRect(glyph.left(), glyph.top(), 2, glyph.height());
            painter.drawRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2);
        } else if (shapes[i] == u'l' || shapes[i] == u'1') {
            painter.drawRect(stem, glyph.top(), 2, glyph.height());
            painter.drawRect(glyph.left(), glyph.top() + (shapes[i] == u'1' ? 3 : 0), 4, 2);
            painter.drawRect(shapes[i] == u'1' ? glyph.left() : stem, glyph.bottom() - 1,
                shapes[i] == u'1' ? glyph.width() : 6, 2);
        } else if (shapes[i] == u'K' || shapes[i] == u'k') {
            painter.drawRect(glyph.left(), glyph.top(), 2, glyph.height());
            painter.drawRect(glyph.left() + 2, glyph.center().y(), 4, 2);
            painter.drawRect(glyph.right() - 3, shapes[i] == u'K' ? glyph.top() : kXTop, 4, 3);
            painter.drawRect(glyph.right() - 3, glyph.bottom() - 2, 4, 3);
        } else if (shapes[i] == u'n') {
            painter.drawRect(glyph.left(), kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.right() - 1, kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.left(), kXTop, glyph.width(), 2);
        } else if (shapes[i] == u'v' || shapes[i] == u'V') {
            const int top = shapes[i] == u'v' ? kXTop : kTop;
            painter.drawRect(glyph.left(), top, 2, kBaseline - top + 1);
            painter.drawRect(glyph.right() - 1, top, 2, kBaseline - top + 1);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width(), 2);
        } else if (shapes[i] == u'~') {
            painter.drawRect(glyph.left(), kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.right() - 1, kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width() + 8, 2);
        } else if (shapes[i] == u'W') {
            painter.drawRect(glyph.left(), kTop, 2, kBaseline - kTop + 1);
            painter.drawRect(glyph.right() - 1, kTop, 2, kBaseline - kTop + 1);
            painter.drawRect(glyph.center().x(), kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width() + 8, 2);
        } else if (shapes[i] == u'j' || shapes[i] == u'i') {
            const int foot = shapes[i] == u'j' ? kDescender : kBaseline;
            painter.drawRect(stem, kXTop - 4, 2, 2);
            painter.drawRect(stem, kXTop, 2, foot - kXTop + 1);
            painter.drawRect(stem - 3, kXTop, 3, 2);
            painter.drawRect(stem - 3, foot - 1, 3, 2);
        } else if (shapes[i] == u']') {
            painter.drawRect(stem, kTop, 2, kDescender - kTop + 1);
            painter.drawRect(stem - 3, kTop, 3, 2);
            painter.drawRect(stem - 3, kDescender - 1, 3, 2);
        } else if (shapes[i] == u'5' || shapes[i] == u'$' || shapes[i] == u'S' || shapes[i] == u's') {
            const int top = shapes[i] == u's' ? kXTop : kTop;
            const int middle = (top + kBaseline) / 2;
            const int round = shapes[i] == u'S' ? 2 : 0;
            painter.drawRect(glyph.left() + round, top, glyph.width() - round, 2);
            painter.drawRect(glyph.left(), top + round, 2, middle - top - round + 1);
            painter.drawRect(glyph.left(), middle, glyph.width(), 2);
            painter.drawRect(glyph.right() - 1, middle, 2, kBaseline - middle + 1);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width(), 2);
            if (shapes[i] == u'$')
                painter.drawRect(glyph.left() - 1, kBaseline - 3, 1, 3);
        } else if (shapes[i] == u'q') {
            painter.drawRect(stem, kTop, 2, kBaseline - kTop + 1);
            painter.drawRect(stem, kTop, 5, 2);
            painter.drawRect(glyph.left(), kXTop, glyph.width(), 2);
        } else if (shapes[i] == u'F') {
            painter.drawRect(glyph.left(), kTop, 2, kBaseline - kTop + 1);
            painter.drawRect(glyph.left(), kTop, glyph.width(), 2);
            painter.drawRect(glyph.left(), glyph.center().y(), glyph.width() - 2, 2);
        } else if (shapes[i] == u'T') {
            painter.drawRect(glyph.left(), kTop, glyph.width(), 2);
            painter.drawRect(stem, kTop, 2, kBaseline - kTop + 1);
        } else if (shapes[i] == u't') {
            painter.drawRect(stem, kTop + 3, 2, kBaseline - kTop - 2);
            painter.drawRect(glyph.left() + 1, kXTop, glyph.width() - 2, 2);
        } else if (shapes[i] == u'I' || shapes[i] == u'r') {
            const int top = shapes[i] == u'r' ? kXTop : kTop;
            painter.drawRect(stem, top, 2, kBaseline - top + 1);
            painter.drawRect(glyph.left(), top, 4, 2);
            painter.drawRect(stem, top, shapes[i] == u'r' ? 5 : 6, 2);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width(), 2);
        } else if (shapes[i] == u'f') {
            painter.drawRect(glyph.left(), kTop, 2, kBaseline - kTop + 1);
            painter.drawRect(glyph.left(), kTop, 5, 2);
        } else if (shapes[i] == u'y') {
            painter.drawRect(glyph.left(), kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.right() - 1, kXTop, 2, kDescender - kXTop + 1);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width(), 2);
        } else if (shapes[i] == u'Y') {
            painter.drawRect(glyph.left(), kTop, 2, 7);
            painter.drawRect(glyph.right() - 1, kTop, 2, 7);
            painter.drawRect(glyph.left(), kTop + 5, glyph.width(), 2);
            painter.drawRect(glyph.center().x() - 1, kTop + 5, 2, kBaseline - kTop - 4);
        } else if (shapes[i] == u'p' || shapes[i] == u'P') {
            const int top = shapes[i] == u'p' ? kXTop : kTop;
            painter.drawRect(glyph.left(), top, 2, (shapes[i] == u'p' ? kDescender : kBaseline) - top + 1);
            painter.drawRect(glyph.left(), top, glyph.width(), 2);
            painter.drawRect(glyph.right() - 1, top, 2, 7);
            painter.drawRect(glyph.left(), top + 6, glyph.width(), 2);
        } else if (shapes[i] == u'g') {
            painter.drawRect(glyph.left(), kXTop, glyph.width(), 2);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width(), 2);
            painter.drawRect(glyph.left(), kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.right() - 1, kXTop, 2, kDescender - kXTop + 1);
            painter.drawRect(glyph.left(), kDescender - 1, glyph.width(), 2);
        } else if (shapes[i] == u'%') {
            painter.drawRect(glyph.left() + 2, kTop + 2, 6, 2);
            painter.drawRect(glyph.left(), kTop + 4, 2, kBaseline - kTop - 6);
            painter.drawRect(glyph.right() - 1, kTop + 4, 2, kBaseline - kTop - 2);
            painter.drawRect(glyph.left() + 4, kBaseline + 2, 4, 2);
            painter.drawRect(glyph.left() + 3, kXTop + 2, 4, 2);
            painter.drawRect(glyph.left() + 3, kBaseline - 1, 4, 2);
            painter.drawRect(glyph.left() + 3, kXTop + 2, 2, kBaseline - kXTop - 2);
            painter.drawRect(glyph.left() + 6, kXTop + 1, 2, kBaseline - kXTop);
        } else if (shapes[i] == u'6' || shapes[i] == u'\u00e9') {
            if (shapes[i] == u'6') {
                painter.drawRect(glyph.left() + 6, kTop, 2, 3);
                painter.drawRect(glyph.left() + 4, kTop + 3, 2, 3);
                painter.drawRect(glyph.left() + 2, kTop + 6, 2, 3);
            } else {
                painter.drawRect(glyph.left() + 4, kTop, 3, 3);
                painter.drawRect(glyph.left(), kXTop + 5, glyph.width(), 2);
            }
            painter.drawRect(glyph.left(), kXTop, glyph.width(), 2);
            painter.drawRect(glyph.left(), kBaseline - 1, glyph.width(), 2);
            painter.drawRect(glyph.left(), kXTop, 2, kBaseline - kXTop + 1);
            painter.drawRect(glyph.right() - 1, kXTop, 2, kBaseline - kXTop + 1);
        } else if (shapes[i] == u'H') {
            painter.drawRect(glyph.left(), glyph.top(), 2, glyph.height());
            painter.drawRect(glyph.right() - 1, glyph.top(), 2, glyph.height());
            painter.drawRect(glyph.left(), glyph.center().y(), glyph.width(), 2);
        } else {
            painter.drawRect(glyph.left(), glyph.top(), glyph.width(), 2);
            painter.drawRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2);
            painter.drawRect(glyph.left(), glyph.top(), 2, glyph.height());
            painter.drawRect(glyph.right() - 1, glyph.top(), 2, glyph.height());
            if (shapes[i] != u'O')
                painter.drawRect(glyph.center().x() - 1, glyph.center().y() - 1, 3, 3);
            if (shapes[i] == u'@') {
                painter.fillRect(glyph.left(), glyph.bottom(), 1, 1, Qt::white);
                painter.fillRect(glyph.right(), glyph.bottom(), 1, 1, Qt::white);
            }
        }
        result.line.words.back().glyphs.push_back(
            Glyph { QString(reading[i]), QRectF(glyph.left() - 2, kTop, glyph.width() + 4, 20), {} });
    }
    return result;
}

struct ZeroCase
{
    const char *name;
    const char16_t *shapes;
    const char16_t *reading;
    const char16_t *expected;
    int shiftedBox = -1; // a glyph whose box the recognizer put over two glyphs
    bool fontMarksZeros = false; // other lines of the image show the font's marked zeros
};

void PrintTo(const ZeroCase &c, std::ostream *os)
{
    *os << c.name;
}

class Zeros : public ::testing::TestWithParam<ZeroCase>
{
};

TEST_P(Zeros, AreSettledByTheMiddleOfTheirInk)
{
    const ZeroCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    if (c.shiftedBox >= 0)
        p.line.words.front().glyphs[std::size_t(c.shiftedBox)].box.translate(kCell / 2 + 2, 0);
    GlyphShapes::settleZeros(p.line, TextLineFinder::InkMap(p.image), c.fontMarksZeros);
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphShapes, Zeros,
    ::testing::Values(ZeroCase { "capitalOWithAMarkedMiddle", u"H0H", u"HOH", u"H0H" },
        ZeroCase { "plainZeroBesideAMarkedOne", u"HOH0", u"H0H0", u"HOH0" },
        ZeroCase { "plainZeroWithoutAMarkedOne", u"HOHH", u"H0HH", u"H0HH" },
        ZeroCase { "plainZeroInAFontThatMarksZeros", u"HOHH", u"H0HH", u"HOHH", -1, true },
        ZeroCase { "atSignOnTheBaselineBesideAMarkedZero", u"H0H0", u"H0H@", u"H0H0" },
        ZeroCase { "atSignOnTheBaselineInAFontThatMarksZeros", u"HH0H", u"HH@H", u"HH0H", -1, true },
        ZeroCase { "atSignOnTheBaselineWithoutAMarkedZero", u"HH0H", u"HH@H", u"HH@H" },
        ZeroCase { "atSignBelowTheBaseline", u"HH@H", u"HH@H", u"HH@H" },
        ZeroCase { "atSignReadAsCapitalG", u"HH@H", u"HHGH", u"HH@H" },
        ZeroCase { "capitalGOnTheBaseline", u"HH0H", u"HHGH", u"HHGH" },
        ZeroCase { "boxOverTwoGlyphs", u"HOO", u"H00", u"H00", 1 }),
    [](const auto &info) { return std::string(info.param.name); });

struct StemCase
{
    const char *name;
    const char16_t *shapes;
    const char16_t *reading;
    const char16_t *expected;
    bool monospaced = false;
    int wideBox = -1; // a glyph whose box the recognizer stretched over the next glyph's edge
    int shiftedBox = -1; // a glyph whose box the recognizer put over two glyphs
    int narrowBox = -1; // a glyph whose box misses the outer column of its ink on either side
};

void PrintTo(const StemCase &c, std::ostream *os)
{
    *os << c.name;
}

class Stems : public ::testing::TestWithParam<StemCase>
{
};

TEST_P(Stems, AreSettledByTheInkBesideThem)
{
    const StemCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    if (c.wideBox >= 0)
        p.line.words.front().glyphs[std::size_t(c.wideBox)].box.adjust(0, 0, 6, 0);
    GlyphShapes::settleStems(p.line, TextLineFinder::InkMap(p.image), c.monospaced);
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphShapes, Stems,
    ::testing::Values(StemCase { "serifedStrokeReadAsCapitalL", u"HlH", u"HLH", u"HlH" },
        StemCase { "capitalLStays", u"HLH", u"HLH", u"HLH" },
        StemCase { "tailedStrokeReadAsOne", u"Hl", u"H1", u"Hl" },
        StemCase { "oneOnAFootBothWaysStays", u"H1", u"H1", u"H1" },
        // 'V' draws a cup from the top: the two uprights of a capital U.
        StemCase { "tailedStrokeReadAsCapitalU", u"HlH", u"HUH", u"HlH" },
        StemCase { "capitalUOnTwoUprightsStays", u"HVH", u"HUH", u"HUH" },
        StemCase { "strokeOnAFootBothWaysReadAsCapitalUStays", u"H1H", u"HUH", u"HUH" },
        StemCase { "boxOverTheNextGlyphsEdge", u"HlH", u"HLH", u"HlH", false, 1 },
        StemCase { "smallKReadAsCapital", u"HkH", u"HKH", u"HkH", true },
        StemCase { "capitalKReadAsSmall", u"HKH", u"HkH", u"HKH", true },
        StemCase { "kLeftAsReadOnAProportionalLine", u"HkH", u"HKH", u"HKH" },
        StemCase { "fReadAsCapitalF", u"HqH", u"HFH", u"HfH" },
        StemCase { "fReadAsCapitalT", u"HqH", u"HTH", u"HfH" },
        StemCase { "capitalFStays", u"HFH", u"HFH", u"HFH" },
        StemCase { "capitalTStays", u"HTH", u"HTH", u"HTH" },
        StemCase { "tReadAsCapitalTLeftAsRead", u"HtH", u"HTH", u"HTH" }),
    [](const auto &info) { return std::string(info.param.name); });

class Dots : public ::testing::TestWithParam<StemCase>
{
};

TEST_P(Dots, TellAJFromABracket)
{
    const StemCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    GlyphShapes::settleDots(p.line, TextLineFinder::InkMap(p.image));
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphShapes, Dots,
    ::testing::Values(StemCase { "dottedStrokeBelowTheBaselineReadAsBracket", u"HjnH", u"H]nH", u"HjnH" },
        StemCase { "bracketStays", u"H]nH", u"H]nH", u"H]nH" },
        StemCase { "dottedStrokeOnTheBaselineStays", u"HinH", u"H]nH", u"H]nH" }),
    [](const auto &info) { return std::string(info.param.name); });

class Corners : public ::testing::TestWithParam<StemCase>
{
};

TEST_P(Corners, TellAFiveFromAnS)
{
    const StemCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    GlyphShapes::settleCorners(p.line, TextLineFinder::InkMap(p.image));
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphShapes, Corners,
    ::testing::Values(StemCase { "fiveReadAsS", u"HHnn5", u"HHnnS", u"HHnn5" },
        StemCase { "roundedSStays", u"HHnnS", u"HHnnS", u"HHnnS" },
        StemCase { "smallSWithTheFivesCornerStays", u"HHnns", u"HHnnS", u"HHnnS" },
        StemCase { "tooFewHeightsToCompare", u"Hn5", u"HnS", u"HnS" },
        StemCase { "fiveAmongCapitalsAlone", u"HH5H", u"HHSH", u"HH5H" },
        StemCase { "fiveWithItsTailFurtherLeft", u"HHnn$", u"HHnnS", u"HHnn5" },
        StemCase { "smallSWithTheFivesCornerAmongCapitalsAlone", u"HHsH", u"HHSH", u"HHSH" }),
    [](const auto &info) { return std::string(info.param.name); });

class AtSigns : public ::testing::TestWithParam<StemCase>
{
};

TEST_P(AtSigns, ReadAsLettersAreSettledByHowFarTheyReachAboveAndBelow)
{
    const StemCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    GlyphShapes::settleAtSigns(p.line, TextLineFinder::InkMap(p.image));
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphShapes, AtSigns,
    // The small letters are drawn as cups, which stand on the baseline over their whole width.
    ::testing::Values(StemCase { "readAsSmallA", u"vv%vv", u"nnann", u"nn@nn" },
        StemCase { "readAsSmallN", u"vv%vv", u"nnnnn", u"nn@nn" },
        StemCase { "readAsSmallQ", u"vv%vv", u"nnqnn", u"nn@nn" },
        StemCase { "readAsSmallD", u"vv%vv", u"nndnn", u"nn@nn" },
        StemCase { "readAsSmallG", u"vv%vv", u"nngnn", u"nn@nn" },
        StemCase { "descenderFromTheXHeightReadAsGStays", u"vvyvv", u"nngnn", u"nngnn" },
        StemCase { "readAsCapitalD", u"vv%vv", u"nnDnn", u"nn@nn" },
        StemCase { "smallAStays", u"vvvvv", u"nnann", u"nnann" },
        // A y hangs below the baseline like an at sign, but from the x-height.
        StemCase { "descenderFromTheXHeightReadAsQStays", u"vvyvv", u"nnqnn", u"nnqnn" },
        StemCase { "capitalOnTheBaselineReadAsDStays", u"vvHvv", u"nnDnn", u"nnDnn" },
        // A bracket rises and hangs like an at sign, with its arms at its sides.
        StemCase { "flatTopAndFootReadAsDStays", u"vv]vv", u"nndnn", u"nndnn" },
        StemCase { "tooFewSmallLettersToCompare", u"H%H", u"HaH", u"HaH" }),
    [](const auto &info) { return std::string(info.param.name); });

class Accents : public ::testing::TestWithParam<StemCase>
{
};

TEST_P(Accents, TellASixFromAnAccentedE)
{
    const StemCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    GlyphShapes::settleAccents(p.line, TextLineFinder::InkMap(p.image));
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphShapes, Accents,
    ::testing::Values(StemCase { "sixReadAsAccentedE", u"H6H", u"H\u00e9H", u"H6H" },
        StemCase { "accentedEStays", u"H\u00e9H", u"H\u00e9H", u"H\u00e9H" },
        StemCase { "sixAtTheEndOfAWordLeftAsRead", u"H6", u"H\u00e9", u"H\u00e9" }),
    [](const auto &info) { return std::string(info.param.name); });

class Case : public ::testing::TestWithParam<StemCase>
{
};

TEST_P(Case, IsSettledByTheHeightOfTheInk)
{
    const StemCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    if (c.wideBox >= 0)
        p.line.words.front().glyphs[std::size_t(c.wideBox)].box.adjust(0, 0, 6, 0);
    if (c.shiftedBox >= 0)
        p.line.words.front().glyphs[std::size_t(c.shiftedBox)].box.translate(kCell / 2 + 2, 0);
    if (c.narrowBox >= 0)
        p.line.words.front().glyphs[std::size_t(c.narrowBox)].box.adjust(3, 0, -3, 0);
    GlyphShapes::settleCase(p.line, TextLineFinder::InkMap(p.image));
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphShapes, Case,
    ::testing::Values(StemCase { "smallLetterReadAsCapital", u"HHnnv", u"HHnnV", u"HHnnv" },
        StemCase { "capitalReadAsSmall", u"HHnnV", u"HHnnv", u"HHnnV" },
        StemCase { "tooFewHeightsToCompare", u"Hnv", u"HnV", u"HnV" },
        StemCase { "oneSmallLetterConfirmedByATwinReadSmall", u"HHnvV", u"HHnvv", u"HHnvV" },
        StemCase { "oneSmallLetterBesideACapitalReadSmall", u"HHnVv", u"HHnvV", u"HHnvV" },
        StemCase { "gShowsTheXHeight", u"HHngv", u"HHngV", u"HHngv" },
        StemCase { "smallYReadAsCapital", u"HHnny", u"HHnnY", u"HHnny" },
        StemCase { "capitalYReadAsSmall", u"HHnnY", u"HHnny", u"HHnnY" },
        StemCase { "smallPReadAsCapital", u"HHnnp", u"HHnnP", u"HHnnp" },
        StemCase { "capitalPReadAsSmall", u"HHnnP", u"HHnnp", u"HHnnP" },
        StemCase { "shortGlyphOnTheBaselineReadAsCapitalY", u"HHnnv", u"HHnnY", u"HHnnY" },
        StemCase { "bothCasesOfPReadTheOtherWay", u"HHnnpP", u"HHnnPp", u"HHnnpP" },
        StemCase { "boxOverTheNextGlyphsEdge", u"HHnnvH", u"HHnnVH", u"HHnnvH", false, 4 },
        StemCase { "boxOverTwoGlyphs", u"HHnnVv", u"HHnnVv", u"HHnnVv", false, -1, 4 },
        StemCase { "strokeRunningOnIntoTheNextGlyph", u"HHnn~f", u"HHnnvf", u"HHnnvf", false, 4 },
        StemCase { "smallLetterTouchingTheNextReadAsCapital", u"HHnn~H", u"HHnnVH", u"HHnnvH" },
        StemCase { "rReadAsCapitalI", u"HHnnrH", u"HHnnIH", u"HHnnrH" },
        StemCase { "capitalIStays", u"HHnnIH", u"HHnnIH", u"HHnnIH" },
        StemCase { "capitalTouchingTheNextWithItsTallStrokesOutsideItsBox", u"HHnnWH", u"HHnnWH", u"HHnnWH",
            false, -1, -1, 4 }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
