// The drawings of the symbols, in em of the point size. Each keeps the look of the platform symbol of the
// same name: outlines drawn with the weight's stroke and round ends, filled variants cut out where the
// platform cuts them, proportions taken from the platform's images at text sizes.
#include "kit/SymbolCanvas.h"

#include "kit/Shapes.h"

#include <QtMath>

#include <cmath>

namespace Symbols::Detail {

namespace {

using C = SymbolCanvas;

// With y pointing down, growing angles turn clockwise on screen: 0 is to the right and -90
// straight up.
QPointF polar(QPointF centre, qreal radius, qreal degrees)
{
    const qreal radians = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

// A closed polygon whose corners are rounded by `radius` (cut back along both edges and joined by a
// curve through the corner).
QPainterPath roundedPolygon(const QList<QPointF> &points, qreal radius)
{
    QPainterPath path;
    const int n = int(points.size());
    for (int i = 0; i < n; ++i) {
        // The modulo wraps the neighbours round, so the first and last corners are rounded like
        // the others. Neighbouring points must differ, since the cuts below are divided by the
        // edge lengths.
        const QPointF previous = points[(i + n - 1) % n];
        const QPointF corner = points[i];
        const QPointF next = points[(i + 1) % n];
        const QLineF in(corner, previous);
        const QLineF out(corner, next);
        // At most half an edge is cut away, so the cuts from its two ends cannot overlap.
        const qreal cutIn = std::min(radius, in.length() / 2);
        const qreal cutOut = std::min(radius, out.length() / 2);
        const QPointF a = in.pointAt(cutIn / in.length());
        const QPointF b = out.pointAt(cutOut / out.length());
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        // With the corner as control point, the curve leaves one edge and meets the next along
        // their own directions.
        path.quadTo(corner, b);
    }
    path.closeSubpath();
    return path;
}

// ---- circles -------------------------------------------------------------------------------------

constexpr qreal ringBox = 1.22;
// Leaves 0.61 - 0.52 = 0.09 between the ring's centre line and the edge of the box for the outer
// half of the stroke.
constexpr qreal ringRadius = 0.52;

// The circle, checkmark, ellipsis and scope symbols share this centre and box, so one can take
// another's place without shifting.
QPointF ringCentre(const C &c)
{
    return { c.snap(ringBox / 2), c.snap(ringBox / 2) };
}

void drawCircle(C &c)
{
    c.stroke(circle(ringCentre(c), c.snapEdge(ringRadius)));
}

void drawCheckmarkCircleFill(C &c)
{
    const QPointF o = ringCentre(c);
    // Half a stem is added because a stroked ring reaches that far beyond its radius; the disc
    // then has the same outer size as the plain circle. The checkmark must be cut after the fill,
    // or the disc would cover it.
    c.fill(circle(o, c.snapEdge(ringRadius) + c.stem() / 2));
    c.knockOutStroke(
        polyline({ o + QPointF(-0.235, 0.01), o + QPointF(-0.07, 0.175), o + QPointF(0.235, -0.19) }), 1.2);
}

void drawEllipsisCircle(C &c)
{
    const QPointF o = ringCentre(c);
    c.stroke(circle(o, c.snapEdge(ringRadius)));
    // The dots grow with the stroke: a stem of 0.1 gives a radius of 0.072. Their spacing is
    // snapped once and then multiplied by -1, 0 and 1, which keeps the outer two equally far from
    // the middle.
    const qreal dot = 0.5 * c.stem() + 0.022;
    for (int i = -1; i <= 1; ++i)
        c.fill(circle(o + QPointF(c.snapEdge(0.25) * i, 0), dot));
}

void drawScope(C &c)
{
    const QPointF o = ringCentre(c);
    c.stroke(circle(o, c.snapEdge(0.37)));
    // The four arms run from 0.19 to 0.53 and so cross the ring at 0.37, leaving the centre open.
    const qreal inner = 0.19;
    const qreal outer = 0.53;
    c.stroke(line(o + QPointF(0, -outer), o + QPointF(0, -inner)));
    c.stroke(line(o + QPointF(0, inner), o + QPointF(0, outer)));
    c.stroke(line(o + QPointF(-outer, 0), o + QPointF(-inner, 0)));
    c.stroke(line(o + QPointF(inner, 0), o + QPointF(outer, 0)));
}

// ---- magnifying glasses --------------------------------------------------------------------------

void drawMagnifyingglass(C &c, bool plus)
{
    // The lens centre is snapped for the horizontal and vertical bars drawn through it, and the
    // other parts are placed relative to it.
    const QPointF o(c.snap(0.52), c.snap(0.52));
    const qreal r = c.snapEdge(0.37);
    c.stroke(circle(o, r));
    // The sine and cosine of 45 degrees: the handle starts on the ring at its lower right, about
    // 0.26 across and down for a radius of 0.37, and runs outwards on the same diagonal.
    const qreal d = 0.7071;
    c.stroke(line(o + QPointF(r * d, r * d), o + QPointF(0.54, 0.54)), 1.5);
    const qreal arm = 0.18;
    c.stroke(line(o + QPointF(-arm, 0), o + QPointF(arm, 0)));
    if (plus)
        c.stroke(line(o + QPointF(0, -arm), o + QPointF(0, arm)));
}

// A drawing function takes nothing but the canvas, so the minus and plus variants each need a
// function of their own to pass the flag.
void drawMinusMagnifyingglass(C &c)
{
    drawMagnifyingglass(c, false);
}

void drawPlusMagnifyingglass(C &c)
{
    drawMagnifyingglass(c, true);
}

// ---- chevrons ------------------------------------------------------------------------------------

void drawChevronUpChevronDown(C &c)
{
    // The chevrons mirror each other about y = 0.61, half the box height. Their ends are measured
    // from the snapped centre, so they stay symmetric wherever snapping puts it.
    const qreal x = c.snap(0.36);
    const qreal w = 0.22;
    c.stroke(polyline({ { x - w, 0.49 }, { x, 0.26 }, { x + w, 0.49 } }));
    c.stroke(polyline({ { x - w, 0.73 }, { x, 0.96 }, { x + w, 0.73 } }));
}

// ---- documents and containers --------------------------------------------------------------------

void drawFolder(C &c)
{
    // The straight edges are snapped to keep them sharp at small sizes. The outline starts above
    // the bottom-left corner and runs clockwise, with the tab on the left standing higher than the
    // body.
    const qreal x0 = c.snap(0.1), x1 = c.snap(1.32);
    const qreal top = c.snap(0.13), body = c.snap(0.27), bottom = c.snap(0.99);
    const qreal r = 0.14;
    const qreal tabEnd = 0.5;
    QPainterPath path;
    path.moveTo(x0, bottom - r);
    path.lineTo(x0, top + r);
    path.quadTo(x0, top, x0 + r, top);
    path.lineTo(tabEnd, top);
    // An S-shaped slope from the tab down to the body, level at both ends so that it joins the
    // straight edges without a kink.
    path.cubicTo(tabEnd + 0.07, top, tabEnd + 0.06, body, tabEnd + 0.14, body);
    path.lineTo(x1 - r, body);
    path.quadTo(x1, body, x1, body + r);
    path.lineTo(x1, bottom - r);
    path.quadTo(x1, bottom, x1 - r, bottom);
    path.lineTo(x0 + r, bottom);
    path.quadTo(x0, bottom, x0, bottom - r);
    path.closeSubpath();
    c.stroke(path);
    const qreal flap = c.snap(0.41);
    c.stroke(line({ x0, flap }, { x1, flap }));
}

// A page with its top-right corner folded over.
QPainterPath page(const C &c, qreal x0, qreal y0, qreal x1, qreal y1, qreal fold)
{
    // Rounds three corners; the fourth is cut off diagonally by `fold`. The crease is not part of
    // this outline, so the caller draws it with the same fold size.
    const qreal r = 0.1;
    QPainterPath path;
    path.moveTo(x0, y0 + r);
    path.quadTo(x0, y0, x0 + r, y0);
    path.lineTo(x1 - fold, y0);
    path.lineTo(x1, y0 + fold);
    path.lineTo(x1, y1 - r);
    path.quadTo(x1, y1, x1 - r, y1);
    path.lineTo(x0 + r, y1);
    path.quadTo(x0, y1, x0, y1 - r);
    path.closeSubpath();
    // The coordinates arrive already snapped, so the canvas has nothing to do here.
    Q_UNUSED(c);
    return path;
}

void drawDocOnClipboard(C &c)
{
    // The clipboard behind, with its clip on the top edge.
    const qreal bx0 = c.snap(0.1), bx1 = c.snap(0.84), by0 = c.snap(0.16), by1 = c.snap(1.08);
    const QRectF clip(c.snap(0.32), c.snap(0.09), c.snap(0.62) - c.snap(0.32), c.snap(0.22) - c.snap(0.09));
    c.stroke(Shapes::continuousRoundedRect({ bx0, by0, bx1 - bx0, by1 - by0 }, 0.14));
    // Clears the board's top edge around the clip with a margin of 0.05, so the clip stands apart
    // from the line it sits on.
    c.knockOut(Shapes::continuousRoundedRect(clip.adjusted(-0.05, -0.05, 0.05, 0.05), 0.08));
    // Grown by half a stem on each side, which gives the solid clip the outer size a stroked
    // outline would have.
    c.fill(Shapes::continuousRoundedRect(
        clip.adjusted(-c.stem() / 2, -c.stem() / 2, c.stem() / 2, c.stem() / 2), 0.07));
    // The page in front, lower right, with a clear margin around it.
    const qreal px0 = c.snap(0.46), px1 = c.snap(1.12), py0 = c.snap(0.46), py1 = c.snap(1.26);
    const QPainterPath sheet = page(c, px0, py0, px1, py1, 0.2);
    c.knockOut(sheet);
    // The band reaches 1.6 stems beyond the page's outline and the stroke takes back 0.5, which
    // leaves a gap of 1.1 stems. Both knock-outs must come after the clipboard and before the
    // page's own strokes.
    c.knockOutStroke(sheet, 3.2);
    c.stroke(sheet);
    // The crease meets the outline at both ends of the cut corner only while its 0.2 matches the
    // fold passed to page().
    c.stroke(polyline({ { px1 - 0.2, py0 }, { px1 - 0.2, py0 + 0.2 }, { px1, py0 + 0.2 } }));
}

void drawSquareAndArrowDown(C &c)
{
    const qreal x0 = c.snap(0.1), x1 = c.snap(1.04), y0 = c.snap(0.42), y1 = c.snap(1.27);
    const qreal r = 0.17;
    QPainterPath tray;
    tray.moveTo(0.33, y0);
    tray.lineTo(x0 + r, y0);
    tray.quadTo(x0, y0, x0, y0 + r);
    tray.lineTo(x0, y1 - r);
    tray.quadTo(x0, y1, x0 + r, y1);
    tray.lineTo(x1 - r, y1);
    tray.quadTo(x1, y1, x1, y1 - r);
    tray.lineTo(x1, y0 + r);
    tray.quadTo(x1, y0, x1 - r, y0);
    // Mirrors the starting point at 0.33, so the opening for the arrow is centred: before snapping
    // it runs from 0.33 to 0.81 around 0.57.
    tray.lineTo(x1 - (0.33 - x0), y0);
    c.stroke(tray);
    // Snapped again, because the middle of two snapped edges need not suit a stroke of its own.
    const qreal x = c.snap((x0 + x1) / 2);
    c.stroke(line({ x, 0.07 }, { x, 0.88 }));
    c.stroke(polyline({ { x - 0.2, 0.68 }, { x, 0.88 }, { x + 0.2, 0.68 } }));
}

void drawRectangleDashed(C &c)
{
    const qreal x0 = c.snap(0.1), x1 = c.snap(1.36), y0 = c.snap(0.12), y1 = c.snap(1.0);
    const qreal r = 0.2;
    const qreal leg = 0.07;
    // Corners as rounded pieces reaching a little way along both edges.
    const QPointF corners[4][3] = {
        { { x0, y0 + r + leg }, { x0, y0 }, { x0 + r + leg, y0 } },
        { { x1 - r - leg, y0 }, { x1, y0 }, { x1, y0 + r + leg } },
        { { x1, y1 - r - leg }, { x1, y1 }, { x1 - r - leg, y1 } },
        { { x0 + r + leg, y1 }, { x0, y1 }, { x0, y1 - r - leg } },
    };
    for (const auto &corner : corners) {
        const QPointF a = corner[0], k = corner[1], b = corner[2];
        // Unit vectors into and out of the corner let the same steps draw all four corners
        // whatever their direction.
        const QPointF in = (k - a) / QLineF(a, k).length();
        const QPointF out = (b - k) / QLineF(k, b).length();
        QPainterPath path(a);
        path.lineTo(k - in * r);
        // Control points 0.45 of the radius from the corner come close to a quarter circle, which
        // needs about 0.448.
        path.cubicTo(k - in * (r * 0.45), k + out * (r * 0.45), k + out * r);
        path.lineTo(b);
        c.stroke(path);
    }
    // Even dashes between the corner pieces; the gap is measured between the dashes' round ends.
    const qreal gap = c.stem() + 0.075;
    auto dashes = [&](QPointF from, QPointF to, int count) {
        const qreal length = QLineF(from, to).length();
        // A side holds one more gap than dashes. With a stem of 0.08 and before snapping, the top
        // has 0.72 between its corner pieces and a gap of 0.155, so its two dashes are (0.72 -
        // 0.465) / 2 = 0.1275 long.
        const qreal dash = (length - (count + 1) * gap) / count;
        // Heavy strokes can use up a short side with gaps alone; it then keeps only its corner
        // pieces.
        if (dash <= 0)
            return;
        const QPointF unit = (to - from) / length;
        for (int i = 0; i < count; ++i) {
            const QPointF start = from + unit * (gap + i * (dash + gap));
            c.stroke(line(start, start + unit * dash));
        }
    };
    const qreal reach = r + leg;
    dashes({ x0 + reach, y0 }, { x1 - reach, y0 }, 2);
    dashes({ x0 + reach, y1 }, { x1 - reach, y1 }, 2);
    dashes({ x0, y0 + reach }, { x0, y1 - reach }, 1);
    dashes({ x1, y0 + reach }, { x1, y1 - reach }, 1);
}

// ---- eyes ----------------------------------------------------------------------------------------

constexpr qreal eyeMid = 0.49;

QPainterPath almond()
{
    // The control points lie 0.5 above and below the middle, but a cubic like this reaches only
    // three quarters of that, so the lids peak 0.375 from the middle line.
    const QPointF left(0.08, eyeMid), right(1.44, eyeMid);
    QPainterPath path(left);
    path.cubicTo(0.36, eyeMid - 0.5, 1.16, eyeMid - 0.5, right.x(), right.y());
    path.cubicTo(1.16, eyeMid + 0.5, 0.36, eyeMid + 0.5, left.x(), left.y());
    path.closeSubpath();
    return path;
}

void drawEye(C &c)
{
    c.stroke(almond());
    const QPointF o(c.snap(0.76), c.snap(eyeMid));
    c.stroke(circle(o, 0.2));
    c.fill(circle(o, 0.08));
}

void drawEyeFill(C &c)
{
    c.fill(almond());
    // The stroke on top of the fill brings the shape out to the same outer edge as the outlined
    // eye.
    c.stroke(almond());
    const QPointF o(c.snap(0.76), c.snap(eyeMid));
    // Clearing 0.27 and filling 0.19 leaves a clear ring 0.08 wide around the iris.
    c.knockOut(circle(o, 0.27));
    c.fill(circle(o, 0.19));
}

// ---- shield, gear, star, sparkles ----------------------------------------------------------------

void drawCheckmarkShield(C &c)
{
    // Only the axis is snapped. The sides stay at 0.11 and 0.99, equally far from the unsnapped
    // centre, and the checkmark is placed from the axis.
    const qreal cx = c.snap(0.55);
    QPainterPath shield;
    shield.moveTo(cx, 0.09);
    shield.cubicTo(cx - 0.14, 0.19, cx - 0.3, 0.23, 0.11, 0.25);
    shield.lineTo(0.11, 0.6);
    shield.cubicTo(0.11, 0.9, cx - 0.2, 1.08, cx, 1.16);
    shield.cubicTo(cx + 0.2, 1.08, 0.99, 0.9, 0.99, 0.6);
    shield.lineTo(0.99, 0.25);
    shield.cubicTo(cx + 0.3, 0.23, cx + 0.14, 0.19, cx, 0.09);
    shield.closeSubpath();
    c.stroke(shield);
    c.stroke(polyline({ { cx - 0.2, 0.62 }, { cx - 0.06, 0.77 }, { cx + 0.2, 0.46 } }));
}

void drawGearshape(C &c)
{
    const QPointF o(c.snap(0.61), c.snap(0.61));
    const qreal outer = 0.54, root = 0.42;
    const int teeth = 8;
    const qreal step = 360.0 / teeth;
    QPainterPath gear;
    for (int i = 0; i < teeth; ++i) {
        // The first tooth points straight up. Each tooth covers 27 degrees at the root and 17 at
        // the tip, and the root arc after it fills the remaining 45 - 27 = 18 degrees up to the
        // next tooth.
        const qreal a = -90 + i * step;
        const QPointF rootIn = polar(o, root, a - 13.5);
        const QPointF tipIn = polar(o, outer, a - 8.5);
        const QPointF tipOut = polar(o, outer, a + 8.5);
        const QPointF rootOut = polar(o, root, a + 13.5);
        if (i == 0)
            gear.moveTo(rootIn);
        else
            gear.lineTo(rootIn);
        gear.lineTo(tipIn);
        // polar() counts angles clockwise and arcTo counter-clockwise, so both the start and the
        // sweep are negated. The arc ends at tipOut, where the next flank begins.
        gear.arcTo(QRectF(o.x() - outer, o.y() - outer, 2 * outer, 2 * outer), -(a - 8.5), -17);
        gear.lineTo(tipOut);
        gear.lineTo(rootOut);
        gear.arcTo(QRectF(o.x() - root, o.y() - root, 2 * root, 2 * root), -(a + 13.5), -(step - 27));
    }
    gear.closeSubpath();
    c.stroke(gear);
    c.stroke(circle(o, 0.16));
}

void drawStar(C &c)
{
    // The centre sits below the middle of the box because a star reaches less far down than up:
    // 0.56 to the top point but about 0.45 to the lower two. That leaves roughly 0.1 free above
    // and below.
    const QPointF o(c.snap(0.62), 0.66);
    QList<QPointF> points;
    for (int i = 0; i < 10; ++i)
        points.append(polar(o, i % 2 ? 0.27 : 0.56, -90 + i * 36));
    c.stroke(roundedPolygon(points, 0.06));
}

// A four-pointed sparkle: points on the axes joined by curves drawn in towards the centre.
QPainterPath sparkle(QPointF o, qreal r)
{
    // Control points this close to the centre make the sides hollow: halfway between two points,
    // the curve is only 0.3 of the radius from the centre along each axis.
    const qreal pull = r * 0.1;
    QPainterPath path(o + QPointF(0, -r));
    path.quadTo(o + QPointF(pull, -pull), o + QPointF(r, 0));
    path.quadTo(o + QPointF(pull, pull), o + QPointF(0, r));
    path.quadTo(o + QPointF(-pull, pull), o + QPointF(-r, 0));
    path.quadTo(o + QPointF(-pull, -pull), o + QPointF(0, -r));
    path.closeSubpath();
    return path;
}

void drawSparkles(C &c)
{
    // Thicker weights fatten the sparkles as they fatten strokes.
    const qreal grow = (c.weightStem() - stemWidth(QFont::Normal)) * 0.8;
    // Normal weight adds nothing and lighter weights shrink the sparkles. A stem 0.05 wider than
    // normal gives a growth of 0.04 and radii of 0.52, 0.284 and 0.166; the smaller sparkles take
    // a smaller share so that they do not swell out of proportion.
    c.fill(sparkle({ 0.52, 0.76 }, 0.48 + grow));
    c.fill(sparkle({ 1.02, 0.32 }, 0.26 + grow * 0.6));
    c.fill(sparkle({ 0.3, 0.2 }, 0.15 + grow * 0.4));
}

// ---- pointer and photos --------------------------------------------------------------------------

void drawCursorarrow(C &c)
{
    const QPainterPath arrow = polygon({ { 0.14, 0.06 }, { 0.14, 0.96 }, { 0.36, 0.76 }, { 0.5, 1.1 },
        { 0.65, 1.04 }, { 0.51, 0.71 }, { 0.82, 0.71 } });
    c.fill(arrow);
    // The thin stroke with its round joins softens the polygon's sharp corners and adds 0.3 of a
    // stem all round.
    c.stroke(arrow, 0.6);
}

void drawPhotoOnRectangleAngled(C &c)
{
    const qreal x0 = c.snap(0.08), x1 = c.snap(1.16), y0 = c.snap(0.38), y1 = c.snap(1.18);
    const QPainterPath front = Shapes::continuousRoundedRect({ x0, y0, x1 - x0, y1 - y0 }, 0.15);
    // The picture behind, turned and lifted to the upper right.
    QTransform turn;
    // Qt applies these steps to the shape in reverse order: the picture's centre moves to the
    // origin, the picture turns 10 degrees counter-clockwise, and its centre then goes to (0.86,
    // 0.53).
    turn.translate(0.86, 0.53);
    turn.rotate(-10);
    turn.translate(-0.5, -0.37);
    c.stroke(turn.map(Shapes::continuousRoundedRect({ 0, 0, 1.0, 0.74 }, 0.13)), 1.0, Level::secondary);
    // The front frame clears its own area and a margin around it, so the picture behind must
    // already be drawn.
    c.knockOut(front);
    c.knockOutStroke(front, 3.2);
    c.stroke(front);
    // The sun and the hills of the picture.
    c.fill(circle({ x0 + 0.28, y0 + 0.24 }, 0.08));
    // The hills run 0.1 past the frame at the sides and bottom; intersecting them with the frame
    // trims them to its rounded corners.
    QPainterPath hills = polygon({ { x0 - 0.1, y1 + 0.1 }, { x0 - 0.1, y1 - 0.08 }, { x0 + 0.36, y0 + 0.46 },
        { x0 + 0.64, y1 - 0.2 }, { x0 + 0.8, y0 + 0.55 }, { x1 + 0.1, y1 - 0.04 }, { x1 + 0.1, y1 + 0.1 } });
    c.fill(hills.intersected(front));
}

} // namespace

const Drawing &drawing(Symbol symbol)
{
    static const Drawing circleDrawing { { ringBox, ringBox }, drawCircle };
    switch (symbol) {
    case Symbol::folder: {
        static const Drawing d { { 1.42, 1.12 }, drawFolder };
        return d;
    }
    case Symbol::docOnClipboard: {
        static const Drawing d { { 1.22, 1.34 }, drawDocOnClipboard };
        return d;
    }
    case Symbol::eye: {
        static const Drawing d { { 1.52, 0.98 }, drawEye };
        return d;
    }
    case Symbol::eyeFill: {
        // Same box as the outlined eye, so switching between the two does not move the layout.
        static const Drawing d { { 1.52, 0.98 }, drawEyeFill };
        return d;
    }
    case Symbol::rectangleDashed: {
        static const Drawing d { { 1.46, 1.12 }, drawRectangleDashed };
        return d;
    }
    case Symbol::squareAndArrowDown: {
        static const Drawing d { { 1.14, 1.36 }, drawSquareAndArrowDown };
        return d;
    }
    case Symbol::circle:
        return circleDrawing;
    case Symbol::checkmarkCircleFill: {
        static const Drawing d { { ringBox, ringBox }, drawCheckmarkCircleFill };
        return d;
    }
    case Symbol::ellipsisCircle: {
        static const Drawing d { { ringBox, ringBox }, drawEllipsisCircle };
        return d;
    }
    case Symbol::scope: {
        static const Drawing d { { ringBox, ringBox }, drawScope };
        return d;
    }
    case Symbol::checkmarkShield: {
        static const Drawing d { { 1.1, 1.26 }, drawCheckmarkShield };
        return d;
    }
    case Symbol::minusMagnifyingglass: {
        static const Drawing d { { 1.2, 1.2 }, drawMinusMagnifyingglass };
        return d;
    }
    case Symbol::plusMagnifyingglass: {
        static const Drawing d { { 1.2, 1.2 }, drawPlusMagnifyingglass };
        return d;
    }
    case Symbol::chevronUpChevronDown: {
        static const Drawing d { { 0.72, 1.22 }, drawChevronUpChevronDown };
        return d;
    }
    case Symbol::gearshape: {
        static const Drawing d { { 1.22, 1.22 }, drawGearshape };
        return d;
    }
    case Symbol::star: {
        static const Drawing d { { 1.24, 1.22 }, drawStar };
        return d;
    }
    case Symbol::sparkles: {
        static const Drawing d { { 1.34, 1.3 }, drawSparkles };
        return d;
    }
    case Symbol::cursorarrow: {
        static const Drawing d { { 0.86, 1.2 }, drawCursorarrow };
        return d;
    }
    case Symbol::photoOnRectangleAngled: {
        static const Drawing d { { 1.52, 1.26 }, drawPhotoOnRectangleAngled };
        return d;
    }
    }
    // Reached only by a value without a case above, which is drawn as the plain circle. With no
    // default label, compilers can warn when a new symbol lacks its case.
    return circleDrawing;
}

} // namespace Symbols::Detail
