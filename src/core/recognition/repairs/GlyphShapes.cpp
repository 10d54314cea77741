#include "recognition/repairs/GlyphShapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "recognition/repairs/GlyphInk.h"

namespace GlyphShapes {
namespace {

using GlyphInk::anyInk;
using GlyphInk::baseline;
using GlyphInk::inkBox;
using GlyphInk::kDescent;
using GlyphInk::kMinHeight;
using GlyphInk::kMinWidth;

// The middle of a glyph's ink box where a zero's dot or slash lies: this share of its width and height
// is left out on every side. An O's stroke stays well outside it.
constexpr double kRim = 0.3;
// A dot stands apart above its stroke and takes at most this share of the glyph's height.
constexpr double kMaxDot = 0.3;
// Rows an at sign reaches below the baseline, at least.
constexpr int kAtSignDescent = 2;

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

void settleAccents(LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    const auto isAsciiLetterOrDigit = [](const LineReading::Glyph &glyph) {
        if (glyph.text.size() != 1)
            return false;
        const QChar c = glyph.text[0];
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    for (LineReading::Word &word : line.words) {
        for (std::size_t i = 1; i + 1 < word.glyphs.size(); ++i) {
            LineReading::Glyph &glyph = word.glyphs[i];
            if (glyph.text != u"\u00e9" || !isAsciiLetterOrDigit(word.glyphs[i - 1])
                || !isAsciiLetterOrDigit(word.glyphs[i + 1]))
                continue;
            const auto box = inkBox(glyph, line.box, ink);
            if (!box || box->width() < kMinWidth || box->height() < kMinHeight)
                continue;
            // The accent of an e stands apart above it: a blank row parts the two.
            bool blankRow = false;
            for (int y = box->top(); y <= box->bottom() && !blankRow; ++y)
                blankRow = !anyInk(ink, box->left(), box->right(), y, y);
            if (!blankRow)
                glyph.text = QStringLiteral("6");
        }
    }
}

bool settle(LineReading::Line &line, const TextLineFinder::InkMap &ink, bool monospaced)
{
    const bool marksZeros = settleZeros(line, ink);
    settleAtSigns(line, ink);
    settleAccents(line, ink);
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
