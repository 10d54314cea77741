/*
 * Pins the theme's fonts and colours to exact values and checks how the appearance is derived.
 * Parameterised tables hold the expected size and weight of each text style and the light and dark
 * value of each colour role, while single tests cover the rules between them, such as label
 * contrast and opacity. Tests that depend on the application palette set it themselves and put it
 * back through a guard, because that palette is shared by the whole process.
 */
#include "kit/Theme.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace {

using Theme::Appearance;
using Theme::Color;
using Theme::TextStyle;

// Restores the application palette a test changed.
class PaletteGuard
{
public:
    PaletteGuard()
        : m_saved(QGuiApplication::palette())
    { }
    ~PaletteGuard() { QGuiApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

// Only the Window role is replaced, since its lightness is what decides between light and dark.
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

struct StyleCase
{
    TextStyle style;
    int pixelSize;
    QFont::Weight weight;
};

class TextStyles : public ::testing::TestWithParam<StyleCase>
{
};

} // namespace

TEST_P(TextStyles, MapToTheDesktopTypeRamp)
{
    const StyleCase c = GetParam();
    const QFont font = Theme::font(c.style);
    EXPECT_EQ(font.pixelSize(), c.pixelSize);
    EXPECT_EQ(font.weight(), c.weight);
    // The size is available both from the font and from the metrics, and the two must agree.
    EXPECT_EQ(Theme::textStyleMetrics(c.style).pixelSize, c.pixelSize);
}

// The three smallest styles share 10 pixels, and caption2 differs from the other two by its weight
// alone.
INSTANTIATE_TEST_SUITE_P(Kit, TextStyles,
    ::testing::Values(StyleCase { TextStyle::largeTitle, 26, QFont::Normal },
        StyleCase { TextStyle::title, 22, QFont::Normal }, StyleCase { TextStyle::title2, 17, QFont::Normal },
        StyleCase { TextStyle::title3, 15, QFont::Normal },
        StyleCase { TextStyle::headline, 13, QFont::Bold }, StyleCase { TextStyle::body, 13, QFont::Normal },
        StyleCase { TextStyle::callout, 12, QFont::Normal },
        StyleCase { TextStyle::subheadline, 11, QFont::Normal },
        StyleCase { TextStyle::footnote, 10, QFont::Normal },
        StyleCase { TextStyle::caption, 10, QFont::Normal },
        StyleCase { TextStyle::caption2, 10, QFont::Medium }));

TEST(TextStyle, AnExplicitWeightOverridesTheStylesOwnKeepingItsSize)
{
    // The style's own weight is Normal, so DemiBold can only come from the argument.
    const QFont font = Theme::font(TextStyle::subheadline, QFont::DemiBold);
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
}

TEST(TextStyle, MonospacedDesignUsesAFixedPitchFace)
{
    const QFont font = Theme::systemFont(9, QFont::DemiBold, Theme::FontDesign::monospaced);
    EXPECT_EQ(font.pixelSize(), 9);
    // In a proportional face "i" is much narrower than "W", so equal advances show a fixed pitch.
    const QFontMetricsF metrics(font);
    EXPECT_DOUBLE_EQ(
        metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
}

TEST(TextStyle, MonospacedDigitsGiveEveryDigitOneWidthAtTheSameSize)
{
    const QFont font = Theme::monospacedDigits(Theme::font(TextStyle::caption));
    const QFontMetricsF metrics(font);
    // Comparing each digit with "0" is enough to show that all ten share one width.
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_DOUBLE_EQ(
            metrics.horizontalAdvance(QLatin1Char(digit)), metrics.horizontalAdvance(QLatin1Char('0')))
            << digit;
    // QFontInfo reports the font actually resolved, so this catches a substitute face with another
    // size, which font.pixelSize() would not show.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 10);
}

TEST(Appearance, FollowsTheLightnessOfThePalettesWindowColour)
{
    EXPECT_EQ(Theme::appearanceOf(paletteWithWindow(QColor(236, 236, 236))), Appearance::light);
    EXPECT_EQ(Theme::appearanceOf(paletteWithWindow(QColor(50, 50, 50))), Appearance::dark);
}

TEST(Appearance, ColoursFollowThePaletteAppliedToTheApplication)
{
    // The guard must come before the first setPalette() call, because it saves the palette in
    // force when it is constructed.
    PaletteGuard guard;
    QGuiApplication::setPalette(paletteWithWindow(QColor(50, 50, 50)));
    EXPECT_EQ(Theme::currentAppearance(), Appearance::dark);
    EXPECT_EQ(Theme::color(Color::windowBackground), Theme::color(Color::windowBackground, Appearance::dark));
    // Created after the palette change and given no palette of its own, the widget takes the
    // application's.
    QWidget widget;
    EXPECT_EQ(Theme::appearanceOf(&widget), Appearance::dark);
    QGuiApplication::setPalette(paletteWithWindow(QColor(236, 236, 236)));
    EXPECT_EQ(Theme::color(Color::label), Theme::color(Color::label, Appearance::light));
}

namespace {

// The expected colours include alpha: label is black at 217 of 255 in light and white at the same
// alpha in dark, not a solid grey.
struct ColourCase
{
    Color role;
    QColor light;
    QColor dark;
};

class SystemColours : public ::testing::TestWithParam<ColourCase>
{
};

} // namespace

TEST_P(SystemColours, HaveTheirValueInEachAppearance)
{
    const ColourCase c = GetParam();
    EXPECT_EQ(Theme::color(c.role, Appearance::light), c.light);
    EXPECT_EQ(Theme::color(c.role, Appearance::dark), c.dark);
}

INSTANTIATE_TEST_SUITE_P(Kit, SystemColours,
    ::testing::Values(ColourCase { Color::windowBackground, QColor(236, 236, 236), QColor(42, 42, 44) },
        ColourCase { Color::controlBackground, QColor(255, 255, 255), QColor(30, 30, 32) },
        ColourCase { Color::label, QColor(0, 0, 0, 217), QColor(255, 255, 255, 217) },
        ColourCase { Color::secondaryLabel, QColor(0, 0, 0, 128), QColor(255, 255, 255, 140) },
        ColourCase { Color::tertiaryLabel, QColor(0, 0, 0, 66), QColor(255, 255, 255, 64) },
        ColourCase { Color::separator, QColor(0, 0, 0, 26), QColor(255, 255, 255, 26) },
        ColourCase { Color::controlAccent, QColor(0, 122, 255), QColor(10, 132, 255) },
        ColourCase { Color::systemOrange, QColor(255, 149, 0), QColor(255, 159, 10) },
        ColourCase { Color::systemYellow, QColor(255, 204, 0), QColor(255, 214, 10) }));

TEST(SystemColour, LabelsReadOnTheirOwnBackgroundInBothAppearances)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const QColor background = Theme::color(Color::windowBackground, appearance);
        // Larger than any possible contrast, so the first label always passes the comparison with
        // its predecessor.
        qreal previous = 1e9;
        for (const Color role : { Color::label, Color::secondaryLabel, Color::tertiaryLabel }) {
            const QColor text = Theme::color(role, appearance);
            // The label drawn over the background: how far its lightness lies from the background's.
            const qreal a = text.alphaF();
            // For the light label, alpha is 217 / 255 = 0.85, the text's lightness 0 and the
            // background's 236 / 255 = 0.93. The mix is about 0.14 and the contrast about 0.79,
            // against roughly 0.46 for the secondary and 0.24 for the tertiary label.
            const qreal mixed = a * text.lightnessF() + (1 - a) * background.lightnessF();
            const qreal contrast = std::abs(mixed - background.lightnessF());
            EXPECT_GT(contrast, 0.15) << int(role) << " " << int(appearance);
            EXPECT_LT(contrast, previous) << "labels fade in order";
            previous = contrast;
        }
    }
}

TEST(SystemColour, FurtherOpacityMultipliesTheColoursOwn)
{
    const QColor faded = Theme::withOpacity(QColor(0, 0, 0, 128), 0.5);
    // 128 / 255 * 0.5 is about 0.251, hence the tolerance.
    EXPECT_NEAR(faded.alphaF(), 0.25, 0.01);
    // A factor above 1 must leave an opaque colour at 255 and not overflow the alpha.
    EXPECT_EQ(Theme::withOpacity(Qt::red, 2.0).alpha(), 255);
}

TEST(FixedColour, ComponentsAreSrgbFractions)
{
    // Comparing through rgba() rounds to 8 bits per channel and includes alpha. QColor's own
    // equality uses 16-bit components, where a colour built from fractions can differ slightly
    // from one built from whole numbers.
    EXPECT_EQ(Theme::Fixed::onboardingAccent().rgba(), QColor(10, 132, 255).rgba());
    EXPECT_EQ(Theme::Fixed::toastBackground().rgba(), QColor(0, 0, 0, 217).rgba());
    EXPECT_EQ(Theme::Fixed::solidMaskBar().rgba(), QColor(20, 20, 20).rgba());
    EXPECT_EQ(Theme::Fixed::trafficRed().rgba(), QColor(255, 95, 87).rgba());
    // 0.11 * 255 = 28.05 rounds to 28 and 0.118 * 255 = 30.09 rounds to 30.
    EXPECT_EQ(Theme::rgb(0.11, 0.11, 0.118).rgba(), QColor(28, 28, 30).rgba());
}
