#include <gtest/gtest.h>

#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include "render/ImageRedactionRenderer.h"
#include "RendererTestSupport.h"

using namespace RendererTestSupport;

// A mask must leave a line of text unreadable. Measured without eyes: the horizontal detail of the
// masked area (sum of absolute differences between neighbouring pixels) against the original's, and
// how much the remaining detail still follows the original's strokes (correlation of the signed
// differences). Lines of several heights, in a proportional and a monospaced font, black on white.

namespace {

struct TextLine
{
    QImage image;
    QRect box;
};

TextLine drawTextLine(int lineHeight, const QFont &baseFont)
{
    QFont font = baseFont;
    font.setPixelSize(int(lineHeight * 0.7));
    const QString text = "sk-live 4111 1111 1111 1111 alice@example.com";
    const int width = int(QFontMetricsF(font).horizontalAdvance(text)) + 20;
    QImage image(width, lineHeight + 20, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect box(10, 10, width - 20, lineHeight);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    return { image, box };
}

struct Detail
{
    double ratio; // masked detail / original detail
    double correlation; // of the masked differences with the original's
};

Detail compareDetail(const QImage &original, const QImage &masked, const QRect &area)
{
    double originalSum = 0, maskedSum = 0, product = 0, originalSquares = 0, maskedSquares = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            const double a = qGray(original.pixel(x + 1, y)) - qGray(original.pixel(x, y));
            const double b = qGray(masked.pixel(x + 1, y)) - qGray(masked.pixel(x, y));
            originalSum += std::abs(a);
            maskedSum += std::abs(b);
            product += a * b;
            originalSquares += a * a;
            maskedSquares += b * b;
        }
    }
    const double correlation = maskedSquares > 0 ? product / std::sqrt(originalSquares * maskedSquares) : 0;
    return { maskedSum / originalSum, correlation };
}

struct ConcealmentCase
{
    MaskStyle style;
    RedactionStrength strength;
    double maxRatio;
    double maxCorrelation;
};

void PrintTo(const ConcealmentCase &c, std::ostream *os)
{
    *os << toRawValue(c.strength).toStdString() << " " << int(c.style);
}

class Concealment : public ::testing::TestWithParam<ConcealmentCase>
{
};

TEST_P(Concealment, MaskedTextLosesItsDetail)
{
    const ConcealmentCase &c = GetParam();
    const QFont fonts[] = { QFontDatabase::systemFont(QFontDatabase::GeneralFont),
        QFontDatabase::systemFont(QFontDatabase::FixedFont) };
    for (const QFont &font : fonts) {
        for (int lineHeight : { 12, 16, 24, 40, 64 }) {
            const TextLine line = drawTextLine(lineHeight, font);
            const QImage masked
                = render(line.image, { maskItem(line.box, true, "sk-****") }, c.style, c.strength);
            ASSERT_FALSE(masked.isNull());
            const Detail detail = compareDetail(line.image, masked, line.box);
            EXPECT_LT(detail.ratio, c.maxRatio) << font.family().toStdString() << " line " << lineHeight;
            EXPECT_LT(std::abs(detail.correlation), c.maxCorrelation)
                << font.family().toStdString() << " line " << lineHeight;
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<ConcealmentCase> &info)
{
    static const char *const styles[] = { "Solid", "Blur", "Pixelate", "Synthetic" };
    return styles[int(info.param.style)] + toRawValue(info.param.strength).toStdString();
}

// Measured here: blur keeps at most 5 % of the detail (light), pixelation 11-20 % at standard and 3-7 %
// at strong. Light pixelation keeps 23-37 %, with a correlation up to 0.36: on lines of 12 to 24 pixels
// its cells (the 4-pixel floor times 0.7) are under three pixels wide and the coarse shapes of the
// letters stay. Its bounds leave room for other fonts.
INSTANTIATE_TEST_SUITE_P(Renderer, Concealment,
    ::testing::Values(ConcealmentCase { MaskStyle::solid, RedactionStrength::standard, 0.05, 0.05 },
        ConcealmentCase { MaskStyle::synthetic, RedactionStrength::standard, 0.15, 0.2 },
        ConcealmentCase { MaskStyle::blur, RedactionStrength::light, 0.1, 0.2 },
        ConcealmentCase { MaskStyle::blur, RedactionStrength::standard, 0.1, 0.2 },
        ConcealmentCase { MaskStyle::blur, RedactionStrength::strong, 0.1, 0.2 },
        ConcealmentCase { MaskStyle::pixelate, RedactionStrength::light, 0.45, 0.45 },
        ConcealmentCase { MaskStyle::pixelate, RedactionStrength::standard, 0.25, 0.3 },
        ConcealmentCase { MaskStyle::pixelate, RedactionStrength::strong, 0.1, 0.2 }),
    caseName);

} // namespace
