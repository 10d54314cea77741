#pragma once

#include <vector>

#include <QString>

#include "recognition/repairs/GlyphPlacement.h"
#include "recognition/lines/InkMap.h"
#include "recognition/LineReading.h"

// What really separates two neighbouring glyphs of a line (nothing, a space, an underscore, a full stop
// the recognizer lost), judged from the ink between them rather than from the recognizer's word breaks.
namespace LineReading {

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

// The same for at least two glyphs already placed on the ink.
std::vector<QString> separatorsOf(const std::vector<Placed> &glyphs, const Placement &placed,
    const TextLineFinder::InkProfile &ink, double spaceRatio);

} // namespace LineReading
