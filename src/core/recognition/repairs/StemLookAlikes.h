#pragma once

#include <vector>

#include "recognition/lines/InkMap.h"
#include "recognition/LineReading.h"

// The small l, the capital I and the one are a single upright stroke in most monospaced fonts, told
// apart only by the little ink beside it: a serif at the top left, a flag, a foot to either side, a bar
// across the top. Which of these each of the three carries differs from font to font, so it is learnt
// from the glyphs of the page whose neighbours leave no doubt (a one among digits, a capital I among
// capitals, a small l among small letters), and then decides the glyphs the recognizer read as one of
// the three among random letters and digits.
namespace StemLookAlikes {

// A monospaced line as the road hands it over: read, placed on its ink, its shapes settled.
struct FontLine
{
    LineReading::Line *line;
    std::vector<QString> *separators; // what stands between each glyph and the next
    double pitch; // of its character grid
};

// The stage's entry, once every line of the image is read. Lines of one font are taken together: from
// the narrowest pitch up, each font takes the lines whose pitch lies within 5 % of its first one's. For
// each of l, I and 1 the stroke that most of its certain glyphs show (at least two glyphs, more than
// half of them) is the font's; when the strokes learnt differ, a glyph read as one of them, and not
// certain, whose stroke is another's font stroke and not its own becomes that other. Where two of them
// show the same ink beside the stroke (the small l and the one of some fonts both have a flag at the top
// and a foot both ways), the stroke is told by that ink and whether it rises above the flat capitals of
// its line, as the small l's ascender does in many fonts; glyphs on lines without two such capitals are
// then left as read.
void settle(std::vector<FontLine> &lines, const TextLineFinder::InkMap &ink);

} // namespace StemLookAlikes
