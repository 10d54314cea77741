#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "recognition/repairs/GlyphTwins.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

constexpr int kTop = 20;
constexpr int kBottom = 39;
constexpr int kCell = 16;

// A monospaced line drawn from `shapes`, one cell per character, a space between words: '0' a ring with
// a dot in its middle, 'O' a ring, '6' a ring open at the right above its middle, 'H', 'E', 'L' and 'T'
// their strokes. `reading` is what the recognizer reported for each cell.
struct Page
{
    QImage image;
    Line line;
};

Page page(const QString &shapes, const QString &reading)
{
    Page result { QImage(kCell * int(shapes.size()) + 40, 70, QImage::Format_Grayscale8), {} };
    result.image.fill(255);
    QPainter painter(&result.image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    result.line.box = QRectF(20, kTop - 2, kCell * shapes.size(), kBottom - kTop + 6);
    result.line.words.push_back(Word { {}, 80 });
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        if (shapes[i] == u' ') {
            result.line.words.push_back(Word { {}, 80 });
            continue;
        }
        const QRect glyph(20 + int(i) * kCell + 3, kTop, 10, kBottom - kTop + 1);
        const QChar shape = shapes[i];
        const auto left = [&] { painter.drawRect(glyph.left(), glyph.top(), 2, glyph.height()); };
        const auto right = [&] { painter.drawRect(glyph.right() - 1, glyph.top(), 2, glyph.height()); };
        const auto top = [&] { painter.drawRect(glyph.left(), glyph.top(), glyph.width(), 2); };
        const auto middle = [&] { painter.drawRect(glyph.left(), glyph.center().y(), glyph.width(), 2); };
        const auto foot = [&] { painter.drawRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2); };
        if (shape == u'0' || shape == u'O') {
            left(), right(), top(), foot();
            if (shape == u'0')
                painter.drawRect(glyph.center().x() - 2, glyph.center().y() - 3, 4, 6);
        } else if (shape == u'6') {
            left(), top(), middle(), foot();
            painter.drawRect(glyph.right() - 1, glyph.center().y(), 2, glyph.bottom() - glyph.center().y());
        } else if (shape == u'H') {
            left(), right(), middle();
        } else if (shape == u'E') {
            left(), top(), middle(), foot();
        } else if (shape == u'L') {
            left(), foot();
        } else if (shape == u'T') {
            top();
            painter.drawRect(glyph.center().x() - 1, glyph.top(), 2, glyph.height());
        }
        result.line.words.back().glyphs.push_back(
            Glyph { QString(reading[i]), QRectF(glyph.left() - 2, kTop, glyph.width() + 4, 20), {} });
    }
    return result;
}

struct TwinCase
{
    const char *name;
    const char16_t *shapes;
    const char16_t *reading;
    const char16_t *expected;
};

void PrintTo(const TwinCase &c, std::ostream *os)
{
    *os << c.name;
}

class Twins : public ::testing::TestWithParam<TwinCase>
{
};

TEST_P(Twins, AGlyphTakesTheDigitItsTwinsAreReadAs)
{
    const TwinCase &c = GetParam();
    Page p = page(QString::fromUtf16(c.shapes), QString::fromUtf16(c.reading));
    GlyphTwins::settle({ GlyphTwins::FontLine { &p.line, double(kCell) } }, TextLineFinder::InkMap(p.image));
    EXPECT_EQ(p.line.plainText(), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(GlyphTwins, Twins,
    ::testing::Values(TwinCase { "aZeroReadAsALetter", u"H0E H0E E0H", u"H0E HOE E0H", u"H0E H0E E0H" },
        TwinCase { "aZeroReadAsAnotherDigit", u"H6E H0E E0H H0E", u"H6E H6E E0H H0E", u"H6E H0E E0H H0E" },
        // Two glyphs of one ink read as two digits, and nothing else to tell which is right.
        TwinCase { "twoTwinsReadAsTwoDigitsStay", u"H6E H0E E0H", u"H6E H6E E0H", u"H6E H6E E0H" },
        TwinCase { "aGlyphWithATwinReadAsItselfStays", u"H0E H0E E0H", u"HOE HOE E0H", u"HOE HOE E0H" },
        TwinCase { "twinsReadOtherwiseTooLeaveItAsRead", u"H0E H0E E0H", u"H6E HOE E0H", u"H6E HOE E0H" },
        TwinCase { "onlyADigitIsTaken", u"HOE HOE EOH", u"HOE H0E EOH", u"HOE H0E EOH" },
        TwinCase { "aRingWithoutTheMarkIsNoTwin", u"H0E HOE E0H", u"H0E HOE E0H", u"H0E HOE E0H" },
        // Neighbours whose ink is nearest to glyphs read otherwise: the boxes stand a cell off there.
        TwinCase { "shiftedNeighboursLeaveItAsRead", u"H0E H0E E0H", u"H0E EOH E0H", u"H0E EOH E0H" },
        TwinCase { "aGlyphWithoutNeighboursStays", u"H0E 0 E0H", u"H0E O E0H", u"H0E O E0H" }));

} // namespace
