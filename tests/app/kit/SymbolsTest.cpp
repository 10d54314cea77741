/*
 * Draws symbols into images and judges the result by its pixels instead of comparing it with
 * stored pictures. Most tests pass a rendering to inkOf(), which reduces it to coverage, a
 * bounding box and a colour check, and then compare those figures between sizes, weights or modes.
 * Others scan alpha values directly where a single line, crossing or cut-out matters. The icon
 * tests at the end go through QIcon, so they also cover modes, states and colours resolved at
 * drawing time.
 */
#include "kit/Symbols.h"

#include "kit/SymbolCanvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

using Symbols::Symbol;

// The measurements use different alpha limits: any alpha above 0 counts in pixels and weight, the
// colour is judged from 64 up, and solid and bounds need 128 or more.
struct Ink
{
    int pixels = 0; // pixels with any ink
    int solid = 0; // pixels at least half covered
    qreal weight = 0; // total coverage
    QRect bounds; // box of the solid pixels
    bool tinted = true; // every inked pixel has the tint's colour
};

Ink inkOf(const QImage &image, const QColor &tint)
{
    Ink ink;
    // Plain ARGB32 holds colour that is not multiplied by alpha, so the channels of a half-covered
    // pixel can be compared with the tint directly.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            ++ink.pixels;
            ink.weight += alpha / 255.0;
            // Colour recovered from a faint premultiplied pixel is coarse after 8-bit rounding, so
            // fainter pixels are not judged and each channel may be off by 8.
            if (alpha >= 64
                && (std::abs(qRed(pixel) - tint.red()) > 8 || std::abs(qGreen(pixel) - tint.green()) > 8
                    || std::abs(qBlue(pixel) - tint.blue()) > 8))
                ink.tinted = false;
            if (alpha < 128)
                continue;
            ++ink.solid;
            // Uniting a null QRect with a pixel gives just that pixel, so the first solid pixel
            // starts the box. With no solid pixel the box stays null.
            ink.bounds |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The drawing made on a larger canvas, four pixels in from its corner: the pixels it inks outside the
// symbol's own image (which would be cut off there). Faint antialiasing does not count.
int inkOutsideBox(Symbol symbol, qreal pointSize, qreal dpr)
{
    const Symbols::Detail::Drawing &drawing = Symbols::Detail::drawing(symbol);
    const qreal pixelsPerEm = pointSize * dpr;
    // Taking off 0.01 before rounding up keeps floating-point noise from adding a pixel: 16.000001
    // gives 16, while 16.2 still gives 17.
    const QSize box(int(std::ceil(drawing.box.width() * pixelsPerEm - 0.01)),
        int(std::ceil(drawing.box.height() * pixelsPerEm - 0.01)));
    // The 8 extra pixels become a margin of four on each side, so ink spilling past any edge of
    // the box can be seen.
    QImage canvas(box + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The block ends the painter before the canvas is read below.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(4, 4);
        Symbols::Detail::SymbolCanvas symbolCanvas(painter, pixelsPerEm,
            Symbols::Detail::stemWidth(QFont::Normal), Qt::black, Symbols::Rendering::monochrome);
        drawing.draw(symbolCanvas);
    }
    int outside = 0;
    const QRect inside(QPoint(4, 4), box);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            outside += !inside.contains(x, y) && qAlpha(canvas.pixel(x, y)) >= 64;
    return outside;
}

// The point size times the device pixel ratio gives the pixels per em, so 13 at ratio 2 is drawn
// at 26.
struct SizeCase
{
    qreal pointSize;
    qreal dpr;
};

// Only the size is a parameter. The test body loops over the symbols itself and so names the
// failing symbol in its messages.
class EverySymbol : public ::testing::TestWithParam<SizeCase>
{
};

// Restores the application palette a test changed.
class PaletteGuard
{
public:
    PaletteGuard()
        : m_saved(QGuiApplication::palette())
    { }
    // As a destructor this also runs when a failed ASSERT leaves the test early, so the changed
    // palette does not reach later tests.
    ~PaletteGuard() { QGuiApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

} // namespace

TEST_P(EverySymbol, DrawsTintedInkWithinItsImageAtItsNaturalSize)
{
    const SizeCase c = GetParam();
    const QColor tint(20, 110, 220);
    for (const Symbol symbol : Symbols::allSymbols()) {
        const QImage image = Symbols::image(symbol, c.pointSize, QFont::Normal, tint, c.dpr);
        // The natural size is in logical units, so it is multiplied by the ratio before being
        // compared with the image's pixel width and height. The tolerance of 1.0 below allows for
        // rounding to whole pixels.
        const QSizeF natural = Symbols::imageSize(symbol, c.pointSize) * c.dpr;
        const QString name = Symbols::name(symbol);
        // A null image ends the whole test for this size, not just this symbol, since the checks
        // after it need pixels.
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.devicePixelRatio(), c.dpr);
        EXPECT_NEAR(image.width(), natural.width(), 1.0) << name.toStdString();
        EXPECT_NEAR(image.height(), natural.height(), 1.0) << name.toStdString();
        const Ink ink = inkOf(image, tint);
        EXPECT_GT(ink.solid, 0) << name.toStdString();
        EXPECT_TRUE(ink.tinted) << name.toStdString();
        EXPECT_EQ(inkOutsideBox(symbol, c.pointSize, c.dpr), 0)
            << name.toStdString() << " at " << c.pointSize;
        // The drawing fills a fair part of its image: it is neither a dot nor a misplaced fragment.
        EXPECT_GE(ink.bounds.width(), image.width() / 2) << name.toStdString();
        EXPECT_GE(ink.bounds.height(), image.height() / 2) << name.toStdString();
    }
}

// The cases at ratio 2 come to 26, 32 and 52 pixels per em, so 16 at ratio 2 has the resolution of
// 32 at ratio 1 but reaches it through the scaling path.
INSTANTIATE_TEST_SUITE_P(Kit, EverySymbol,
    ::testing::Values(SizeCase { 7, 1 }, SizeCase { 10, 1 }, SizeCase { 13, 1 }, SizeCase { 16, 1 },
        SizeCase { 18, 1 }, SizeCase { 25, 1 }, SizeCase { 32, 1 }, SizeCase { 13, 2 }, SizeCase { 16, 2 },
        SizeCase { 26, 2 }));

TEST(Symbol, NamesAreThePlatformNamesBothWays)
{
    EXPECT_EQ(Symbols::name(Symbol::docOnClipboard), "doc.on.clipboard");
    EXPECT_EQ(Symbols::name(Symbol::checkmarkCircleFill), "checkmark.circle.fill");
    EXPECT_EQ(Symbols::fromName("photo.on.rectangle.angled"), Symbol::photoOnRectangleAngled);
    EXPECT_EQ(Symbols::fromName("eye.fill"), Symbol::eyeFill);
    // An unknown name must give an empty optional, not a fallback symbol.
    EXPECT_FALSE(Symbols::fromName("eye.slash").has_value());
    for (const Symbol symbol : Symbols::allSymbols())
        EXPECT_EQ(Symbols::fromName(Symbols::name(symbol)), symbol);
    // This count has to change together with the set of symbols. The round trip above only checks
    // symbols that allSymbols() lists, so it would not notice one dropped from the list.
    EXPECT_EQ(Symbols::allSymbols().size(), 19);
}

TEST(Symbol, HeavierWeightsDrawThickerStrokes)
{
    for (const Symbol symbol : { Symbol::circle, Symbol::folder, Symbol::star, Symbol::sparkles }) {
        // Starting from zero makes the lightest weight prove that it leaves ink at all. The
        // comparison is strict, so two neighbouring weights drawn with the same stem would fail.
        qreal previous = 0;
        for (const QFont::Weight weight : { QFont::Light, QFont::Normal, QFont::DemiBold, QFont::Black }) {
            const qreal ink = inkOf(Symbols::image(symbol, 40, weight, Qt::black), Qt::black).weight;
            EXPECT_GT(ink, previous) << Symbols::name(symbol).toStdString() << " weight " << int(weight);
            previous = ink;
        }
    }
}

TEST(Symbol, SmallRenderingsKeepStraightLinesOnWholePixels)
{
    // The left side of the dashed rectangle at 16 px: a one-pixel line, fully covered, no grey halo.
    const QImage image = Symbols::image(Symbol::rectangleDashed, 16, QFont::Normal, Qt::black, 1.0)
                             .convertToFormat(QImage::Format_ARGB32);
    int solidColumns = 0, greyColumns = 0;
    const int y = image.height() / 2; // on the side's dash
    // Only the left third is scanned, so the line on the opposite side is not counted.
    for (int x = 0; x < image.width() / 3; ++x) {
        const int alpha = qAlpha(image.pixel(x, y));
        solidColumns += alpha > 230;
        greyColumns += alpha > 20 && alpha <= 230;
    }
    EXPECT_EQ(solidColumns, 1);
    EXPECT_EQ(greyColumns, 0);
}

TEST(Symbol, ColourOpacityAppliesToTheWholeSymbolNotEachPart)
{
    // The scope's ticks cross its ring; with a half-transparent colour the crossings must not be darker.
    const QImage image = Symbols::image(Symbol::scope, 32, QFont::Normal, QColor(0, 0, 0, 128), 1.0)
                             .convertToFormat(QImage::Format_ARGB32);
    // If each part were painted with alpha 128 on its own, a crossing would reach about 192 (128 +
    // 128 * 127 / 255). A peak near 128 therefore shows that the opacity was applied once to the
    // finished drawing.
    int maxAlpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            maxAlpha = std::max(maxAlpha, qAlpha(image.pixel(x, y)));
    EXPECT_NEAR(maxAlpha, 128, 2);
}

TEST(Symbol, CutOutsAreClear)
{
    // The checkmark of the filled circle is cut out of the disc: the disc's centre line has clear pixels.
    const QImage image = Symbols::image(Symbol::checkmarkCircleFill, 32, QFont::Normal, Qt::black, 1.0)
                             .convertToFormat(QImage::Format_ARGB32);
    // The point is given as fractions of the image so that it follows the image's size: in a 32 by
    // 32 image it is pixel (14, 20).
    const QPoint tickCorner(int(image.width() * 0.45), int(image.height() * 0.64));
    EXPECT_LT(qAlpha(image.pixel(tickCorner)), 40);
    // A point near the top of the disc must be opaque, otherwise an empty image would pass the
    // check above.
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, 3)), 255);
}

TEST(Symbol, HierarchicalRenderingDrawsSecondaryPartsFainter)
{
    const QImage mono = Symbols::image(Symbol::photoOnRectangleAngled, 32, QFont::Normal, Qt::black, 1.0);
    const QImage layered = Symbols::image(
        Symbol::photoOnRectangleAngled, 32, QFont::Normal, Qt::black, 1.0, Symbols::Rendering::hierarchical);
    // The picture behind shows above the front one, in the top rows.
    const int rows = int(mono.height() * 0.2);
    // The peak alpha is compared because it comes from fully covered pixels, whereas a sum would
    // also depend on antialiased edges.
    int monoAlpha = 0, layeredAlpha = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < mono.width(); ++x) {
            monoAlpha = std::max(monoAlpha, qAlpha(mono.pixel(x, y)));
            layeredAlpha = std::max(layeredAlpha, qAlpha(layered.pixel(x, y)));
        }
    }
    EXPECT_EQ(monoAlpha, 255);
    EXPECT_NEAR(layeredAlpha, 255 * Symbols::secondaryOpacity, 3);
    // Some pixels of the secondary parts must fall below the alpha of 128 that inkOf() needs to
    // call a pixel solid.
    EXPECT_EQ(inkOf(mono, Qt::black).solid > inkOf(layered, Qt::black).solid, true);
}

TEST(Symbol, PaintCentresTheSymbolInItsBoxAndShrinksItToFit)
{
    QImage canvas(QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        Symbols::paint(painter, QRectF(10, 10, 60, 60), Symbol::circle, 20, QFont::Normal, Qt::black);
    }
    const Ink centred = inkOf(canvas, Qt::black);
    // The box runs from 10 to 70 on both axes, so its centre is at 40.
    EXPECT_NEAR(centred.bounds.center().x(), 40, 1.5);
    EXPECT_NEAR(centred.bounds.center().y(), 40, 1.5);
    // The expected width is 20 * 1.04 + 1 = 21.8, so box widths from 20 to 23 whole pixels pass.
    EXPECT_NEAR(centred.bounds.width(), 20 * 1.04 + 1, 2);

    // Without clearing, the circle's ink would be counted with the folder's.
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        Symbols::paint(painter, QRectF(0, 0, 12, 12), Symbol::folder, 40, QFont::Normal, Qt::black);
    }
    const Ink shrunk = inkOf(canvas, Qt::black);
    EXPECT_GT(shrunk.solid, 0);
    // QRect::right() is the last column inside the box, 11 for a 12-pixel area, so this limit
    // leaves one pixel of slack.
    EXPECT_LE(shrunk.bounds.right(), 12);
    EXPECT_LE(shrunk.bounds.bottom(), 12);
}

TEST(SymbolIcon, DrawsAtTheAskedSizeAndDevicePixelRatio)
{
    const QIcon icon = Symbols::icon(Symbol::folder, 15);
    const QPixmap pixmap = icon.pixmap(QSize(20, 18), 2.0);
    // The size asked for is logical: 20 by 18 at ratio 2 must give 40 by 36 real pixels.
    EXPECT_EQ(pixmap.size(), QSize(40, 36));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    EXPECT_GT(inkOf(pixmap.toImage(), Theme::color(Theme::Color::label)).solid, 20);
}

TEST(SymbolIcon, DisabledModeIsFaded)
{
    const QIcon icon = Symbols::icon(Symbol::squareAndArrowDown, 15, QFont::Normal, QColor(Qt::black));
    const qreal normal = inkOf(icon.pixmap(QSize(20, 20), 1.0, QIcon::Normal).toImage(), Qt::black).weight;
    const qreal disabled
        = inkOf(icon.pixmap(QSize(20, 20), 1.0, QIcon::Disabled).toImage(), Qt::black).weight;
    // Fading scales the alpha of each pixel alike, so the ratio of total coverage gives the
    // opacity whatever the symbol's shape.
    EXPECT_NEAR(disabled / normal, Symbols::disabledOpacity, 0.03);
}

TEST(SymbolIcon, ColourRoleFollowsTheAppearanceInForceWhenDrawn)
{
    PaletteGuard guard;
    // The icon is created once, before either palette is set, so it must keep the role and look up
    // the colour at each drawing.
    const QIcon icon = Symbols::icon(Symbol::circle, 16, QFont::Bold, Theme::Color::label);
    // Gives the highest red value among clearly visible pixels. Label colours are black or white,
    // so red alone tells dark ink from light ink.
    auto brightest = [&] {
        const QImage image = icon.pixmap(QSize(20, 20), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        int value = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 100)
                    value = std::max(value, qRed(image.pixel(x, y)));
        return value;
    };
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    QGuiApplication::setPalette(light);
    EXPECT_LT(brightest(), 40);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    QGuiApplication::setPalette(dark);
    EXPECT_GT(brightest(), 215);
}

TEST(SymbolIcon, ToggleIconShowsTheOnSymbolWhileChecked)
{
    const QIcon icon = Symbols::toggleIcon(Symbol::eye, Symbol::eyeFill, 16);
    const qreal off
        = inkOf(icon.pixmap(QSize(24, 16), 1.0, QIcon::Normal, QIcon::Off).toImage(), Qt::black).weight;
    const qreal on
        = inkOf(icon.pixmap(QSize(24, 16), 1.0, QIcon::Normal, QIcon::On).toImage(), Qt::black).weight;
    // The filled eye must lay down over half as much ink again as the outline, which a drawing of
    // the same symbol for both states could not do.
    EXPECT_GT(on, off * 1.5);
}
