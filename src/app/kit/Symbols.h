#pragma once

#include "kit/Theme.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// The system symbols the interface shows, drawn from paths (there is no symbol font on the desktop).
// A symbol is sized like text: `pointSize` is the size of the font it stands beside, in logical
// pixels, and `weight` thickens its strokes as a font weight thickens letters. Each symbol has its own
// natural width and height for a point size (`imageSize`), as symbol images do. Small renderings are
// fitted to the pixel grid so that lines stay sharp at 13 to 18 pixels.
namespace Symbols {

enum class Symbol {
    folder,
    docOnClipboard,
    eye,
    eyeFill,
    rectangleDashed,
    squareAndArrowDown,
    circle,
    checkmarkCircleFill,
    ellipsisCircle,
    scope,
    checkmarkShield,
    minusMagnifyingglass,
    plusMagnifyingglass,
    chevronUpChevronDown,
    gearshape,
    star,
    sparkles,
    cursorarrow,
    photoOnRectangleAngled,
};

// Every symbol, in declaration order.
const QList<Symbol> &allSymbols();
// The platform name of a symbol ("doc.on.clipboard") and back.
QString name(Symbol symbol);
std::optional<Symbol> fromName(const QString &name);

// Monochrome draws every part in the one colour; hierarchical draws a symbol's secondary parts in the
// same colour at a lower opacity.
enum class Rendering { monochrome, hierarchical };

// The natural size of a symbol's image at a point size, in logical pixels.
QSizeF imageSize(Symbol symbol, qreal pointSize);

// The symbol drawn at its natural size into an image of `devicePixelRatio` (the image carries it).
QImage image(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color,
    qreal devicePixelRatio = 1.0, Rendering rendering = Rendering::monochrome);
QPixmap pixmap(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color,
    qreal devicePixelRatio = 1.0, Rendering rendering = Rendering::monochrome);

// Draws the symbol centred in `box`, at its natural size, or smaller when the box is smaller, at the
// resolution of the painter's device.
void paint(QPainter &painter, const QRectF &box, Symbol symbol, qreal pointSize, QFont::Weight weight,
    const QColor &color, Rendering rendering = Rendering::monochrome);

// An icon of the symbol for buttons, actions and tabs. It is drawn at whatever size and device pixel
// ratio is asked for (the point size is the largest used; a smaller box scales it down). The colour
// role is looked up when the icon is drawn, so the icon follows a change of appearance; the disabled
// mode draws it faded.
QIcon icon(Symbol symbol, qreal pointSize, QFont::Weight weight = QFont::Normal,
    Theme::Color role = Theme::Color::label, Rendering rendering = Rendering::monochrome);
// The same with a fixed colour.
QIcon icon(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color,
    Rendering rendering = Rendering::monochrome);
// An icon for a checkable control: `off` while unchecked, `on` while checked.
QIcon toggleIcon(Symbol off, Symbol on, qreal pointSize, QFont::Weight weight = QFont::Normal,
    Theme::Color role = Theme::Color::label);

// The opacity of disabled icons, and of secondary parts in hierarchical rendering.
constexpr qreal disabledOpacity = 0.3;
constexpr qreal secondaryOpacity = 0.5;

} // namespace Symbols
