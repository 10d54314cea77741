#pragma once

#include "kit/Theme.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// Translucent materials: the frosted backgrounds of floating bars, progress boxes and hints. The
// desktop cannot blur what lies behind a widget, so a material is a fill of the window's tone that
// lets a little of the content through; thinner materials let more through.
namespace Materials {

enum class Material { ultraThin, thin, regular, thick, ultraThick };

QColor fill(Material material, Theme::Appearance appearance);
// The fill in the appearance in force now.
QColor fill(Material material);
void paint(QPainter &painter, const QPainterPath &shape, Material material, Theme::Appearance appearance);

} // namespace Materials

// Drop shadows of shapes, as the interface gives them: a colour (with its opacity), a blur radius and
// an offset. The blur reaches about `radius` beyond the shape's edge.
namespace Shadows {

// The shadow of `shape` (before its offset) blurred into an image at `devicePixelRatio`; `origin`
// receives where the image's top-left corner lies in the shape's coordinates.
QImage render(
    const QPainterPath &shape, const QColor &color, qreal radius, qreal devicePixelRatio, QPointF *origin);
// The shadow of what `image` covers (its alpha channel), blurred at the image's own device pixel ratio;
// `origin` receives where the shadow image's top-left corner lies relative to the image's, in logical
// pixels. For drawn symbols and other pieces that exist only as images.
QImage render(const QImage &image, const QColor &color, qreal radius, QPointF *origin);
// Paints the shadow of `shape`, moved by `offset`, under whatever is drawn next.
void paint(
    QPainter &painter, const QPainterPath &shape, const QColor &color, qreal radius, QPointF offset = {});

// The shadows the interface gives its floating pieces.
struct Style
{
    QColor color;
    qreal radius;
    QPointF offset;
};
// The image shown on the canvas: black at 15 %, radius 8, 4 down.
inline Style canvasImage()
{
    return { QColor(0, 0, 0, 38), 8, { 0, 4 } };
}
// The floating zoom bar: black at 20 %, radius 6, 2 down.
inline Style zoomBar()
{
    return { QColor(0, 0, 0, 51), 6, { 0, 2 } };
}
// The onboarding card: black at 22 %, radius 28, 16 down.
inline Style onboardingCard()
{
    return { QColor(0, 0, 0, 56), 28, { 0, 16 } };
}
// The icon tile of the empty state: the shadow colour at 12 %, radius 8, 3 down.
Style emptyTile(Theme::Appearance appearance);
void paint(QPainter &painter, const QPainterPath &shape, const Style &style);

} // namespace Shadows
