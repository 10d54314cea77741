#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>

#include "kit/Shapes.h"
#include "kit/Theme.h"
#include "views/onboarding/DemoText.h"
#include "views/onboarding/DemoWidgets.h"
#include "views/onboarding/OnboardingFrame.h"
#include "views/onboarding/OnboardingStagePainter.h"

// How the pieces of the onboarding demonstration reach the pixels: the kept drawings of its texts, text
// on a screen of device pixel ratio 2 while a cover bar moves, the chat screenshot's rounded edge and
// the order of the drop well's layers.

namespace {

// The largest difference of one colour channel between two images of one size within `area` (pixels).
int largestDifference(const QImage &a, const QImage &b, const QRect &area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max({ largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                std::abs(p.blue() - q.blue()) });
        }
    }
    return largest;
}

// A piece drawn at (4, 4) on white, on an image of the given device pixel ratio.
template <typename Piece> QImage drawn(const Piece &piece, qreal ratio)
{
    const QSize logical = (piece.size() + QSizeF(8, 8)).toSize();
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    piece.paint(painter, QPointF(4, 4));
    return image;
}

constexpr QSizeF kStage(640, 348);

QImage stage(const OnboardingFrame &frame, qreal ratio = 1)
{
    QImage image((kStage * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::gray);
    QPainter painter(&image);
    OnboardingStagePainter::paint(painter, QRectF(QPointF(0, 0), kStage), frame,
        Theme::Fixed::onboardingAccent(), Theme::Appearance::light);
    return image;
}

// The canvas pane of the miniature window on the stage: where the drop well and the chat screenshot lie.
const QRectF kPane(320 - 224 + 10, 174 - 136 + 28 + 10, 448 - 108 - 20, 272 - 28 - 20);

} // namespace

TEST(DemoText, DistinctTextsNeverShareADrawing)
{
    // Far more texts than the layouts kept, so that layouts are dropped and new ones are made where
    // dropped ones lay; each drawing must still be of its own text.
    const QFont font = Theme::systemFont(11, QFont::Medium);
    QSet<QByteArray> drawings;
    for (int i = 0; i < 700; ++i) {
        const DemoText text(QStringLiteral("line %1").arg(i), font);
        QImage image(120, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            text.draw(painter, QPointF(2, 2), Qt::black);
        }
        const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(drawings.contains(pixels)) << "line " << i << " drawn as another line";
        drawings.insert(pixels);
    }
}

TEST(DemoDrawing, TextStaysSharpWhileABarMovesAtEitherResolution)
{
    const QString key = QStringLiteral("API_KEY=sk-7Hq2vX9pLm4Tz8Rw");
    for (const qreal ratio : { 1.0, 2.0 }) {
        // The bubble's text beyond a bar grown a quarter of the way is drawn as with no bar.
        const ChatBubble still { key, true, 0 };
        const ChatBubble moving { key, true, 0.25 };
        const QImage a = drawn(still, ratio);
        const QImage b = drawn(moving, ratio);
        const QSizeF size = still.size();
        const QRect trailing = QRectF((4 + size.width() * 0.4) * ratio, (4 + 5) * ratio,
            (size.width() * 0.6 - 12) * ratio, (size.height() - 10) * ratio)
                                   .toAlignedRect();
        EXPECT_LE(largestDifference(a, b, trailing), 2) << "bubble at ratio " << ratio;

        const DemoLine name { QStringLiteral("Lena Park"), DemoLine::Style::name, 0, 0, 0, 0 };
        DemoLine covering = name;
        covering.cover = 0.3;
        const QImage c = drawn(name, ratio);
        const QImage d = drawn(covering, ratio);
        const QSizeF line = name.size();
        const QRect rest = QRectF((4 + line.width() * 0.45) * ratio, (4 + 2) * ratio,
            (line.width() * 0.55 - 6) * ratio, (line.height() - 4) * ratio)
                               .toAlignedRect();
        EXPECT_LE(largestDifference(c, d, rest), 2) << "name at ratio " << ratio;
    }
}

TEST(DemoDrawing, TheChatScreenshotKeepsTheClickRingInsideItsRoundedEdge)
{
    const QPainterPath shot = Shapes::continuousRoundedRect(kPane, 10);
    // Pixels wholly outside the screenshot's shape, around its edge.
    const auto outside = [&](int x, int y) {
        for (const QPointF corner :
            { QPointF(x, y), QPointF(x + 1, y), QPointF(x, y + 1), QPointF(x + 1, y + 1) })
            if (shot.contains(corner))
                return false;
        return true;
    };
    bool ringReachedTheEdge = false;
    for (const double t : { 0.345, 0.35, 0.355, 0.38, 0.4, 0.42 }) {
        const OnboardingFrame frame = OnboardingFrame::at(1, t);
        ASSERT_GT(frame.nameRipple, 0.02) << t;
        OnboardingFrame noRing = frame;
        noRing.nameRipple = 0;
        const QImage with = stage(frame);
        const QImage without = stage(noRing);
        const QRect around = kPane.toAlignedRect().adjusted(-10, -10, 10, 10);
        int changedOutside = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (outside(x, y) && with.pixel(x, y) != without.pixel(x, y))
                    ++changedOutside;
        EXPECT_EQ(changedOutside, 0) << t;
        // The ring does reach the edge: inside the shape, next to the left edge, it shows.
        const QRect edge = QRectF(kPane.left() + 1, kPane.top() + 12, 4, 20).toAlignedRect();
        ringReachedTheEdge = ringReachedTheEdge || largestDifference(with, without, edge) > 8;
    }
    EXPECT_TRUE(ringReachedTheEdge) << "the cases no longer test the edge";
}

TEST(DemoDrawing, TheDropWellsHoverTintLiesUnderItsSymbolAndText)
{
    // The first page as the card is over the well, without the card and pointer in the way.
    OnboardingFrame lit = OnboardingFrame::at(0, 0.28);
    ASSERT_TRUE(lit.wellActive);
    ASSERT_DOUBLE_EQ(lit.wellHover, 1);
    ASSERT_DOUBLE_EQ(lit.wellOpacity, 1);
    lit.dropCardOpacity = 0;
    lit.bigPointer.opacity = 0;
    OnboardingFrame untinted = lit;
    untinted.wellHover = 0;
    const QImage a = stage(untinted);
    const QImage b = stage(lit);

    // The darkest pixel of the well is inside a letter of its text, drawn in the label colour.
    const QRect inside = kPane.toAlignedRect().adjusted(6, 6, -6, -6);
    QPoint darkest = inside.topLeft();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (a.pixelColor(x, y).lightness() < a.pixelColor(darkest).lightness())
                darkest = QPoint(x, y);
    ASSERT_LT(a.pixelColor(darkest).lightness(), 80);
    // Over the tint the letter keeps its colour; under it, it would take on the tint's blue.
    const QColor p = a.pixelColor(darkest);
    const QColor q = b.pixelColor(darkest);
    EXPECT_LE(std::abs(p.blue() - q.blue()), 5) << p.name().toStdString() << " " << q.name().toStdString();
    // The background beside the text does take the tint.
    const QPoint background = inside.topLeft() + QPoint(10, 10);
    EXPECT_GT(a.pixelColor(background).red() - b.pixelColor(background).red(), 8);
}
