/*
 * Turns a located line into candidate strings with a box for each piece of text. inkSpaces() first
 * decides from the ink which gaps between words are spaces; readings() takes that list, builds the
 * best string, then builds one more for each affordable alternative glyph. Both go through
 * assemble(), which is the one place where spaces are inserted and boxes converted. The two steps
 * share a numbering of gaps that counts words with glyphs only, and it must stay the same in both.
 */
#include "LineReading.h"

#include <algorithm>
#include <tuple>

#include "Text.h"

namespace LineReading {
namespace {

// Printable ASCII from 0x21 to 0x7E, so digits and punctuation count as well as letters.
bool isLatinGlyph(QStringView glyph)
{
    return glyph.size() == 1 && glyph[0].unicode() > 0x20 && glyph[0].unicode() < 0x7F;
}

// Measures from centre to centre inside words only, so the gaps between words do not widen the
// result. With an even count the upper middle value is taken: 8, 9, 11, 30 gives 11. Returns 0
// when no two Latin glyphs are adjacent.
double medianLatinAdvance(const Line &line)
{
    std::vector<double> advances;
    for (const Word &word : line.words) {
        for (std::size_t i = 1; i < word.glyphs.size(); ++i) {
            const Glyph &previous = word.glyphs[i - 1];
            const Glyph &current = word.glyphs[i];
            if (isLatinGlyph(previous.text) && isLatinGlyph(current.text))
                advances.push_back(current.box.center().x() - previous.box.center().x());
        }
    }
    if (advances.empty())
        return 0;
    std::nth_element(
        advances.begin(), advances.begin() + std::ptrdiff_t(advances.size() / 2), advances.end());
    return advances[advances.size() / 2];
}

// Flips the vertical axis by measuring from the box's lower edge: in an image 100 high, a box at y
// 20 with height 10 starts at 1 - 30/100 = 0.7. Neither image dimension may be 0.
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
    // Indices into the compacted line that readings() builds, not into the caller's line.
    std::size_t word = 0;
    std::size_t glyph = 0;
    std::size_t alternative = 0;
    double cost = 0;
};

RecognizedText assemble(
    const Line &line, const std::vector<bool> &inkSpaces, QSize imageSize, const Substitution *substitution)
{
    // Returns a reference into `line`, not a copy, because previousText keeps its address across
    // iterations.
    const auto glyphText = [&](std::size_t w, std::size_t g) -> const QString & {
        const Glyph &glyph = line.words[w].glyphs[g];
        if (substitution && substitution->word == w && substitution->glyph == g)
            return glyph.alternatives[substitution->alternative].text;
        return glyph.text;
    };

    RecognizedText reading;
    const Glyph *previous = nullptr;
    const QString *previousText = nullptr;
    std::size_t previousWord = 0;
    for (std::size_t w = 0; w < line.words.size(); ++w) {
        const Word &word = line.words[w];
        for (std::size_t g = 0; g < word.glyphs.size(); ++g) {
            const Glyph &glyph = word.glyphs[g];
            const QString &text = glyphText(w, g);
            if (text.isEmpty())
                continue;
            // Entry w - 1 is the gap in front of word w. A gap beyond the end of the list gets no
            // space.
            if (previous && previousWord != w && w - 1 < inkSpaces.size() && inkSpaces[w - 1]) {
                // Compares the texts after substitution, so an alternative glyph can also add or
                // remove a space.
                const bool unspaced = isUnspacedScript(*previousText) && isUnspacedScript(text);
                if (!unspaced) {
                    // The space gets a box too, filling the gap at the line's full height; where
                    // the neighbours overlap, its width is 0 instead of negative.
                    const double left = previous->box.right();
                    const QRectF gap(
                        left, line.box.top(), std::max(0.0, glyph.box.left() - left), line.box.height());
                    const qsizetype at = reading.string.size();
                    reading.string.append(u' ');
                    reading.characterBoxes.push_back(
                        CharacterBox { TextRange { at, at + 1 }, normalized(gap, imageSize) });
                }
            }
            const qsizetype at = reading.string.size();
            reading.string.append(text);
            reading.characterBoxes.push_back(
                CharacterBox { TextRange { at, reading.string.size() }, normalized(glyph.box, imageSize) });
            previous = &glyph;
            previousText = &text;
            previousWord = w;
        }
    }
    return reading;
}

} // namespace

// Four glyphs at 90 and one at 40 give 400 / 5 = 80.
double Line::confidence() const
{
    double sum = 0;
    std::size_t count = 0;
    for (const Word &word : words) {
        sum += word.confidence * double(word.glyphs.size());
        count += word.glyphs.size();
    }
    return count == 0 ? 0 : sum / double(count);
}

QString Line::plainText() const
{
    QString text;
    for (const Word &word : words) {
        if (!text.isEmpty())
            text.append(u' ');
        for (const Glyph &glyph : word.glyphs)
            text.append(glyph.text);
    }
    return text;
}

// Looks at the first code point only. Hangul syllables lie outside these ranges, and an empty
// glyph counts as spaced.
bool isUnspacedScript(QStringView glyph)
{
    if (glyph.isEmpty())
        return false;
    const char32_t c = Text::firstScalar(glyph);
    return (c >= 0x3000 && c <= 0x30FF) // CJK punctuation, hiragana, katakana
        || (c >= 0x31F0 && c <= 0x31FF) // katakana extensions
        || (c >= 0x3400 && c <= 0x4DBF) // Han extension A
        || (c >= 0x4E00 && c <= 0x9FFF) // Han
        || (c >= 0xF900 && c <= 0xFAFF) // compatibility ideographs
        || (c >= 0xFF00 && c <= 0xFFEF) // full-width and half-width forms
        || (c >= 0x20000 && c <= 0x3FFFF); // Han supplementary planes
}

std::vector<bool> inkSpaces(
    const Line &line, const std::vector<bool> &inkColumns, int inkOrigin, double spaceRatio)
{
    std::vector<bool> spaces;
    if (line.words.size() < 2)
        return spaces;
    // Without adjacent Latin glyphs, half the line's height stands in for the advance. At an
    // advance of 20 and a ratio of 0.45, a space needs 9 blank columns in a row.
    double advance = medianLatinAdvance(line);
    if (advance <= 0)
        advance = 0.5 * line.box.height();
    const double minimumBlank = spaceRatio * advance;

    const Word *previousWord = nullptr;
    for (const Word &word : line.words) {
        if (word.glyphs.empty())
            continue;
        if (!previousWord) {
            previousWord = &word;
            continue;
        }
        // Searching between the centres, not the box edges, keeps the result from depending on how
        // tightly the boxes fit. If the centres are out of order the loop does not run and the
        // widest run stays 0.
        const double from = previousWord->glyphs.back().box.center().x();
        const double to = word.glyphs.front().box.center().x();
        int widest = 0;
        int run = 0;
        for (int x = int(from); x < int(to); ++x) {
            const int i = x - inkOrigin;
            // Columns outside the profile count as inked, so missing data ends a run and cannot
            // create a space.
            const bool blank = i >= 0 && i < int(inkColumns.size()) && !inkColumns[std::size_t(i)];
            run = blank ? run + 1 : 0;
            widest = std::max(widest, run);
        }
        spaces.push_back(widest >= minimumBlank);
        previousWord = &word;
    }
    return spaces;
}

std::vector<RecognizedText> readings(const Line &line, const std::vector<bool> &inkSpaces, QSize imageSize,
    double maxCost, std::size_t maxCount)
{
    std::vector<RecognizedText> result;
    if (maxCount == 0)
        return result;
    // Empty words (no glyphs) take no gap of their own.
    Line compact { line.box, {} };
    // Keeps the gap numbering of inkSpaces(): for words A, empty, B it yields a single entry, and
    // B must be word 1 to find it at index 0.
    for (const Word &word : line.words) {
        if (!word.glyphs.empty())
            compact.words.push_back(word);
    }
    result.push_back(assemble(compact, inkSpaces, imageSize, nullptr));
    // With no text in the best reading, there are no readings at all, even if alternatives exist.
    if (result.front().string.isEmpty())
        return {};

    std::vector<Substitution> substitutions;
    for (std::size_t w = 0; w < compact.words.size(); ++w) {
        const auto &glyphs = compact.words[w].glyphs;
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            for (std::size_t a = 0; a < glyphs[g].alternatives.size(); ++a) {
                const Alternative &alternative = glyphs[g].alternatives[a];
                if (alternative.cost <= maxCost && !alternative.text.isEmpty()
                    && alternative.text != glyphs[g].text)
                    substitutions.push_back(Substitution { w, g, a, alternative.cost });
            }
        }
    }
    // Stable, so swaps of equal cost stay in the order of the line.
    std::stable_sort(substitutions.begin(), substitutions.end(),
        [](const Substitution &a, const Substitution &b) { return a.cost < b.cost; });
    for (const Substitution &substitution : substitutions) {
        if (result.size() >= maxCount)
            break;
        RecognizedText reading = assemble(compact, inkSpaces, imageSize, &substitution);
        // Different swaps can spell the same string; the cheaper one came first and is kept.
        // Duplicates do not use up maxCount.
        const bool known = std::any_of(result.begin(), result.end(),
            [&](const RecognizedText &r) { return r.string == reading.string; });
        if (!known)
            result.push_back(std::move(reading));
    }
    return result;
}

} // namespace LineReading
