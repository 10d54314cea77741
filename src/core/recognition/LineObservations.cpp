/*
 * Expands one read line into several candidate strings, each paired with boxes for its text. The
 * glyphs of all words are flattened into one sequence, and a single routine builds each candidate
 * from it: first with no change, then with one glyph swapped for an alternative. The observation
 * wraps these candidates with the line's own box, so line and character boxes share one coordinate
 * system.
 */
#include "recognition/LineObservations.h"

#include <algorithm>

namespace LineReading {
namespace {

// Flipping the vertical axis turns the lower pixel edge into the new origin: in an image 100 high,
// a box at y 10 with height 20 gets y = 1 - 30/100 = 0.7. Both image sides must be non-zero, as
// they divide.
QRectF normalized(const QRectF &pixels, QSize imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    return QRectF(
        pixels.x() / w, 1.0 - (pixels.y() + pixels.height()) / h, pixels.width() / w, pixels.height() / h);
}

// Where a reading swaps one glyph for an alternative.
struct Substitution
{
    std::size_t glyph = 0; // over all words
    // Index into that glyph's own alternatives.
    std::size_t alternative = 0;
    double cost = 0;
};

// Appends separators and glyph texts in order, recording for each the string range it fills. A
// null substitution gives the best reading.
RecognizedText assemble(const Line &line, const std::vector<Placed> &glyphs,
    const std::vector<QString> &separators, QSize imageSize, const Substitution *substitution)
{
    const auto textOf = [&](std::size_t i) -> const QString & {
        if (substitution && substitution->glyph == i)
            return glyphs[i].glyph->alternatives[substitution->alternative].text;
        return glyphs[i].glyph->text;
    };

    RecognizedText reading;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &glyph = *glyphs[i].glyph;
        // Entry i - 1 belongs to the gap before glyph i; gaps beyond the end of the list get no
        // separator.
        if (i > 0 && i - 1 < separators.size()) {
            QString separator = separators[i - 1];
            // Tested on the substituted texts, so a swap can change whether the space stays.
            if (separator == u" " && isUnspacedScript(textOf(i - 1)) && isUnspacedScript(textOf(i)))
                separator.clear();
            if (!separator.isEmpty()) {
                const double left = glyphs[i - 1].glyph->box.right();
                // The separator's characters share the gap evenly: 12 pixels and two characters
                // give 6 each. Overlapping glyphs give width 0, not a negative one.
                const double width = std::max(0.0, glyph.box.left() - left) / double(separator.size());
                for (qsizetype k = 0; k < separator.size(); ++k) {
                    const QRectF box(left + double(k) * width, line.box.top(), width, line.box.height());
                    const qsizetype at = reading.string.size();
                    reading.string.append(separator[k]);
                    reading.characterBoxes.push_back(
                        CharacterBox { TextRange { at, at + 1 }, normalized(box, imageSize) });
                }
            }
        }
        // A glyph's text may span several UTF-16 units; they share one range and one box.
        const qsizetype at = reading.string.size();
        reading.string.append(textOf(i));
        reading.characterBoxes.push_back(
            CharacterBox { TextRange { at, reading.string.size() }, normalized(glyph.box, imageSize) });
    }
    return reading;
}

} // namespace

std::vector<RecognizedText> readings(const Line &line, const std::vector<QString> &separators,
    QSize imageSize, double maxCost, std::size_t maxCount)
{
    const std::vector<Placed> glyphs = placedGlyphs(line);
    std::vector<RecognizedText> result;
    if (maxCount == 0 || glyphs.empty())
        return result;
    result.push_back(assemble(line, glyphs, separators, imageSize, nullptr));

    std::vector<Substitution> substitutions;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &glyph = *glyphs[i].glyph;
        for (std::size_t a = 0; a < glyph.alternatives.size(); ++a) {
            const Alternative &alternative = glyph.alternatives[a];
            if (alternative.cost <= maxCost && !alternative.text.isEmpty() && alternative.text != glyph.text)
                substitutions.push_back(Substitution { i, a, alternative.cost });
        }
    }
    // Stable, so equal costs keep reading order.
    std::stable_sort(substitutions.begin(), substitutions.end(),
        [](const Substitution &a, const Substitution &b) { return a.cost < b.cost; });
    for (const Substitution &substitution : substitutions) {
        if (result.size() >= maxCount)
            break;
        RecognizedText reading = assemble(line, glyphs, separators, imageSize, &substitution);
        // Different swaps can spell the same string; the cheaper one, already in the list, is
        // kept.
        const bool known = std::any_of(result.begin(), result.end(),
            [&](const RecognizedText &r) { return r.string == reading.string; });
        if (!known)
            result.push_back(std::move(reading));
    }
    return result;
}

std::optional<TextObservation> observation(
    const Line &line, const std::vector<QString> &separators, QSize imageSize, double maxCost)
{
    auto candidates = readings(line, separators, imageSize, maxCost);
    if (candidates.empty())
        return std::nullopt;
    return TextObservation { normalized(line.box, imageSize), std::move(candidates) };
}

} // namespace LineReading
