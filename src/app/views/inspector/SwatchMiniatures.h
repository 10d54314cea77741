#pragma once

#include <vector>

#include <QRectF>

#include "kit/Theme.h"
#include "model/Models.h"

class QPainter;

// The drawn miniatures of the mask style tiles: what each style does to a line of text, in a preview
// area 28 high. The sample texts are fixed and never translated.
namespace SwatchMiniatures {

inline const QString blurSample = QStringLiteral("138123");
inline const QString syntheticSample = QStringLiteral("13\u2022\u202278");

// One grey cell of the pixelation miniature, in the preview area's coordinates (origin top-left).
struct PixelCell
{
    QRectF rect;
    qreal white; // sRGB white level of the opaque grey
    bool operator==(const PixelCell &) const = default;
};

// The two rows of cells that stand for a pixelated line in an area of `width` by `height`; none when
// the area is too narrow to hold a column.
std::vector<PixelCell> pixelateCells(qreal width, qreal height);

// Paints the miniature of `style` centred in `area` (the preview area, whose background is already
// drawn), in the colours of `appearance`.
void paint(QPainter &painter, const QRectF &area, MaskStyle style, Theme::Appearance appearance);

} // namespace SwatchMiniatures
