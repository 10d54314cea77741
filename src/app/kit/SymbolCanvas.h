#pragma once

#include "kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

// What the symbol drawings are written against. A drawing works in em units of the symbol's point size
// (1.0 = the point size, y downwards, origin at the top-left of the symbol's image) and adds parts in
// order: strokes and fills in the symbol's colour, and knock-outs that clear what lies under them (the
// cut-out checkmark of a filled circle, the gap around a shape lying on another).
namespace Symbols::Detail {

// Parts of a symbol; hierarchical rendering draws secondary parts fainter.
enum class Level { primary, secondary };

class SymbolCanvas
{
public:
    // `pixelsPerEm` device pixels per em; `stemEm` the stroke width of the weight in em.
    SymbolCanvas(
        QPainter &painter, qreal pixelsPerEm, qreal stemEm, const QColor &color, Rendering rendering);

    // The stroke width in em after fitting to the pixel grid.
    qreal stem() const { return m_stemPx / m_k; }
    // The stroke width of the weight in em, before any fitting (for filled shapes that grow with it).
    qreal weightStem() const { return m_stemEm; }
    // A coordinate (em) moved so that a stroke of `widthFactor` stems centred on it covers whole
    // device pixels; unchanged when the rendering is large enough not to need it.
    qreal snap(qreal em, qreal widthFactor = 1.0) const;
    // An edge coordinate (em) moved onto a pixel boundary.
    qreal snapEdge(qreal em) const;
    bool snapping() const { return m_snapping; }

    void stroke(const QPainterPath &emPath, qreal widthFactor = 1.0, Level level = Level::primary,
        Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin);
    void fill(const QPainterPath &emPath, Level level = Level::primary);
    void knockOut(const QPainterPath &emPath);
    // Clears a band `widthFactor` stems wide along the path.
    void knockOutStroke(const QPainterPath &emPath, qreal widthFactor, Qt::PenCapStyle cap = Qt::RoundCap);

private:
    QPainterPath toDevice(const QPainterPath &emPath) const;
    QPainterPath strokeOutline(
        const QPainterPath &emPath, qreal widthPx, Qt::PenCapStyle cap, Qt::PenJoinStyle join) const;
    void fillDevice(const QPainterPath &devicePath, Level level);

    QPainter &m_painter;
    qreal m_k;
    qreal m_stemEm;
    qreal m_stemPx;
    bool m_snapping;
    QColor m_color;
    Rendering m_rendering;
};

// Path helpers in em.
QPainterPath polyline(std::initializer_list<QPointF> points);
QPainterPath polygon(std::initializer_list<QPointF> points);
QPainterPath circle(QPointF centre, qreal radius);
QPainterPath roundedRect(const QRectF &rect, qreal radius);
QPainterPath line(QPointF from, QPointF to);

// One symbol's drawing and the size of its image, in em.
struct Drawing
{
    QSizeF box;
    void (*draw)(SymbolCanvas &canvas);
};

const Drawing &drawing(Symbol symbol);

// The stroke width of a font weight, in em.
qreal stemWidth(QFont::Weight weight);

} // namespace Symbols::Detail
