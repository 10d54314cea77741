#include "recognition/repairs/GlyphPlacement.h"

#include <algorithm>
#include <cmath>

#include "recognition/repairs/CharacterGrid.h"
#include "recognition/repairs/GlyphAlignment.h"
#include "recognition/repairs/InkGaps.h"
#include "recognition/repairs/LineSeparators.h"
#include "recognition/Median.h"

namespace LineReading {
namespace {

// Pixels a glyph's box reaches beyond its ink on either side (anti-aliasing, rounding).
constexpr double kGlyphMargin = 2.0;

// Punctuation that ends a value (a closing quote or bracket, a separator after it) or opens one.
bool isClosingPunctuation(QStringView glyph)
{
    static const QString marks = QStringLiteral("\"'`)]}>,;:，；：）】」』》、。");
    return glyph.size() == 1 && marks.contains(glyph[0]);
}

bool isOpeningPunctuation(QStringView glyph)
{
    static const QString marks = QStringLiteral("\"'`([{<=:：（【「『《");
    return glyph.size() == 1 && marks.contains(glyph[0]);
}

// Distances between the centres of neighbouring Latin glyphs of a word.
std::vector<double> latinAdvances(const std::vector<Placed> &glyphs, const std::vector<double> &centres)
{
    std::vector<double> result;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (glyphs[i].word == glyphs[i + 1].word && isLatinGlyph(glyphs[i].glyph->text)
            && isLatinGlyph(glyphs[i + 1].glyph->text))
            result.push_back(centres[i + 1] - centres[i]);
    }
    return result;
}

std::vector<double> boxCentres(const std::vector<Placed> &glyphs)
{
    std::vector<double> centres;
    for (const Placed &placed : glyphs)
        centres.push_back(placed.glyph->box.center().x());
    return centres;
}

// The recognizer's box of each glyph, except that a box reaching past the whole box of a neighbour ends
// where that neighbour's begins: the recognizer sometimes stretches the last glyph of a word over the
// words after it, to the end of the line.
std::vector<QRectF> readBoxes(const std::vector<Placed> &glyphs)
{
    std::vector<QRectF> boxes;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        QRectF box = glyphs[i].glyph->box;
        if (i + 1 < glyphs.size()) {
            const QRectF &next = glyphs[i + 1].glyph->box;
            if (box.right() > next.right() && next.left() > box.left())
                box.setRight(next.left());
        }
        if (i > 0) {
            const QRectF &previous = glyphs[i - 1].glyph->box;
            if (box.left() < previous.left() && previous.right() < box.right())
                box.setLeft(previous.right());
        }
        boxes.push_back(box);
    }
    return boxes;
}

// The middle of the ink inside each glyph's box: the recognizer's boxes are loose and often shifted,
// the ink is not.
std::vector<double> inkCentres(const std::vector<QRectF> &boxes, const TextLineFinder::InkProfile &ink)
{
    std::vector<double> centres;
    for (const QRectF &box : boxes) {
        double sum = 0;
        int count = 0;
        for (int x = int(std::ceil(box.left())); x < int(std::ceil(box.right())); ++x) {
            if (ink.at(x).top >= 0) {
                sum += x + 0.5;
                ++count;
            }
        }
        centres.push_back(count > 0 ? sum / count : box.center().x());
    }
    return centres;
}

// The glyphs of the line, placed at `centres`, fitted to their ink (see fitGlyphsToInk).
void fitToCentres(Line &line, const std::vector<Placed> &placed, const std::vector<double> &centres,
    const TextLineFinder::InkProfile &ink)
{
    const double lineLeft = line.box.left();
    const double lineRight = line.box.right();

    // Cuts between neighbours, in the widest blank run between their centres: in its middle, except
    // beside punctuation that closes or opens a value. A mask over a range ends where the next glyph's
    // box begins; closing punctuation is never part of the value before it, so that value keeps its
    // whole margin, and a value that follows opening punctuation keeps its margin the same way.
    std::vector<double> cuts;
    double previousCut = lineLeft;
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const double from = std::min(centres[i - 1], centres[i]);
        const double to = std::max(centres[i - 1], centres[i]);
        const BlankRun blank = widestBlankRun(ink, int(std::ceil(from)), int(std::ceil(to)));
        double cut = (from + to) / 2;
        if (blank.width > 0) {
            const double runEnd = blank.end;
            const double runStart = blank.end - blank.width;
            const QString &before = placed[i - 1].glyph->text;
            const QString &after = placed[i].glyph->text;
            // A full stop that ends a word ends a sentence, not a host name or a number.
            const bool stop
                = after == u"." && (i + 1 == placed.size() || placed[i + 1].word != placed[i].word);
            if ((isClosingPunctuation(after) || stop) && !isClosingPunctuation(before))
                cut = std::min<double>(runEnd, runStart + kGlyphMargin);
            else if (isOpeningPunctuation(before) && !isOpeningPunctuation(after))
                cut = std::max<double>(runStart, runEnd - kGlyphMargin);
            else
                cut = (runStart + runEnd) / 2.0;
        }
        cut = std::clamp(cut, previousCut, lineRight);
        cuts.push_back(cut);
        previousCut = cut;
    }

    // Each glyph takes its slot between the cuts, narrowed to its own ink and a margin on either side:
    // a wide gap (a space) is not part of the glyph beside it.
    std::vector<Glyph *> glyphs;
    for (Word &word : line.words) {
        for (Glyph &glyph : word.glyphs)
            glyphs.push_back(&glyph);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const double slotLeft = i == 0 ? lineLeft : cuts[i - 1];
        const double slotRight = i + 1 == glyphs.size() ? lineRight : cuts[i];
        int firstInk = -1;
        int lastInk = -1;
        for (int x = int(std::ceil(slotLeft)); x < int(std::ceil(slotRight)); ++x) {
            if (ink.at(x).top < 0)
                continue;
            if (firstInk < 0)
                firstInk = x;
            lastInk = x;
        }
        double left = slotLeft;
        double right = std::max(slotLeft, slotRight);
        if (firstInk >= 0) {
            left = std::max(slotLeft, firstInk - kGlyphMargin);
            right = std::max(left, std::min(slotRight, lastInk + 1.0 + kGlyphMargin));
        }
        Glyph &glyph = *glyphs[i];
        glyph.box = QRectF(left, glyph.box.top(), right - left, glyph.box.height());
    }
}

// Pixels a box may stand past the one it lies in and still be taken as inside it.
constexpr double kNestingSlack = 1.0;
// Ink at most this many of the line's advances wide holds one glyph.
constexpr double kOneGlyphWide = 1.2;
// A box less than this many advances wide was squeezed, not drawn around a glyph: on long tokens the
// recognizer now and then reports a run of glyphs ("EAAAAABG") at one point, and letters read alike
// there are each a glyph of their own, not one glyph read twice.
constexpr double kLeastGlyphBox = 0.3;

// The recognizer now and then reports one glyph as the same symbol twice ("866" over the ink of "86"),
// the box of one lying inside the other's. Glyphs read right never nest so, and two glyphs have ink of
// their own: two neighbours of a word read alike, the box of one inside the other's, that the pairing
// with the ink (`placed`) leaves sharing one piece of ink no wider than a glyph, are one glyph. The one
// with the wider box stays. Returns whether a glyph went.
bool mergeRepeatedSymbols(Line &line, const std::vector<Placed> &glyphs, const Placement &placed)
{
    std::vector<const Glyph *> repeated;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        const Glyph &first = *glyphs[i].glyph;
        const Glyph &second = *glyphs[i + 1].glyph;
        if (glyphs[i].word != glyphs[i + 1].word || first.text != second.text)
            continue;
        const bool firstOuter = first.box.width() >= second.box.width();
        const QRectF &outer = firstOuter ? first.box : second.box;
        const QRectF &inner = firstOuter ? second.box : first.box;
        if (inner.left() < outer.left() - kNestingSlack || inner.right() > outer.right() + kNestingSlack)
            continue;
        // Glyphs on inks of their own end and begin on either side of a blank column.
        const bool shared = placed.rights[i] == placed.lefts[i + 1];
        if (outer.width() < kLeastGlyphBox * placed.pitch)
            continue;
        if (shared && placed.rights[i + 1] - placed.lefts[i] <= kOneGlyphWide * placed.pitch)
            repeated.push_back(firstOuter ? &second : &first);
    }
    if (repeated.empty())
        return false;
    for (Word &word : line.words) {
        std::erase_if(word.glyphs, [&](const Glyph &glyph) {
            return std::find(repeated.begin(), repeated.end(), &glyph) != repeated.end();
        });
    }
    return true;
}

} // namespace

Placement placement(
    const std::vector<Placed> &glyphs, const TextLineFinder::InkProfile &ink, double lineHeight)
{
    Placement result;
    // The glyphs are paired with the blobs of ink they stand on first: the recognizer's boxes drift.
    const std::vector<QRectF> boxes = readBoxes(glyphs);
    const std::vector<double> estimated = inkCentres(boxes, ink);
    const double estimatedPitch = median(latinAdvances(glyphs, estimated));
    std::vector<GlyphAlignment::Glyph> estimates;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const QRectF &box = boxes[i];
        const QString &text = glyphs[i].glyph->text;
        const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
        estimates.push_back(GlyphAlignment::Glyph {
            estimated[i], box.left(), box.right(), !isLatinGlyph(text), isMark(text), digit });
    }
    for (const GlyphAlignment::Position &position : GlyphAlignment::positionsOnInk(
             estimates, ink, estimatedPitch > 0 ? estimatedPitch : 0.5 * lineHeight)) {
        result.centres.push_back(position.centre);
        result.lefts.push_back(position.left);
        result.rights.push_back(position.right);
    }

    const std::vector<double> latin = latinAdvances(glyphs, result.centres);
    const double measured = median(latin);
    std::vector<double> widths;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        widths.push_back(result.rights[i] - result.lefts[i]);
    result.monospaced = isMonospaced(glyphs, result.centres, latin, measured, widths);
    result.pitch = measured > 0 ? measured : 0.5 * lineHeight;
    if (result.monospaced) {
        if (const auto grid = fitGrid(glyphs, result.centres, result.pitch, ink)) {
            result.pitch = grid->pitch;
            if (auto aligned = alignToGrid(glyphs, result.centres, *grid, ink, baselineRow(ink)))
                result.centres = std::move(*aligned);
        }
    }
    return result;
}

bool isMonospacedLine(const Line &line)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    const std::vector<double> centres = boxCentres(glyphs);
    const std::vector<double> latin = latinAdvances(glyphs, centres);
    return isMonospaced(glyphs, centres, latin, median(latin));
}

double monospacedPitch(const Line &line, const TextLineFinder::InkProfile &ink)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    if (glyphs.size() < 2)
        return 0;
    const Placement placed = placement(glyphs, ink, line.box.height());
    return placed.monospaced ? placed.pitch : 0;
}

void fitGlyphsToInk(Line &line, const TextLineFinder::InkProfile &ink)
{
    const std::vector<Placed> placed = placedGlyphs(line);
    if (placed.empty())
        return;
    fitToCentres(line, placed, placement(placed, ink, line.box.height()).centres, ink);
}

Layout placeOnInk(Line &line, const TextLineFinder::InkProfile &ink)
{
    std::vector<Placed> glyphs = placedGlyphs(line);
    if (glyphs.empty())
        return {};
    Placement placed = placement(glyphs, ink, line.box.height());
    if (mergeRepeatedSymbols(line, glyphs, placed)) {
        glyphs = placedGlyphs(line);
        placed = placement(glyphs, ink, line.box.height());
    }
    Layout layout;
    if (glyphs.size() >= 2) {
        layout.separators = separatorsOf(glyphs, placed, ink, kSpaceRatio);
        layout.pitch = placed.monospaced ? placed.pitch : 0;
    }
    fitToCentres(line, glyphs, placed.centres, ink);
    return layout;
}

} // namespace LineReading
