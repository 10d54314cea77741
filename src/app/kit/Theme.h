#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>

class QPalette;
class QWidget;

// Colours, fonts and measures of the interface. Every length is in logical pixels (one point of the
// design is one logical pixel here); colours are sRGB. The interface is light or dark as a whole:
// the appearance chosen in the settings is applied to the application palette, and the colours here
// follow whichever palette is in force.
namespace Theme {

enum class Appearance { light, dark };

// The appearance a palette shows: dark when its window colour is dark.
Appearance appearanceOf(const QPalette &palette);
// The appearance of the application palette in force now.
Appearance currentAppearance();
// The appearance a widget is drawn in (its own palette, which follows the application's).
Appearance appearanceOf(const QWidget *widget);

// The system colours the interface names, after the desktop colour catalogue of the Mac: the same
// meaning in light and dark, with the values of each appearance. Label colours carry opacity, so
// they read on any background.
enum class Color {
    windowBackground, // window and panel backgrounds
    controlBackground, // backgrounds of lists, tiles and wells
    textBackground, // behind text and previews
    underPageBackground, // behind the image and the onboarding stage
    label, // primary text and glyphs
    secondaryLabel, // secondary text
    tertiaryLabel, // hints and disabled-looking glyphs
    quaternaryLabel, // faint fills
    separator, // divider lines and idle borders
    shadow, // shadows
    controlAccent, // the accent: selection, highlights, prominent buttons
    systemBlue,
    systemRed,
    systemGreen,
    systemOrange,
    systemYellow,
    systemPurple,
    systemPink,
    systemGray,
};

QColor color(Color role, Appearance appearance);
// The colour in the appearance in force now.
QColor color(Color role);
// A colour at a further opacity (the colour's own alpha multiplied by `opacity`).
QColor withOpacity(QColor color, qreal opacity);
// An sRGB colour from components between 0 and 1.
inline QColor rgb(qreal red, qreal green, qreal blue, qreal opacity = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

// Fixed colours of the interface, the same in both appearances.
namespace Fixed {
// The toast: white text on black at 85 %.
inline QColor toastBackground()
{
    return QColor(0, 0, 0, qRound(0.85 * 255));
}
inline QColor toastText()
{
    return Qt::white;
}
// The near-black bar of the solid mask miniature.
inline QColor solidMaskBar()
{
    return rgb(0.08, 0.08, 0.08);
}
// The onboarding's own blue, used by its card and its demonstration.
inline QColor onboardingAccent()
{
    return rgb(10 / 255.0, 132 / 255.0, 1.0);
}
// The dimmed backdrop behind the onboarding card.
inline QColor onboardingBackdrop()
{
    return QColor(0, 0, 0, qRound(0.34 * 255));
}
// The demonstration's miniature window and chat screenshot, always drawn light.
inline QColor trafficRed()
{
    return rgb(1.0, 0.373, 0.341);
}
inline QColor trafficYellow()
{
    return rgb(0.996, 0.737, 0.18);
}
inline QColor trafficGreen()
{
    return rgb(0.157, 0.784, 0.251);
}
inline QColor chatBackground()
{
    return rgb(0.93, 0.93, 0.935);
}
inline QColor chatBubbleText()
{
    return rgb(0.16, 0.16, 0.18);
}
inline QColor demoLineText()
{
    return rgb(0.22, 0.22, 0.24);
}
inline QColor coverBar()
{
    return rgb(0.11, 0.11, 0.118);
}
inline QColor dropCardHeader()
{
    return rgb(0.55, 0.55, 0.58);
}
} // namespace Fixed

// Text styles of the desktop type ramp, with their sizes in logical pixels and weights.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

struct TextStyleMetrics
{
    qreal pixelSize;
    QFont::Weight weight;
    qreal lineHeight;
};

TextStyleMetrics textStyleMetrics(TextStyle style);

// The letter forms a font is drawn with.
enum class FontDesign { standard, monospaced, rounded };

// The system font at a size in logical pixels. `rounded` has no face of its own on the desktop and is
// drawn with the standard one.
QFont systemFont(
    qreal pixelSize, QFont::Weight weight = QFont::Normal, FontDesign design = FontDesign::standard);
// A text style; `weight` overrides the style's own weight (for "caption at medium weight").
QFont font(TextStyle style);
QFont font(TextStyle style, QFont::Weight weight);
// The same font with digits of one width, so that changing numbers do not shift (a counter, a zoom
// percentage). Most faces already draw such digits; for one that does not, the monospaced face of
// the same size and weight stands in.
QFont monospacedDigits(const QFont &font);

// Spacing and measures the views share.
namespace Metrics {
// The gap a stack leaves between its children when no other is given.
constexpr qreal defaultSpacing = 8;

// Main window.
constexpr int minWindowWidth = 850;
constexpr int minWindowHeight = 550;
constexpr int canvasMinWidth = 500;
constexpr int canvasMinHeight = 400;
constexpr int inspectorMinWidth = 280;
constexpr int inspectorIdealWidth = 300;
constexpr int inspectorMaxWidth = 380;
constexpr QMargins statusBarPadding { 16, 6, 16, 6 };
constexpr QMargins toastPadding { 16, 10, 16, 10 };
constexpr qreal toastCornerRadius = 8;
constexpr qreal toastBottomSpace = 24;

// Canvas host and empty state.
constexpr qreal progressBoxPadding = 20;
constexpr qreal progressBoxCornerRadius = 12;
constexpr qreal emptyStatePadding = 26;
constexpr qreal dropZoneCornerRadius = 14;
constexpr qreal dropZoneDash = 6;
constexpr qreal dropZoneGap = 5;
constexpr qreal emptyContentSpacing = 18;
constexpr qreal emptyTileSize = 58;
constexpr qreal emptyTileCornerRadius = 13;
constexpr qreal emptyTileCapsuleWidth = 31;
constexpr qreal emptyTileCapsuleHeight = 9;
constexpr qreal emptyTextSpacing = 5;
constexpr qreal emptyHintMaxWidth = 250;
constexpr qreal emptyButtonSpacing = 10;

// Zoomable canvas.
constexpr qreal canvasImageMargin = 24;
constexpr qreal zoomBarInset = 14;
constexpr qreal zoomBarSpacing = 6;
constexpr QMargins zoomBarPadding { 14, 8, 14, 8 };
constexpr qreal zoomBarCornerRadius = 10;
constexpr qreal zoomLabelMinWidth = 52;
constexpr qreal zoomLabelSpacing = 3;
constexpr qreal zoomChevronPointSize = 7;
constexpr qreal highlightCornerRadius = 4;
constexpr qreal highlightGrowth = 5;
constexpr qreal highlightLineWidth = 2.5;
constexpr qreal drawPreviewLineWidth = 1.5;

// Mask style swatches.
constexpr qreal swatchPanelSpacing = 8;
constexpr qreal swatchRowSpacing = 6;
constexpr qreal swatchCornerRadius = 7;
constexpr qreal swatchPreviewHeight = 28;
constexpr qreal swatchCaptionHeight = 21;
constexpr qreal swatchCaptionPointSize = 10;
constexpr qreal swatchBadgePointSize = 10;
constexpr qreal swatchBadgePadding = 4;
constexpr qreal swatchOptionsSpacing = 9;

// Inspector column.
constexpr QMargins inspectorHeaderPadding { 16, 15, 16, 12 };
constexpr qreal inspectorHeaderSpacing = 7;
constexpr qreal inspectorHeaderRowSpacing = 8;
constexpr QMargins countBadgePadding { 7, 2, 7, 2 };
constexpr qreal countBadgePointSize = 10;
constexpr qreal inspectorEmptySpacing = 9;
constexpr qreal inspectorEmptySymbolPointSize = 25;
constexpr qreal inspectorEmptyHintMaxWidth = 210;
constexpr QMargins swatchPanelPadding { 16, 12, 16, 12 };
constexpr qreal sectionHeaderSpacing = 7;
constexpr qreal dotDiameter = 6;
constexpr QMargins rowPadding { 7, 5, 7, 5 };
constexpr qreal rowSpacing = 9;
constexpr qreal rowCornerRadius = 7;
constexpr qreal rowTextSpacing = 2;
constexpr qreal rowPointSize = 12;

// Settings window.
constexpr int settingsWidth = 560;
constexpr int settingsHeight = 460;
constexpr qreal formPadding = 8;
constexpr qreal watchPanePadding = 20;
constexpr qreal watchPaneSpacing = 12;
constexpr qreal labelStackSpacing = 2;

// Onboarding card.
constexpr qreal onboardingCardWidth = 640;
constexpr qreal onboardingCardCornerRadius = 16;
constexpr qreal onboardingStageHeight = 348;
} // namespace Metrics

// Opacities the views apply to the colours above.
namespace Opacity {
constexpr qreal highlightFill = 0.14; // system yellow behind the highlighted finding
constexpr qreal drawPreviewFill = 0.18; // accent inside the rectangle being drawn
constexpr qreal dropTargetFill = 0.08; // accent over the drop zone while a drag hovers
constexpr qreal dropZoneIdleFill = 0.52; // control background of the idle drop zone
constexpr qreal emptyTileShadow = 0.12;
constexpr qreal swatchIdleBorder = 0.12;
constexpr qreal guideFirst = 0.09;
constexpr qreal guideSecond = 0.06;
constexpr qreal syntheticFill = 0.09;
constexpr qreal countBadgeFill = 0.07;
constexpr qreal highlightedRow = 0.1;
} // namespace Opacity

} // namespace Theme
