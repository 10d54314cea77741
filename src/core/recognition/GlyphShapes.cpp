#include "recognition/GlyphShapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "recognition/Median.h"

namespace GlyphShapes {
namespace {

// The middle of a glyph's ink box where a zero's dot or slash lies: this share of its width and height
// is left out on every side. An O's stroke stays well outside it.
constexpr double kRim = 0.3;
// Smaller ink is too coarse to show a counter.
constexpr int kMinWidth = 4;
constexpr int kMinHeight = 6;
// A column inked down this share of a glyph's height is part of its upright stroke; the top and the
// foot of the glyph are this share of its height.
constexpr double kStemHeight = 0.7;
constexpr double kStemZone = 0.25;
// The very top of a glyph, where a capital K's arm ends and a small k's, starting at the x-height, does
// not reach.
constexpr double kCrown = 0.1;
// Letters of a line that show its x-height and its cap height, at least this many of each, which must
// lie at least this many pixels apart.
constexpr int kMinReferences = 2;
constexpr int kMinHeightGap = 2;
// Ink wider than this many times the line's typical short letter holds more than one letter.
constexpr double kMaxLetterWidth = 1.7;

// A run of ink is a glyph's own when at most this many of its columns lie outside the glyph's box (the
// box reaches a margin past its ink, and rounding may shave a column off).
constexpr int kStrokeOverhang = 2;

// A dot stands apart above its stroke and takes at most this share of the glyph's height.
constexpr double kMaxDot = 0.3;

// Letters that tell the heights apart whatever the recognizer confuses: lowercase letters standing on
// the baseline or hanging below it from the x-height, capitals up to the cap height.
const QString kShortLetters = QStringLiteral("aegmnr");
const QString kCapitals = QStringLiteral("ABDEFGHKLMNRT");

// Capitals at least this many rows tall stand two rows above the x-height or more (small letters reach
// three quarters of their height at most).
constexpr int kMinCapHeight = 8;

// A five's flat top runs from its corner over at least this share of its width, and its upright stroke
// down from the corner over at least this share of its height.
constexpr double kMinCornerBar = 0.6;
constexpr double kMinCornerStroke = 0.3;

// Rows an at sign reaches below the baseline, at least.
constexpr int kAtSignDescent = 2;
// Rows the small p and y reach below the baseline, at least (a round letter overshoots it by one).
constexpr int kDescent = 2;

// The row most of the line's ink stands on: the most common lowest inked row of its columns.
int baseline(const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const QRect box = lineBox.toAlignedRect().intersected(QRect(0, 0, ink.width(), ink.height()));
    std::vector<int> counts(std::size_t(std::max(0, box.height())), 0);
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.bottom(); y >= box.top(); --y) {
            if (ink.isInk(x, y)) {
                ++counts[std::size_t(y - box.top())];
                break;
            }
        }
    }
    if (counts.empty())
        return -1;
    return box.top() + int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// Whether a column of `box` holds no ink: the box holds more than one glyph of the letters looked at.
bool hasBlankColumn(const QRect &box, const TextLineFinder::InkMap &ink)
{
    for (int x = box.left(); x <= box.right(); ++x) {
        bool inked = false;
        for (int y = box.top(); y <= box.bottom() && !inked; ++y)
            inked = ink.isInk(x, y);
        if (!inked)
            return true;
    }
    return false;
}

// The pixels a glyph's box covers across the rows of its line, within the image: columns left to right
// and rows top to bottom, each end exclusive.
struct PixelSpan
{
    int left, right, top, bottom;
};

PixelSpan pixelsUnder(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    return { std::max(0, int(std::ceil(glyph.box.left()))),
        std::min(ink.width(), int(std::ceil(glyph.box.right()))), std::max(0, int(std::floor(lineBox.top()))),
        std::min(ink.height(), int(std::ceil(lineBox.bottom()))) };
}

// The box of the ink within a span of pixels; nothing when it holds none.
std::optional<QRect> inkWithin(const PixelSpan &span, const TextLineFinder::InkMap &ink)
{
    int x0 = span.right, x1 = -1, y0 = span.bottom, y1 = -1;
    for (int y = span.top; y < span.bottom; ++y) {
        for (int x = span.left; x < span.right; ++x) {
            if (!ink.isInk(x, y))
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0)
        return std::nullopt;
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The box of a glyph's own strokes where its ink lies against a neighbour's with no blank column between
// them (letters touch at small sizes, and a box may reach over a neighbour's edge): the runs of ink,
// joined pixel to pixel across the rows of the line, that lie inside the glyph's box. Nothing when
// none does, when one of them runs on past the neighbours, when a stroke left out shares a column with
// them, or when they leave a column blank inside (two glyphs).
std::optional<QRect> strokesBox(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const auto [left, right, top, bottom] = pixelsUnder(glyph, lineBox, ink);
    if (right <= left || bottom <= top)
        return std::nullopt;
    // A box's width on either side holds the strokes that reach into it.
    const int fromX = std::max(0, left - (right - left));
    const int toX = std::min(ink.width(), right + (right - left));
    const int width = toX - fromX;
    std::vector<int> label(std::size_t(width) * std::size_t(bottom - top), -1);
    const auto at
        = [&](int x, int y) { return std::size_t(y - top) * std::size_t(width) + std::size_t(x - fromX); };
    struct Stroke
    {
        QRect box;
        bool open = false; // runs on past the region looked at
    };
    std::vector<Stroke> strokes;
    std::vector<QPoint> pending;
    for (int y = top; y < bottom; ++y) {
        for (int x = fromX; x < toX; ++x) {
            if (!ink.isInk(x, y) || label[at(x, y)] >= 0)
                continue;
            const int index = int(strokes.size());
            Stroke stroke { QRect(x, y, 1, 1), false };
            label[at(x, y)] = index;
            pending.push_back(QPoint(x, y));
            while (!pending.empty()) {
                const QPoint p = pending.back();
                pending.pop_back();
                stroke.box |= QRect(p, QSize(1, 1));
                stroke.open
                    = stroke.open || (p.x() == fromX && fromX > 0) || (p.x() == toX - 1 && toX < ink.width());
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx < fromX || nx >= toX || ny < top || ny >= bottom || !ink.isInk(nx, ny)
                            || label[at(nx, ny)] >= 0)
                            continue;
                        label[at(nx, ny)] = index;
                        pending.push_back(QPoint(nx, ny));
                    }
                }
            }
            strokes.push_back(stroke);
        }
    }
    QRect own;
    std::vector<const Stroke *> others;
    for (const Stroke &stroke : strokes) {
        const int inside = std::min(right, stroke.box.right() + 1) - std::max(left, stroke.box.left());
        if (stroke.box.width() - inside <= kStrokeOverhang) {
            if (stroke.open)
                return std::nullopt;
            own |= stroke.box;
        } else {
            others.push_back(&stroke);
        }
    }
    if (own.isNull())
        return std::nullopt;
    for (const Stroke *other : others) {
        if (other->box.left() <= own.right() && other->box.right() >= own.left())
            return std::nullopt;
    }
    if (hasBlankColumn(own, ink))
        return std::nullopt;
    return own;
}

// The box of a glyph's own ink, in image pixels, from its box across the rows of the line; nothing when
// it holds no ink. Where its ink runs on past the box into a neighbour's, the box does not hold one
// glyph as it is: its own strokes are told from the neighbour's (strokesBox), or nothing.
std::optional<QRect> inkBox(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const auto [left, right, top, bottom] = pixelsUnder(glyph, lineBox, ink);
    const auto inked = inkWithin({ left, right, top, bottom }, ink);
    if (!inked)
        return std::nullopt;
    const auto blankColumn = [&](int x) {
        if (x < 0 || x >= ink.width())
            return true;
        for (int y = top; y < bottom; ++y) {
            if (ink.isInk(x, y))
                return false;
        }
        return true;
    };
    if (!blankColumn(inked->left() - 1) || !blankColumn(inked->right() + 1))
        return strokesBox(glyph, lineBox, ink);
    return inked;
}

// The box of the ink a glyph's own columns hold, for a glyph whose ink runs on into a neighbour's: the
// columns of its box that no neighbour's box reaches over, less `margin` on either side; nothing when
// they hold no ink or leave a column blank inside it.
std::optional<QRect> ownColumnsBox(const LineReading::Glyph &glyph, const LineReading::Glyph *before,
    const LineReading::Glyph *after, const QRectF &lineBox, const TextLineFinder::InkMap &ink, int margin)
{
    double from = glyph.box.left();
    double to = glyph.box.right();
    if (before)
        from = std::max(from, before->box.right());
    if (after)
        to = std::min(to, after->box.left());
    const int left = std::max(0, int(std::ceil(from)) + margin);
    const int right = std::min(ink.width(), int(std::ceil(to)) - margin);
    PixelSpan span = pixelsUnder(glyph, lineBox, ink);
    span.left = left;
    span.right = right;
    const auto own = inkWithin(span, ink);
    if (!own || hasBlankColumn(*own, ink))
        return std::nullopt;
    return own;
}

bool anyInk(const TextLineFinder::InkMap &ink, int fromX, int toX, int fromY, int toY)
{
    for (int y = fromY; y <= toY; ++y) {
        for (int x = fromX; x <= toX; ++x) {
            if (ink.isInk(x, y))
                return true;
        }
    }
    return false;
}

// What the ink of a glyph shows: where it ends below, and whether the middle of its ink box is inked.
struct Shape
{
    bool known = false;
    int bottom = 0; // image row of its lowest ink
    bool markedMiddle = false;
    bool roundBottom = false; // its lowest ink stays clear of the sides of its ink box
};

Shape shapeOf(const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const auto box = inkBox(glyph, lineBox, ink);
    if (!box || box->width() < kMinWidth || box->height() < kMinHeight)
        return {};
    const int width = box->width();
    const int height = box->height();
    const int fromX = box->left() + int(std::ceil(kRim * width));
    const int toX = box->right() - int(std::ceil(kRim * width));
    const int fromY = box->top() + int(std::ceil(kRim * height));
    const int toY = box->bottom() - int(std::ceil(kRim * height));
    if (toX < fromX || toY < fromY)
        return {};
    const bool roundBottom
        = !ink.isInk(box->left(), box->bottom()) && !ink.isInk(box->right(), box->bottom());
    return Shape { true, box->bottom(), anyInk(ink, fromX, toX, fromY, toY), roundBottom };
}

} // namespace

std::optional<QRect> inkBoxOf(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    return inkBox(glyph, lineBox, ink);
}

Stem stemOf(const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink)
{
    const auto box = inkBox(glyph, lineBox, ink);
    if (!box || box->height() < kMinHeight || box->width() < 2)
        return {};
    std::vector<int> heights;
    for (int x = box->left(); x <= box->right(); ++x) {
        int count = 0;
        for (int y = box->top(); y <= box->bottom(); ++y)
            count += ink.isInk(x, y) ? 1 : 0;
        heights.push_back(count);
    }
    // The stroke: the tallest column and the columns beside it inked down most of the glyph.
    const auto tallest = std::size_t(std::max_element(heights.begin(), heights.end()) - heights.begin());
    if (heights[tallest] < kStemHeight * box->height())
        return {};
    std::size_t first = tallest;
    std::size_t last = tallest;
    while (first > 0 && heights[first - 1] >= kStemHeight * box->height())
        --first;
    while (last + 1 < heights.size() && heights[last + 1] >= kStemHeight * box->height())
        ++last;
    const int stemLeft = box->left() + int(first);
    const int stemRight = box->left() + int(last);
    const int zone = std::max(1, int(std::lround(kStemZone * box->height())));
    const int topEnd = box->top() + zone - 1;
    const int footStart = box->bottom() - zone + 1;
    const int crownEnd = box->top() + std::max(1, int(std::lround(kCrown * box->height()))) - 1;
    // Another column inked down most of the glyph, apart from the stroke, is an upright of its own.
    bool otherStroke = false;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if ((i < first || i > last) && heights[i] >= kStemHeight * box->height())
            otherStroke = true;
    }
    return Stem { true, anyInk(ink, box->left(), stemLeft - 1, box->top(), topEnd),
        anyInk(ink, box->left(), stemLeft - 1, footStart, box->bottom()),
        anyInk(ink, stemRight + 1, box->right(), footStart, box->bottom()),
        anyInk(ink, stemRight + 1, box->right(), box->top(), crownEnd), !otherStroke, box->top(),
        topEnd + 1 < footStart && anyInk(ink, box->left(), stemLeft - 1, topEnd + 1, footStart - 1) };
}

bool settleZeros(LineReading::Line &line, const TextLineFinder::InkMap &ink, bool fontMarksZeros)
{
    struct Round
    {
        LineReading::Glyph *glyph;
        Shape shape;
    };
    std::vector<Round> round;
    std::vector<LineReading::Glyph *> atSigns;
    bool markedZeros = false;
    int base = -1;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs) {
            const bool at = glyph.text == u"@";
            const bool g = glyph.text == u"G";
            if (glyph.text != u"0" && glyph.text != u"O" && !at && !g)
                continue;
            const Shape shape = shapeOf(glyph, line.box, ink);
            if (!shape.known)
                continue;
            if (g) {
                // A capital G stands on the baseline (its curve overshoots it by a pixel at most); an at
                // sign, which the recognizer reads as one, reaches below it with its round bottom (ink
                // below the baseline that reaches a side is a neighbour's underscore).
                if (base < 0)
                    base = baseline(line.box, ink);
                if (shape.markedMiddle && shape.roundBottom && shape.bottom >= base + kAtSignDescent)
                    glyph.text = QStringLiteral("@");
                continue;
            }
            if (at) {
                // An at sign reaches below the baseline; a zero with a mark in its middle stands on it.
                if (base < 0)
                    base = baseline(line.box, ink);
                if (shape.markedMiddle && shape.bottom <= base)
                    atSigns.push_back(&glyph);
                continue;
            }
            round.push_back(Round { &glyph, shape });
            markedZeros = markedZeros || shape.markedMiddle;
        }
    }
    for (Round &r : round) {
        if (r.shape.markedMiddle)
            r.glyph->text = QStringLiteral("0");
        else if (markedZeros || fontMarksZeros)
            r.glyph->text = QStringLiteral("O");
    }
    // Some fonts set the at sign on the baseline too; taking one for a slashed zero would break the
    // e-mail address it stands in. Only a font shown to mark its zeros has them.
    if (markedZeros || fontMarksZeros) {
        for (LineReading::Glyph *glyph : atSigns)
            glyph->text = QStringLiteral("0");
    }
    return markedZeros;
}

void settleStems(LineReading::Line &line, const TextLineFinder::InkMap &ink, bool monospaced)
{
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs) {
            const bool k = glyph.text == u"k" || glyph.text == u"K";
            const bool u = glyph.text == u"U";
            const bool f = glyph.text == u"F" || glyph.text == u"T";
            if (glyph.text != u"L" && glyph.text != u"1" && !u && !f && !(k && monospaced))
                continue;
            const Stem stem = stemOf(glyph, line.box, ink);
            if (!stem.known)
                continue;
            if (k) {
                // The arm of a capital K reaches the top of the glyph, a small k's only the x-height.
                glyph.text = stem.crownRight ? QStringLiteral("K") : QStringLiteral("k");
                continue;
            }
            // The crossbar of an f reaches left of its stroke, below the top: the stroke of an F is
            // its left edge, and a T's bar lies along its very top, both ways; the f's hook at the top
            // reaches right alone.
            if (f) {
                if (stem.middleLeft && (glyph.text == u"F" || (stem.crownRight && !stem.topLeft)))
                    glyph.text = QStringLiteral("f");
                continue;
            }
            // A U stands on two upright strokes, an l on one with its serif and its tail.
            if (u) {
                if (stem.alone && stem.topLeft && stem.footRight && !stem.footLeft && !stem.crownRight)
                    glyph.text = QStringLiteral("l");
                continue;
            }
            // A capital L has nothing left of its stroke; a one stands on a foot reaching both ways or
            // on none.
            if (glyph.text == u"L" ? stem.topLeft : stem.footRight && !stem.footLeft)
                glyph.text = QStringLiteral("l");
        }
    }
}

void settleDots(LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    int base = -1;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs) {
            if (glyph.text != u"]")
                continue;
            const auto box = inkBox(glyph, line.box, ink);
            if (!box || box->height() < kMinHeight)
                continue;
            const auto inkedRow = [&](int y) { return anyInk(ink, box->left(), box->right(), y, y); };
            // A dot on top, blank rows, and one stroke from there to the foot.
            int y = box->top();
            while (y <= box->bottom() && inkedRow(y))
                ++y;
            const int dotRows = y - box->top();
            if (y > box->bottom() || dotRows > kMaxDot * box->height())
                continue;
            while (y <= box->bottom() && !inkedRow(y))
                ++y;
            while (y <= box->bottom() && inkedRow(y))
                ++y;
            if (y <= box->bottom())
                continue;
            if (base < 0)
                base = baseline(line.box, ink);
            if (box->bottom() >= base + kDescent)
                glyph.text = QStringLiteral("j");
        }
    }
}

void settleCorners(LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    // The small s of some fonts has the five's corner too, at the x-height: the glyph must stand at the
    // height of the line's capitals, clearly above its small letters.
    std::vector<int> xTops;
    std::vector<int> capTops;
    std::vector<int> capBottoms;
    std::vector<std::pair<LineReading::Glyph *, QRect>> candidates;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs) {
            if (glyph.text.size() != 1)
                continue;
            const QChar c = glyph.text[0];
            const bool isShort = kShortLetters.contains(c);
            const bool isCapital = kCapitals.contains(c);
            if (!isShort && !isCapital && c != u'S')
                continue;
            const auto box = inkBox(glyph, line.box, ink);
            if (!box)
                continue;
            if (isShort) {
                xTops.push_back(box->top());
            } else if (isCapital) {
                capTops.push_back(box->top());
                capBottoms.push_back(box->bottom());
            } else if (box->width() >= kMinWidth && box->height() >= kMinHeight) {
                candidates.emplace_back(&glyph, *box);
            }
        }
    }
    if (int(capTops.size()) < kMinReferences || candidates.empty())
        return;
    const int capTop = median(capTops);
    // Within a third of the way down to the x-height; on a line with too few small letters to show it,
    // within a row of the capitals' top where they are tall enough for the x-height to lie two rows
    // below it.
    int gap = 3;
    if (int(xTops.size()) >= kMinReferences)
        gap = median(xTops) - capTop;
    else if (median(capBottoms) - capTop + 1 < kMinCapHeight)
        return;
    if (gap < kMinHeightGap)
        return;
    for (const auto &[glyph, box] : candidates) {
        if (std::abs(box.top() - capTop) * 3 > gap)
            continue;
        // The top row inked from the corner over most of the width, and the column of the corner from
        // there down to the bowl. The corner stands at the left edge of the glyph's upper half (the
        // five's tail may reach further left below).
        int corner = box.right() + 1;
        for (int y = box.top(); y <= box.top() + box.height() / 2; ++y) {
            for (int x = box.left(); x < corner; ++x) {
                if (ink.isInk(x, y)) {
                    corner = x;
                    break;
                }
            }
        }
        if (corner > box.right() || !ink.isInk(corner, box.top()))
            continue;
        int bar = 0;
        while (corner + bar <= box.right() && ink.isInk(corner + bar, box.top()))
            ++bar;
        int stroke = 0;
        while (box.top() + stroke <= box.bottom() && ink.isInk(corner, box.top() + stroke))
            ++stroke;
        if (bar >= kMinCornerBar * box.width() && stroke >= kMinCornerStroke * box.height())
            glyph->text = QStringLiteral("5");
    }
}

void settleCase(LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    const QString &shortLetters = kShortLetters;
    const QString &capitals = kCapitals;
    // Twins told apart by height alone, then twins whose small form also hangs below the baseline.
    static const QString lower = QStringLiteral("cosuvwxzpy");
    static const QString upper = QStringLiteral("COSUVWXZPY");
    static const qsizetype firstDescending = lower.indexOf(u'p');
    std::vector<int> xTops;
    std::vector<int> capTops;
    std::vector<int> widths;
    struct Candidate
    {
        LineReading::Glyph *glyph;
        QRect box;
        qsizetype letter;
    };
    std::vector<Candidate> candidates;
    std::vector<Candidate> capitalIs; // read as a capital I
    std::vector<LineReading::Glyph *> glyphs;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs)
            glyphs.push_back(&glyph);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        LineReading::Glyph &glyph = *glyphs[i];
        if (glyph.text.size() != 1)
            continue;
        const QChar c = glyph.text[0];
        const bool isShort = shortLetters.contains(c);
        const bool isCapital = capitals.contains(c);
        const qsizetype letter = std::max(lower.indexOf(c), upper.indexOf(c));
        if (c == u'I') {
            if (const auto box = inkBox(glyph, line.box, ink))
                capitalIs.push_back(Candidate { &glyph, *box, -1 });
            continue;
        }
        if (!isShort && !isCapital && letter < 0)
            continue;
        auto box = inkBox(glyph, line.box, ink);
        // A twin whose ink touches a neighbour's shows its height in the columns it holds alone, where a
        // neighbour's stroke reaching a column into them does not change it: a capital whose tall
        // strokes stand at its sides (V, W) and a box that misses a column of them are left as read.
        if (!box && letter >= 0) {
            const LineReading::Glyph *before = i > 0 ? glyphs[i - 1] : nullptr;
            const LineReading::Glyph *after = i + 1 < glyphs.size() ? glyphs[i + 1] : nullptr;
            const auto all = ownColumnsBox(glyph, before, after, line.box, ink, 0);
            const auto inner = ownColumnsBox(glyph, before, after, line.box, ink, 1);
            if (all && inner && all->top() == inner->top() && all->bottom() == inner->bottom())
                box = all;
        }
        if (!box)
            continue;
        if (isShort) {
            xTops.push_back(box->top());
            widths.push_back(box->width());
        } else if (isCapital) {
            capTops.push_back(box->top());
        } else if (!hasBlankColumn(*box, ink)) {
            candidates.push_back(Candidate { &glyph, *box, letter });
        }
    }
    // A line with one such small letter: a twin read small whose top stands on the same row confirms
    // its x-height (a capital read small would stand at the cap height instead).
    if (xTops.size() == 1) {
        const int only = xTops.front();
        for (const Candidate &candidate : candidates) {
            if (lower.contains(candidate.glyph->text) && std::abs(candidate.box.top() - only) <= 1)
                xTops.push_back(candidate.box.top());
        }
    }
    if (int(xTops.size()) < kMinReferences || int(capTops.size()) < kMinReferences
        || (candidates.empty() && capitalIs.empty()))
        return;
    const int xTop = median(xTops);
    const int capTop = median(capTops);
    const int gap = xTop - capTop;
    if (gap < kMinHeightGap)
        return;
    // A capital I reaching only the x-height is the r of a font that gives it a serif and a foot: the
    // recognizer takes its arm for the I's top bar.
    for (const Candidate &candidate : capitalIs) {
        if (std::abs(candidate.box.top() - xTop) * 3 <= gap
            && stemOf(*candidate.glyph, line.box, ink).crownRight)
            candidate.glyph->text = QStringLiteral("r");
    }
    const int width = median(widths);
    int base = -1;
    for (const Candidate &candidate : candidates) {
        // Ink wider than a letter holds a neighbour's too.
        if (candidate.box.width() > kMaxLetterWidth * width)
            continue;
        // Clearly nearer one height than the other.
        const int top = candidate.box.top();
        bool toCapital = std::abs(top - capTop) * 3 <= gap;
        bool toSmall = !toCapital && std::abs(top - xTop) * 3 <= gap;
        if (candidate.letter >= firstDescending && (toCapital || toSmall)) {
            // The small p and y hang below the baseline, their capitals stand on it: both must agree.
            if (base < 0)
                base = baseline(line.box, ink);
            const bool descends = candidate.box.bottom() >= base + kDescent;
            toCapital = toCapital && candidate.box.bottom() <= base + 1;
            toSmall = toSmall && descends;
        }
        if (toCapital)
            candidate.glyph->text = QString(upper[candidate.letter]);
        else if (toSmall)
            candidate.glyph->text = QString(lower[candidate.letter]);
    }
}

bool settle(LineReading::Line &line, const TextLineFinder::InkMap &ink, bool monospaced)
{
    const bool marksZeros = settleZeros(line, ink);
    settleStems(line, ink, monospaced);
    settleDots(line, ink);
    settleCase(line, ink);
    settleCorners(line, ink);
    return marksZeros;
}

void settleInMarkingFont(LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    settleZeros(line, ink, true);
    settleCase(line, ink);
}

} // namespace GlyphShapes
