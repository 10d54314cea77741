#pragma once

#include <vector>

#include <QString>

#include "recognition/lines/InkMap.h"
#include "recognition/LineReading.h"

// One glyph read twice. On long runs of random letters and digits the recognizer sometimes reports a
// single glyph as two symbols side by side: its two cases ("xX", "lL"), or two shapes it hesitated
// between ("5S", "1i", "é6", "G@", "]J"), or reads the edge of a glyph's ink once more as a symbol of its own
// ("/V" for a slash, "bD" for a b). On a monospaced line every glyph fills one cell of the character
// grid, so two such symbols that share one cell are one glyph.
namespace DoubledGlyphs {

// The one glyph two neighbouring symbols read for a single glyph stand for, or an empty string when the
// pair is not one the recognizer makes of one glyph. Case twins take the capital (the glyph's height
// settles its case later), except l and L, which are the small l (a capital L shows its foot and is
// read alone); a digit read together with the letter it resembles is the digit, except a zero beside an
// O, which is the O; an at sign or a J read with a look-alike is the at sign or the J.
QString oneGlyphOf(const QString &first, const QString &second);

// The stage's entry, once the glyphs lie on their ink (LineReading::placeOnInk): on a monospaced line of
// grid `pitch` (0 for a line that is not monospaced, which is left as read), two neighbouring glyphs with
// nothing between them whose boxes together span little more than one cell become one glyph over both
// boxes: the one `oneGlyphOf` knows for the pair, or else, where their ink is one unbroken run, one of
// the two stands on a sliver at its edge (and is no narrow glyph, which a sliver could be) and the glyphs
// beside the two stand a cell from that run, the other, which the recognizer put over most of it. A glyph
// with ink of its own apart from its neighbour's, or with a fair share of one run of ink, stays; so does a
// pair beside a glyph that stands off its cell, where the recognizer's boxes are shifted and one glyph may be
// read on another's ink. `separators` (what stands between each glyph and the next) loses the entry between
// them.
void merge(LineReading::Line &line, std::vector<QString> &separators, double pitch,
    const TextLineFinder::InkProfile &ink);

} // namespace DoubledGlyphs
