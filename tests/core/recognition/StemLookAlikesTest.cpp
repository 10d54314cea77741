#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "recognition/repairs/StemLookAlikes.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

constexpr int kTop = 20;
constexpr int kBottom = 39;
constexpr int kCell = 16;

// A monospaced line drawn from `shapes`, one cell per character (a space leaves its cell blank): 'l' a
// stroke with a serif left at its top and a tail right at its foot, '1' a stroke with a flag left below
// its top and a foot both ways, 'I' a stroke with bars both ways at top and foot, 'L' a small l drawn as
// the one is but rising two rows above the capitals, anything else a ring.
// `reading` is what the recognizer reported for each cell.
struct Page
{
    QImage image;
    Line line;
    std::vector<QString> separators;
};

Page page(const QString &shapes, const QString &reading)
{
    Page result { QImage(kCell * int(shapes.size()) + 40, 70, QImage::Format_Grayscale8), {}, {} };
    result.image.fill(255);
    QPainter painter(&result.image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    result.line.box = QRectF(20, kTop - 2, kCell * shapes.size(), kBottom - kTop + 6);
    result.line.words.push_back(Word { {}, 80 });
    bool spaceBefore = false;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        if (shapes[i] == u' ') {
            spaceBefore = true;
            continue;
        }
        const QRect glyph(20 + int(i) * kCell + 3, kTop, 10, kBottom - kTop + 1);
        const int stem = glyph.left() + 4;
        const QChar shape = shapes[i];
        if (shape == u'L') {
            painter.drawRect(stem, glyph.top() - 2, 2, glyph.height() + 2);
            painter.drawRect(glyph.left(), glyph.top() + 1, 4, 2);
            painter.drawRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2);
        } else if (shape == u'l' || shape == u'1' || shape == u'I') {
            painter.drawRect(stem, glyph.top(), 2, glyph.height());
            if (shape == u'l') {
                painter.drawRect(glyph.left(), glyph.top(), 4, 2);
                painter.drawRect(stem, glyph.bottom() - 1, 6, 2);
            } else if (shape == u'1') {
                painter.drawRect(glyph.left(), glyph.top() + 3, 4, 2);
                painter.drawRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2);
            } else {
                painter.drawRect(glyph.left(), glyph.top(), glyph.width(), 2);
                painter.drawRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2);
            }
        } else {
            painter.drawRect(glyph.left(), glyph.top(), glyph.width(), 2);
            painter.drawRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2);
            painter.drawRect(glyph.left(), glyph.top(), 2, glyph.height());
            painter.drawRect(glyph.right() - 1, glyph.top(), 2, glyph.height());
        }
        if (!result.line.words.back().glyphs.empty())
            result.separators.push_back(spaceBefore ? QStringLiteral(" ") : QString());
        spaceBefore = false;
        result.line.words.back().glyphs.push_back(
            Glyph { QString(reading[i]), QRectF(glyph.left() - 2, kTop, glyph.width() + 4, 20), {} });
    }
    return result;
}

struct StemCase
{
    const char *name;
    const char16_t *shapes;
    const char16_t *reading;
    const char16_t *expected;
};

void PrintTo(const StemCase &c, std::ostream *os)
{
    *os << c.name;
}

class Stems : public ::testing::TestWithParam<StemCase>
{
};

TEST_P(Stems, AreSettledByTheStrokesTheFontShowsElsewhere)
{
    const StemCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    std::vector<StemLookAlikes::FontLine> lines { { &p.line, &p.separators, double(kCell) } };
    StemLookAlikes::settle(lines, TextLineFinder::InkMap(p.image));
    QString text;
    for (const Glyph &glyph : p.line.words.front().glyphs)
        text.append(glyph.text);
    EXPECT_EQ(text, QString::fromUtf16(c.expected));
}

// Certain glyphs: ones beside digits ("818"), capital Is beside capitals ("HIH"), small ls beside small
// letters ("nln"); the last group mixes kinds, as random keys do.
INSTANTIATE_TEST_SUITE_P(StemLookAlikes, Stems,
    ::testing::Values(StemCase { "aOneReadAsASmallL", u"818 818 HIH HIH nln nln H1n",
                          u"818 818 HIH HIH nln nln Hln", u"818818HIHHIHnlnnlnH1n" },
        StemCase { "aCapitalIReadAsAOne", u"818 818 HIH HIH nln nln nI8", u"818 818 HIH HIH nln nln n18",
            u"818818HIHHIHnlnnlnnI8" },
        StemCase { "aSmallLReadAsACapitalI", u"818 818 HIH HIH nln nln Hl8", u"818 818 HIH HIH nln nln HI8",
            u"818818HIHHIHnlnnlnHl8" },
        StemCase { "aGlyphWithItsOwnStrokeStays", u"818 818 HIH HIH nln nln Hl8",
            u"818 818 HIH HIH nln nln Hl8", u"818818HIHHIHnlnnlnHl8" },
        StemCase {
            "tooFewCertainGlyphsTeachNothing", u"818 HIH nln H1n", u"818 HIH nln Hln", u"818HIHnlnHln" },
        StemCase { "aFontWhoseLAndOneShareAStrokeIsLeftAsRead", u"818 818 HIH HIH n1n n1n H1n",
            u"818 818 HIH HIH nln nln Hln", u"818818HIHHIHnlnnlnHln" },
        StemCase { "aSmallLReadAsAOneWhereOnlyItsHeightTellsThemApart", u"818 818 HIH HIH nLn nLn HL8",
            u"818 818 HIH HIH nln nln H18", u"818818HIHHIHnlnnlnHl8" },
        StemCase { "aOneReadAsASmallLWhereOnlyItsHeightTellsThemApart", u"818 818 HIH HIH nLn nLn H18",
            u"818 818 HIH HIH nln nln Hl8", u"818818HIHHIHnlnnlnH18" }));

} // namespace
