/*
 * Turns symbol drawings into pixels and serves them as images, pixmaps, direct painting and icons.
 * A drawing works in em units on a canvas that scales it to device pixels, fits it to the pixel
 * grid at small sizes and fills it at full opacity. The pixmap, painting and icon routes all go
 * through image(), which on a cache miss renders the drawing and fades it by the colour's alpha.
 * Icons keep a description instead of pixels, so colour and resolution are settled at each paint.
 */
#include "kit/Symbols.h"

#include "kit/SymbolCanvas.h"

#include <QHash>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace Symbols {

namespace Detail {

namespace {
// Below this many device pixels per em a symbol is fitted to the pixel grid; above it the grid no
// longer shows and the drawing keeps its exact proportions.
constexpr qreal snapBelowPixelsPerEm = 40;
} // namespace

// Interpolates between neighbouring table entries: weight 450 gives position 3.5, halfway from
// 0.075 to 0.086, or 0.0805 em. Weights beyond 100 to 900 take the nearest end of the table.
qreal stemWidth(QFont::Weight weight)
{
    // Stroke widths of the nine weights, from ultralight to black, in em.
    static constexpr qreal stems[] = { 0.03, 0.043, 0.058, 0.075, 0.086, 0.097, 0.11, 0.128, 0.145 };
    const qreal position = std::clamp((qreal(weight) - 100) / 100, 0.0, 8.0);
    const int lower = int(std::floor(position));
    const int upper = std::min(lower + 1, 8);
    const qreal fraction = position - lower;
    return stems[lower] + (stems[upper] - stems[lower]) * fraction;
}

SymbolCanvas::SymbolCanvas(
    QPainter &painter, qreal pixelsPerEm, qreal stemEm, const QColor &color, Rendering rendering)
    : m_painter(painter)
    , m_k(pixelsPerEm)
    , m_stemEm(stemEm)
    , m_stemPx(stemEm * pixelsPerEm)
    , m_snapping(pixelsPerEm < snapBelowPixelsPerEm)
    , m_color(color)
    , m_rendering(rendering)
{
    // Small symbols get a whole number of pixels per stem, and at least one so that thin weights
    // don't vanish: at 16 pixels per em, 0.075 em is 1.2 and becomes 1, and 0.03 em is 0.48 and
    // also becomes 1.
    if (m_snapping)
        m_stemPx = std::max(1.0, std::round(m_stemPx));
}

// Places the centre of a line so that its stroke's edges fall on pixel boundaries. An odd width
// needs a pixel's middle, an even one a boundary: 7.3 becomes 7.5 for a 1 pixel line and 7 for a 2
// pixel line. The width is rounded as in stroke(), and the two must agree or the line blurs.
qreal SymbolCanvas::snap(qreal em, qreal widthFactor) const
{
    if (!m_snapping)
        return em;
    const qreal px = em * m_k;
    const int width = std::max(1, int(std::lround(m_stemPx * widthFactor)));
    const qreal snapped = (width % 2) ? std::floor(px) + 0.5 : std::round(px);
    return snapped / m_k;
}

qreal SymbolCanvas::snapEdge(qreal em) const
{
    return m_snapping ? std::round(em * m_k) / m_k : em;
}

QPainterPath SymbolCanvas::toDevice(const QPainterPath &emPath) const
{
    return QTransform::fromScale(m_k, m_k).map(emPath);
}

// Scales the path before stroking it, so that the width and the curve tolerance are both in device
// pixels.
QPainterPath SymbolCanvas::strokeOutline(
    const QPainterPath &emPath, qreal widthPx, Qt::PenCapStyle cap, Qt::PenJoinStyle join) const
{
    QPainterPathStroker stroker;
    stroker.setWidth(widthPx);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    stroker.setMiterLimit(4);
    stroker.setCurveThreshold(0.05);
    return stroker.createStroke(toDevice(emPath));
}

// The colour's alpha is dropped here because render() applies it to the finished shape.
// Hierarchical secondary parts go beneath what is already there, so solid primary parts cover them
// in either order. They also show through a hole cut earlier, so cut holes after the parts they
// pass through.
void SymbolCanvas::fillDevice(const QPainterPath &devicePath, Level level)
{
    QColor color = m_color;
    color.setAlpha(255);
    if (level == Level::secondary && m_rendering == Rendering::hierarchical)
        color.setAlphaF(float(secondaryOpacity));
    m_painter.setCompositionMode(level == Level::secondary && m_rendering == Rendering::hierarchical
            ? QPainter::CompositionMode_DestinationOver
            : QPainter::CompositionMode_SourceOver);
    m_painter.fillPath(devicePath, color);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void SymbolCanvas::stroke(
    const QPainterPath &emPath, qreal widthFactor, Level level, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    // Rounded again after the factor, as a whole stem times a factor need not be whole: 2 pixels
    // at 0.7 is 1.4, drawn as 1.
    const qreal width
        = m_snapping ? std::max(1.0, std::round(m_stemPx * widthFactor)) : m_stemPx * widthFactor;
    QPainterPath outline = strokeOutline(emPath, width, cap, join);
    outline.setFillRule(Qt::WindingFill);
    fillDevice(outline, level);
}

void SymbolCanvas::fill(const QPainterPath &emPath, Level level)
{
    fillDevice(toDevice(emPath), level);
}

// Erases what is already painted, so it must come after the parts it cuts. The mode looks at the
// source's alpha alone; black serves because it is opaque.
void SymbolCanvas::knockOut(const QPainterPath &emPath)
{
    m_painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    m_painter.fillPath(toDevice(emPath), Qt::black);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void SymbolCanvas::knockOutStroke(const QPainterPath &emPath, qreal widthFactor, Qt::PenCapStyle cap)
{
    QPainterPath outline = strokeOutline(emPath, m_stemPx * widthFactor, cap, Qt::RoundJoin);
    outline.setFillRule(Qt::WindingFill);
    m_painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    m_painter.fillPath(outline, Qt::black);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

} // namespace Detail

namespace {

struct Naming
{
    Symbol symbol;
    const char *name;
};

// Both name lookups and allSymbols() read this table, so a symbol without a row has no name and
// isn't listed. Keep the rows in the enum's order.
constexpr Naming namings[] = {
    { Symbol::folder, "folder" },
    { Symbol::docOnClipboard, "doc.on.clipboard" },
    { Symbol::eye, "eye" },
    { Symbol::eyeFill, "eye.fill" },
    { Symbol::rectangleDashed, "rectangle.dashed" },
    { Symbol::squareAndArrowDown, "square.and.arrow.down" },
    { Symbol::circle, "circle" },
    { Symbol::checkmarkCircleFill, "checkmark.circle.fill" },
    { Symbol::ellipsisCircle, "ellipsis.circle" },
    { Symbol::scope, "scope" },
    { Symbol::checkmarkShield, "checkmark.shield" },
    { Symbol::minusMagnifyingglass, "minus.magnifyingglass" },
    { Symbol::plusMagnifyingglass, "plus.magnifyingglass" },
    { Symbol::chevronUpChevronDown, "chevron.up.chevron.down" },
    { Symbol::gearshape, "gearshape" },
    { Symbol::star, "star" },
    { Symbol::sparkles, "sparkles" },
    { Symbol::cursorarrow, "cursorarrow" },
    { Symbol::photoOnRectangleAngled, "photo.on.rectangle.angled" },
};

// Covers every argument of render(), as requests with equal keys share one image. Sizes are kept
// to three decimals, so 13.0001 and 13.0002 both read 13.000 and share an entry.
QString cacheKey(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color, qreal scale,
    Rendering rendering)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(int(symbol))
        .arg(pointSize, 0, 'f', 3)
        .arg(int(weight))
        .arg(color.rgba(), 8, 16)
        .arg(scale, 0, 'f', 3)
        .arg(int(rendering));
}

QImage render(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color, qreal scale,
    Rendering rendering)
{
    const Detail::Drawing &drawing = Detail::drawing(symbol);
    const qreal pixelsPerEm = pointSize * scale;
    // Rounds up so that the drawing isn't cut off, while the 0.01 absorbs floating-point excess:
    // 16.000001 stays 16 pixels instead of growing to 17.
    const QSize pixels(std::max(1, int(std::ceil(drawing.box.width() * pixelsPerEm - 0.01))),
        std::max(1, int(std::ceil(drawing.box.height() * pixelsPerEm - 0.01))));
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        Detail::SymbolCanvas canvas(painter, pixelsPerEm, Detail::stemWidth(weight), color, rendering);
        drawing.draw(canvas);
    }
    // The colour's own opacity applies to the symbol as a whole, so overlapping parts do not darken.
    if (color.alpha() < 255) {
        QImage faded(pixels, QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(color.alphaF());
        painter.drawImage(0, 0, shape);
        painter.end();
        shape = faded;
    }
    // Set last, because a painter opened on an image with a ratio scales its coordinates by it,
    // and the drawing above is already in device pixels.
    shape.setDevicePixelRatio(scale);
    return shape;
}

// The scale from the painter's logical coordinates to device pixels.
qreal deviceScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    // The determinant is the growth in area, so its root is the length scale even under rotation;
    // unequal axes of 2 and 8 give 4. A collapsed transform yields 1, since paint() divides by the
    // result.
    const qreal scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return scale > 0 ? scale : 1.0;
}

} // namespace

const QList<Symbol> &allSymbols()
{
    static const QList<Symbol> symbols = [] {
        QList<Symbol> list;
        for (const Naming &naming : namings)
            list.append(naming.symbol);
        return list;
    }();
    return symbols;
}

QString name(Symbol symbol)
{
    for (const Naming &naming : namings) {
        if (naming.symbol == symbol)
            return QString::fromLatin1(naming.name);
    }
    return {};
}

std::optional<Symbol> fromName(const QString &name)
{
    for (const Naming &naming : namings) {
        if (name == QLatin1String(naming.name))
            return naming.symbol;
    }
    return std::nullopt;
}

QSizeF imageSize(Symbol symbol, qreal pointSize)
{
    return Detail::drawing(symbol).box * pointSize;
}

QImage image(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color,
    qreal devicePixelRatio, Rendering rendering)
{
    // The negated comparisons refuse NaN as well as zero and negative values.
    if (!(pointSize > 0) || !(devicePixelRatio > 0))
        return {};
    static QHash<QString, QImage> cache;
    const QString key = cacheKey(symbol, pointSize, weight, color, devicePixelRatio, rendering);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // Emptying the whole cache bounds its size without tracking use. Images handed out earlier
    // stay valid, since QImage shares its data by reference count.
    if (cache.size() > 512)
        cache.clear();
    const QImage made = render(symbol, pointSize, weight, color, devicePixelRatio, rendering);
    cache.insert(key, made);
    return made;
}

QPixmap pixmap(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color,
    qreal devicePixelRatio, Rendering rendering)
{
    return QPixmap::fromImage(image(symbol, pointSize, weight, color, devicePixelRatio, rendering));
}

void paint(QPainter &painter, const QRectF &box, Symbol symbol, qreal pointSize, QFont::Weight weight,
    const QColor &color, Rendering rendering)
{
    if (box.isEmpty() || !(pointSize > 0))
        return;
    const QSizeF natural = imageSize(symbol, pointSize);
    // The 1.0 stops a large box from enlarging the symbol. A natural size of 20 by 16 in a 10 by
    // 16 box gives 0.5, and the symbol is then drawn anew at half the point size, so its strokes
    // are fitted for the final size.
    const qreal fit = std::min({ 1.0, box.width() / natural.width(), box.height() / natural.height() });
    const qreal size = pointSize * fit;
    const qreal scale = deviceScale(painter);
    const QImage drawn = image(symbol, size, weight, color, scale, rendering);
    const QSizeF logical = QSizeF(drawn.size()) / scale;
    QPointF topLeft = box.center() - QPointF(logical.width() / 2, logical.height() / 2);
    // Land on whole device pixels, so the grid fitting of the drawing survives.
    const QTransform toDevice = painter.deviceTransform();
    // Skipped for rotated or sheared painters, where rounding one corner does not generally line
    // up the pixels. At scale 2 a corner at 3.3 maps to 6.6, rounds to 7 and returns as 3.5.
    if (toDevice.type() <= QTransform::TxScale) {
        const QPointF device = toDevice.map(topLeft);
        topLeft = toDevice.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(topLeft, logical), drawn);
    painter.restore();
}

namespace {

// Lets QIcon draw a symbol on demand. Pixmap requests and direct painting meet in paint(), which
// picks the symbol by state and the colour by mode.
class SymbolIconEngine : public QIconEngine
{
public:
    struct Spec
    {
        Symbol off;
        Symbol on;
        qreal pointSize;
        QFont::Weight weight;
        // When set, this wins over color and is looked up at each paint.
        std::optional<Theme::Color> role;
        QColor color;
        Rendering rendering;
    };

    explicit SymbolIconEngine(const Spec &spec)
        : m_spec(spec)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Symbols::paint(*painter, rect, state == QIcon::On ? m_spec.on : m_spec.off, m_spec.pointSize,
            m_spec.weight, colorFor(mode), m_spec.rendering);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Qt 6.4 asks for a high-resolution pixmap with `size` already in device pixels and `scale` the
    // device pixel ratio; the symbol is laid out in the logical box and drawn at the full resolution.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (size.isEmpty())
            return {};
        scale = scale > 0 ? scale : 1.0;
        QPixmap result(size);
        result.setDevicePixelRatio(scale);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        // With the ratio set the painter works in logical units, so the box is divided to match:
        // 32 device pixels at ratio 2 give a 16 by 16 box.
        paint(&painter, QRect(QPoint(), (QSizeF(size) / scale).toSize()), mode, state);
        return result;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_spec); }

    QString key() const override { return QStringLiteral("VeilmarkSymbol"); }

private:
    // Disabled fades the alpha the colour already has: a base at 0.5 becomes 0.15. The other modes
    // share the plain base colour.
    QColor colorFor(QIcon::Mode mode) const
    {
        const QColor base = m_spec.role ? Theme::color(*m_spec.role) : m_spec.color;
        return mode == QIcon::Disabled ? Theme::withOpacity(base, disabledOpacity) : base;
    }

    Spec m_spec;
};

} // namespace

// One symbol fills both states, so checking a button leaves the picture as it is. QIcon takes
// ownership of the engine.
QIcon icon(Symbol symbol, qreal pointSize, QFont::Weight weight, Theme::Color role, Rendering rendering)
{
    return QIcon(new SymbolIconEngine({ symbol, symbol, pointSize, weight, role, QColor(), rendering }));
}

QIcon icon(Symbol symbol, qreal pointSize, QFont::Weight weight, const QColor &color, Rendering rendering)
{
    return QIcon(new SymbolIconEngine({ symbol, symbol, pointSize, weight, std::nullopt, color, rendering }));
}

QIcon toggleIcon(Symbol off, Symbol on, qreal pointSize, QFont::Weight weight, Theme::Color role)
{
    return QIcon(new SymbolIconEngine({ off, on, pointSize, weight, role, QColor(), Rendering::monochrome }));
}

} // namespace Symbols
