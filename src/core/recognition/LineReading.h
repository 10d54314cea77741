#pragma once

#include <vector>

#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>

#include "recognition/TextLineFinder.h"
#include "recognition/TextObservation.h"

// A recognised line as the recognizer located it (words of glyphs with their boxes and alternative
// choices), and how it becomes the candidate readings of a text observation: what really separates two
// neighbouring glyphs (nothing, a space, an underscore), judged from the ink rather than from the
// recognizer's word breaks, and which alternative glyphs are close enough to the best to form another
// reading.
namespace LineReading {

struct Alternative
{
    QString text;
    double cost = 0; // how much worse than the glyph's best choice; 0 is as good
};

struct Glyph
{
    QString text;
    QRectF box; // image pixels, origin top-left
    std::vector<Alternative> alternatives; // cheapest first; never the best choice itself
};

struct Word
{
    std::vector<Glyph> glyphs;
    double confidence = 0; // 0...100
};

struct Line
{
    QRectF box; // image pixels, origin top-left
    std::vector<Word> words;

    // Mean word confidence weighted by glyph count; 0 for a line without glyphs.
    double confidence() const;
    // The best reading with a plain space between words.
    QString plainText() const;
};

// Chinese and Japanese script: Han ideographs, kana, CJK punctuation and full-width forms. Text in these
// scripts carries no spaces between characters (Korean does, and is not counted here).
bool isUnspacedScript(QStringView glyph);

// Punctuation as it stands on the screen: full-width commas, colons and brackets read inside Latin text
// become their ASCII forms, so do the ideographs ten and one read there (a plus sign, a hyphen), and on a
// monospaced line (code, terminals, where quotes are drawn straight) curly quotes become straight ones.
void normalizePunctuation(Line &line);

// What stands between each glyph of the line and the next (glyphs counted over all words in order):
// "" inside a word, " " between words, unless the ink says otherwise.
// - Monospaced Latin text is measured on its character grid: neighbours one cell apart touch; each
//   empty cell between them is a space, a cell with ink only along the bottom is an underscore.
// - Elsewhere a gap between words is a space only when its widest blank run of columns reaches
//   `spaceRatio` of the median advance of the line's Latin glyphs; ink only along the bottom of the gap
//   is an underscore.
inline constexpr double kSpaceRatio = 0.36;
std::vector<QString> separators(
    const Line &line, const TextLineFinder::InkProfile &ink, double spaceRatio = kSpaceRatio);

// The pitch of the character grid of a monospaced line (Latin glyphs set one cell apart); 0 for a line
// that is not monospaced.
double monospacedPitch(const Line &line, const TextLineFinder::InkProfile &ink);

// Sets each glyph's box to its own ink, a pixel of anti-aliasing on either side, within the slot the
// line gives it: from the middle of the blank run before it to the middle of the blank run after it.
// The recognizer's own boxes are loose and shifted; fitted this way, a range of glyphs covers their
// ink, so a mask laid over it hides them entirely.
void fitGlyphsToInk(Line &line, const TextLineFinder::InkProfile &ink);

// The three above on one line, its glyphs placed on the ink once: the separators and the pitch as the
// recognizer's glyphs give them, then the glyphs fitted to their ink.
struct Layout
{
    std::vector<QString> separators;
    double pitch = 0;
};
Layout placeOnInk(Line &line, const TextLineFinder::InkProfile &ink);

// Up to `maxCount` readings, most likely first: the best choices, then readings that each take one
// alternative glyph costing at most `maxCost`, cheapest first. A separating space between two glyphs
// of unspaced scripts is dropped. Boxes are normalised to `imageSize` with the origin at the
// bottom-left.
std::vector<RecognizedText> readings(const Line &line, const std::vector<QString> &separators,
    QSize imageSize, double maxCost, std::size_t maxCount = 8);

} // namespace LineReading
