// The shapes a glyph's height among the line's letters tells: the case of letters whose small and
// capital forms differ only in height, an r read as a capital I, a five read as an S at the height
// of the capitals, and an at sign read as a letter by how far it reaches above and below the small ones.
#include "recognition/repairs/GlyphShapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "recognition/Median.h"
#include "recognition/repairs/GlyphInk.h"

namespace GlyphShapes {
namespace {

using GlyphInk::baseline;
using GlyphInk::hasBlankColumn;
using GlyphInk::inkBox;
using GlyphInk::kDescent;
using GlyphInk::kMinHeight;
using GlyphInk::kMinWidth;
using GlyphInk::ownColumnsBox;

// Letters of a line that show its x-height and its cap height, at least this many of each, which must
// lie at least this many pixels apart.
constexpr int kMinReferences = 2;
constexpr int kMinHeightGap = 2;
// Ink wider than this many times the line's typical short letter holds more than one letter.
constexpr double kMaxLetterWidth = 1.7;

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

// An at sign rises above the x-height by at least this share of it (two rows at least), and hangs
// below the baseline by at least this share of it (a row at least). A round letter overshoots the
// baseline by a row at most, and only at sizes where this share of the x-height is two rows or more.
constexpr double kAtSignRise = 0.2;
constexpr double kAtSignDescent = 0.15;
// Letters an at sign is read as: small letters of the x-height, the g hanging below it (English engines
// read it so), and the d and D of its height.
const QString kAtSignLookAlikes = QStringLiteral("anqgdD");

} // namespace

void settleAtSigns(LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    std::vector<int> xTops;
    std::vector<int> widths;
    std::vector<std::pair<LineReading::Glyph *, QRect>> candidates;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs) {
            if (glyph.text.size() != 1)
                continue;
            const QChar c = glyph.text[0];
            const bool isShort = kShortLetters.contains(c);
            if (!isShort && !kAtSignLookAlikes.contains(c))
                continue;
            const auto box = inkBox(glyph, line.box, ink);
            if (!box)
                continue;
            if (isShort) {
                xTops.push_back(box->top());
                widths.push_back(box->width());
            }
            if (kAtSignLookAlikes.contains(c) && box->width() >= kMinWidth && box->height() >= kMinHeight
                && !hasBlankColumn(*box, ink))
                candidates.emplace_back(&glyph, *box);
        }
    }
    if (int(xTops.size()) < kMinReferences || candidates.empty())
        return;
    const int xTop = median(xTops);
    const int width = median(widths);
    const int base = baseline(line.box, ink);
    const int xHeight = base - xTop + 1;
    if (xHeight < kMinHeight)
        return;
    const int rise = std::max(2, int(std::ceil(kAtSignRise * xHeight)));
    const int descent = std::max(1, int(kAtSignDescent * xHeight));
    for (const auto &[glyph, box] : candidates) {
        if (box.width() > kMaxLetterWidth * width)
            continue;
        if (box.top() > xTop - rise || box.bottom() < base + descent)
            continue;
        // The ring's top and bottom are round: their ink stays clear of the sides of the glyph, where the
        // stem of a d and the upright of a D end.
        const auto clearOfSides
            = [&](int y) { return !ink.isInk(box.left(), y) && !ink.isInk(box.right(), y); };
        if (clearOfSides(box.top()) && clearOfSides(box.bottom()))
            glyph->text = QStringLiteral("@");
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

} // namespace GlyphShapes
