#include "recognition/repairs/LineSeparators.h"

#include <cmath>

#include "recognition/repairs/InkGaps.h"
#include "recognition/Median.h"

namespace LineReading {
namespace {

// A space between two glyphs of a wide script (hangul; Han and kana take none) leaves a blank run of at
// least this share of their advance; the recognizer breaks words between nearly all of them.
constexpr double kWideSpaceRatio = 0.28;
// The middle of a cell, in pitches either side of its centre, where a lost mark is looked for.
constexpr double kCellCore = 0.3;

} // namespace

std::vector<QString> separatorsOf(const std::vector<Placed> &glyphs, const Placement &placed,
    const TextLineFinder::InkProfile &ink, double spaceRatio)
{
    std::vector<QString> result;
    const std::vector<double> &centres = placed.centres;
    const bool monospaced = placed.monospaced;
    const double pitch = placed.pitch;
    // Wide scripts (Han, kana, hangul) are measured against their own advance; the recognizer makes a
    // word of nearly every such glyph, so neighbours across word breaks count too.
    std::vector<double> wideAdvances;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (!isLatinGlyph(glyphs[i].glyph->text) && !isLatinGlyph(glyphs[i + 1].glyph->text))
            wideAdvances.push_back(centres[i + 1] - centres[i]);
    }
    const double widePitch = median(wideAdvances);
    const int baseline = baselineRow(ink);

    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        const Glyph &left = *glyphs[i].glyph;
        const Glyph &right = *glyphs[i + 1].glyph;
        const bool sameWord = glyphs[i].word == glyphs[i + 1].word;
        QString separator = sameWord ? QString() : QStringLiteral(" ");
        const double from = centres[i];
        const double to = centres[i + 1];

        if (monospaced && isLatinGlyph(left.text) && isLatinGlyph(right.text)) {
            const long cells = std::lround((to - from) / pitch);
            if (cells <= 1) {
                separator.clear();
            } else {
                QString between;
                bool understood = true;
                for (long cell = 1; cell < cells && understood; ++cell) {
                    const double centre = from + double(cell) * pitch;
                    // A mark must stand free in the middle of its cell: the feet and serifs of the
                    // neighbours reach into the cell's sides.
                    switch (classify(
                        ink, baseline, centre - kCellCore * pitch, centre + kCellCore * pitch, true)) {
                    case Gap::blank:
                        if (!between.endsWith(u' '))
                            between.append(u' ');
                        break;
                    case Gap::underscore:
                        // An underscore the recognizer did read spreads over its neighbour cells.
                        if (left.text != u"_" && right.text != u"_")
                            between.append(u'_');
                        break;
                    case Gap::dot:
                        between.append(u'.');
                        break;
                    case Gap::comma:
                        between.append(u',');
                        break;
                    case Gap::other:
                        understood = false;
                        break;
                    }
                }
                // A space the recognizer did not see is added only for cells blank from edge to edge.
                bool emptyCells = true;
                for (long cell = 1; cell < cells; ++cell) {
                    const double centre = from + double(cell) * pitch;
                    emptyCells = emptyCells
                        && widestBlankRun(ink, int(centre - 0.45 * pitch), int(centre + 0.45 * pitch)).width
                            >= int(0.9 * pitch) - 1;
                }
                if (understood && !(sameWord && between.trimmed().isEmpty() && !emptyCells))
                    separator = between;
            }
        } else if (sameWord) {
            // A full stop or comma the recognizer lost inside a word (a file name, a host).
            const Gap gap = classify(ink, baseline, placed.rights[i], placed.lefts[i + 1], true);
            if (gap == Gap::dot || gap == Gap::comma)
                separator = QString(gap == Gap::dot ? u'.' : u',');
        } else {
            const Gap gap = classify(ink, baseline, placed.rights[i], placed.lefts[i + 1], true);
            const bool wide = widePitch > 0 && !isLatinGlyph(left.text) && !isLatinGlyph(right.text);
            const bool spaced = widestBlankRun(ink, int(from), int(to)).width
                >= (wide ? kWideSpaceRatio * widePitch : spaceRatio * pitch);
            if (gap == Gap::underscore && placed.lefts[i + 1] - placed.rights[i] >= 0.3 * pitch
                && left.text != u"_" && right.text != u"_")
                separator = QStringLiteral("_");
            else if (gap == Gap::dot || gap == Gap::comma)
                separator
                    = QString(gap == Gap::dot ? u'.' : u',') + (spaced ? QStringLiteral(" ") : QString());
            else if (!spaced)
                separator.clear();
        }
        result.push_back(separator);
    }
    return result;
}

std::vector<QString> separators(const Line &line, const TextLineFinder::InkProfile &ink, double spaceRatio)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    if (glyphs.size() < 2)
        return {};
    return separatorsOf(glyphs, placement(glyphs, ink, line.box.height()), ink, spaceRatio);
}

} // namespace LineReading
