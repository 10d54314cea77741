#pragma once

#include <optional>

#include <QRect>

#include "recognition/lines/InkMap.h"
#include "recognition/LineReading.h"

// Second looks at glyphs the recognizer confuses, settled by their ink. Monospaced fonts mark the zero
// with a dot or a slash through its middle to tell it from the capital O, whose middle is empty; the
// recognizer still reads one for the other, and a slashed zero for an at sign.
namespace GlyphShapes {

// The stage's entry, once the glyphs lie on their ink: zeros, Os and at signs, then at signs read as
// letters, then sixes read as accented es, then ls (and ks on a monospaced line), then js read as brackets,
// then the case of letters by their height, then fives read as Ss. Returns whether a zero or an O of the line
// shows the font's mark (see settleZeros).
bool settle(LineReading::Line &line, const TextLineFinder::InkMap &ink, bool monospaced);

// Settles again a line set in a font that another line has shown to mark its zeros: zeros and at signs
// as settleZeros does for such a font, then the case of letters by their height.
void settleInMarkingFont(LineReading::Line &line, const TextLineFinder::InkMap &ink);

// Glyphs read as a capital O with ink in the middle of their counter become zeros; glyphs read as a
// capital G that reach two rows or more below the baseline with a round bottom and ink in their middle
// are at signs. Where another zero of the line shows the font's mark, or `fontMarksZeros` says the font
// marks its zeros, glyphs read as a zero with an empty middle become capital Os, and glyphs read as an
// at sign with a marked middle that stand on the baseline instead of reaching below it become zeros. A
// glyph whose strokes cannot be told from a neighbour's is left as read. Glyph boxes must already lie on
// their ink (LineReading::placeOnInk). Returns whether a glyph read as a zero or an O shows the mark.
bool settleZeros(LineReading::Line &line, const TextLineFinder::InkMap &ink, bool fontMarksZeros = false);

// Where a glyph built on one upright stroke has ink beside that stroke, at its top and at its foot.
struct Stem
{
    bool known = false;
    bool topLeft = false;
    bool footLeft = false;
    bool footRight = false;
    bool crownRight = false; // ink right of the stroke along the very top
    bool alone = false; // no other upright stroke stands beside it
    int top = 0; // image row of the glyph's highest ink
    bool middleLeft = false; // ink left of the stroke between its top and its foot
};

// The box of a glyph's own ink in image pixels, across the rows of the line; nothing when it holds no
// ink, or when its ink runs on into a neighbour's and its own strokes cannot be told from the
// neighbour's. Glyph boxes must already lie on their ink (LineReading::placeOnInk).
std::optional<QRect> inkBoxOf(
    const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink);

// The stroke of a glyph and the ink beside it, from its own ink across the rows of the line; not known
// when the glyph has too little ink, no upright stroke, or strokes that cannot be told from a neighbour's.
Stem stemOf(const LineReading::Glyph &glyph, const QRectF &lineBox, const TextLineFinder::InkMap &ink);

// Glyphs read as a capital L with ink left of their upright stroke at the top (the serif of an l), and
// glyphs read as a one whose foot reaches only to the right of the stroke (the tail of an l), become
// lowercase ls. So do glyphs read as a capital U that stand on one upright stroke alone (a U has two)
// with the serif and the tail of an l. Glyphs read as a capital F with ink left of their stroke between
// its top and its foot (the crossbar of an f), and glyphs read as a capital T with that crossbar and,
// along their very top, ink right of the stroke but none left of it (the hook of an f), become small fs.
// On a monospaced line, whose letters are drawn large enough for their cell, a k or K takes the case its
// arm shows: a capital's reaches the very top of the glyph, a small letter's only the x-height.
void settleStems(LineReading::Line &line, const TextLineFinder::InkMap &ink, bool monospaced = false);

// Glyphs read as a closing bracket whose ink is a dot over one stroke that hangs below the baseline
// become small js: a bracket is one unbroken stroke, the dot standing apart is the j's (the recognizer
// takes a j's hook and the serif at its top for a bracket's two arms).
void settleDots(LineReading::Line &line, const TextLineFinder::InkMap &ink);

// Glyphs read as a small a, n or q, or as a d or D, whose ink rises above the line's x-height by a fifth
// of it (two rows at least), hangs below its baseline by three twentieths of it (a row at least), and
// is round at its top and at its foot (the ink of its top and bottom rows clear of its sides) are at
// signs: some fonts draw the at sign as a small a inside a ring open at its foot, and the recognizer
// reads the a. Letters read as one of those stand either on the baseline or at the x-height. The
// x-height is the median top of the line's short letters (a, e, g, m, n, r; two at least); ink wider
// than a letter, or with a blank column inside, is left as read.
void settleAtSigns(LineReading::Line &line, const TextLineFinder::InkMap &ink);

// Glyphs read as an e with an acute accent between two ASCII letters or digits of a word whose ink has
// no blank row from its top to its foot are sixes: the accent of an e stands apart above it, where the
// six of some fonts starts with a slanting stroke that runs on into its bowl.
void settleAccents(LineReading::Line &line, const TextLineFinder::InkMap &ink);

// Glyphs read as a capital S whose ink meets at a sharp corner at its top left, a flat top running
// from there over most of its width and an upright stroke down from it over a third of its height,
// become fives: the S curves where the five has its corner. The glyph must stand at the height of the
// line's capitals, clearly above its small letters (at least two of each, as for the case of letters),
// or, on a line with fewer small letters, within a row of the top of capitals at least 8 rows tall: the
// small s of some fonts has that corner too.
void settleCorners(LineReading::Line &line, const TextLineFinder::InkMap &ink);

// Letters whose small and capital forms differ only in height (c, o, s, u, v, w, x, z) take the case whose
// height their ink clearly reaches, measured against the x-height and the cap height that letters of
// the line without such a twin show (at least two of each; a single small letter counts when a twin read
// small stands on the same row). The p and the y take it too where their foot agrees: the small letter
// hangs at least two rows below the baseline, the capital stands on it. Ink wider than a letter, or with
// a blank column inside, holds more than the one letter and is left as read. A twin whose ink touches a
// neighbour's is measured in the columns of its box that no neighbour's box reaches over, less one on
// either side. A glyph read as a capital I that reaches only the x-height, with an arm right of its
// stroke along its very top, is a small r.
void settleCase(LineReading::Line &line, const TextLineFinder::InkMap &ink);

} // namespace GlyphShapes
