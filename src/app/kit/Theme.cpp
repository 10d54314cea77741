/*
 * Resolves colour roles and text styles into concrete Qt colours and fonts. A role maps to a light
 * and dark pair, and the lightness of a palette's window colour decides between them. When the
 * caller names no appearance, the application palette is read at each call and nothing is kept, so
 * later calls follow a palette change. Text styles go through a table of metrics into one function
 * that builds the font.
 */
#include "kit/Theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace Theme {

// Infers the appearance from the window colour: 236 grey has a lightness of about 0.93 and counts
// as light, (42, 42, 44) about 0.17 and counts as dark.
Appearance appearanceOf(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? Appearance::dark
                                                                                : Appearance::light;
}

Appearance currentAppearance()
{
    return appearanceOf(QGuiApplication::palette());
}

Appearance appearanceOf(const QWidget *widget)
{
    return widget ? appearanceOf(widget->palette()) : currentAppearance();
}

namespace {

// Opacity becomes an 8-bit alpha by rounding, so 0.85 gives 217.
QColor grey(int level, qreal opacity = 1.0)
{
    return QColor(level, level, level, qRound(opacity * 255));
}

struct Pair
{
    QColor light;
    QColor dark;
};

// There is no default case, so a compiler that checks switches can point out a role left without
// colours. The return after the switch serves values outside the enum.
Pair pairFor(Color role)
{
    switch (role) {
    // The window and content backgrounds are those of the palettes the appearances apply, so that what
    // Qt fills from the palette and what the views paint from here are one colour.
    case Color::windowBackground:
        return { grey(236), QColor(42, 42, 44) };
    case Color::controlBackground:
        return { grey(255), QColor(30, 30, 32) };
    case Color::textBackground:
        return { grey(255), QColor(30, 30, 32) };
    case Color::underPageBackground:
        // The grey behind a page: mid grey in light, near black in dark. Kept opaque so that what
        // lies under it never shows through.
        return { grey(160), grey(40) };
    case Color::label:
        return { grey(0, 0.85), grey(255, 0.85) };
    case Color::secondaryLabel:
        return { grey(0, 0.5), grey(255, 0.55) };
    case Color::tertiaryLabel:
        return { grey(0, 0.26), grey(255, 0.25) };
    case Color::quaternaryLabel:
        return { grey(0, 0.1), grey(255, 0.1) };
    case Color::separator:
        return { grey(0, 0.1), grey(255, 0.1) };
    case Color::shadow:
        return { grey(0), grey(0) };
    case Color::controlAccent:
    case Color::systemBlue:
        return { QColor(0, 122, 255), QColor(10, 132, 255) };
    case Color::systemRed:
        return { QColor(255, 59, 48), QColor(255, 69, 58) };
    case Color::systemGreen:
        return { QColor(40, 205, 65), QColor(50, 215, 75) };
    case Color::systemOrange:
        return { QColor(255, 149, 0), QColor(255, 159, 10) };
    case Color::systemYellow:
        return { QColor(255, 204, 0), QColor(255, 214, 10) };
    case Color::systemPurple:
        return { QColor(175, 82, 222), QColor(191, 90, 242) };
    case Color::systemPink:
        return { QColor(255, 45, 85), QColor(255, 55, 95) };
    case Color::systemGray:
        return { QColor(142, 142, 147), QColor(152, 152, 157) };
    }
    return { grey(0), grey(255) };
}

} // namespace

QColor color(Color role, Appearance appearance)
{
    const Pair pair = pairFor(role);
    return appearance == Appearance::dark ? pair.dark : pair.light;
}

QColor color(Color role)
{
    return color(role, currentAppearance());
}

// Scales the alpha the colour already has, so 0.5 faded by 0.3 gives 0.15; the bound keeps factors
// that overshoot within range.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return color;
}

TextStyleMetrics textStyleMetrics(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return { 26, QFont::Normal, 32 };
    case TextStyle::title:
        return { 22, QFont::Normal, 26 };
    case TextStyle::title2:
        return { 17, QFont::Normal, 22 };
    case TextStyle::title3:
        return { 15, QFont::Normal, 20 };
    case TextStyle::headline:
        return { 13, QFont::Bold, 16 };
    case TextStyle::body:
        return { 13, QFont::Normal, 16 };
    case TextStyle::callout:
        return { 12, QFont::Normal, 15 };
    case TextStyle::subheadline:
        return { 11, QFont::Normal, 14 };
    case TextStyle::footnote:
        return { 10, QFont::Normal, 13 };
    case TextStyle::caption:
        return { 10, QFont::Normal, 13 };
    case TextStyle::caption2:
        return { 10, QFont::Medium, 13 };
    }
    // A value outside the enum gets the same metrics as body.
    return { 13, QFont::Normal, 16 };
}

// Starts from an existing font to keep its family, then sets size and weight. Sizes round to the
// nearest pixel and stop at 1, because Qt refuses a pixel size of 0 or less.
QFont systemFont(qreal pixelSize, QFont::Weight weight, FontDesign design)
{
    QFont font = design == FontDesign::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                  : QGuiApplication::font();
    // Pixel sizes are whole numbers in Qt; the type ramp's sizes all are.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    if (design == FontDesign::monospaced)
        font.setStyleHint(QFont::Monospace);
    return font;
}

QFont font(TextStyle style)
{
    const TextStyleMetrics metrics = textStyleMetrics(style);
    return systemFont(metrics.pixelSize, metrics.weight);
}

// Takes just the size from the style, so headline with a normal weight matches body.
QFont font(TextStyle style, QFont::Weight weight)
{
    return systemFont(textStyleMetrics(style).pixelSize, weight);
}

// Returns the font untouched when the digits 1 to 9 are as wide as 0, since numbers then line up
// already. Otherwise the system's fixed font stands in with the same size and weight; other
// traits, such as italic, are not carried across.
QFont monospacedDigits(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    bool even = true;
    for (char digit = '1'; digit <= '9' && even; ++digit)
        even = qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), width);
    if (even)
        return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo gives pixels even for a font set in points, where font.pixelSize() would return
    // -1.
    fixed.setPixelSize(QFontInfo(font).pixelSize());
    fixed.setWeight(font.weight());
    fixed.setStyleHint(QFont::Monospace);
    return fixed;
}

} // namespace Theme
