#pragma once

#include <vector>

#include "TextLineFinder.h"

// Where a line's glyphs stand on its ink. The recognizer reads the glyphs in the right order but places
// them loosely: its boxes drift by a fraction of a glyph, and beside punctuation by a whole one. The ink
// is exact but does not say which glyph it belongs to. The two are joined by pairing the glyphs, in
// order, with the runs of inked columns (blobs) so that the glyphs move least: a glyph may take several
// blobs (a quote, an ideograph of separate strokes), several glyphs may share one (letters that touch),
// and a blob may be left to none (a mark the recognizer lost).
namespace GlyphAlignment {

struct Glyph
{
    double centre = 0; // where the recognizer put the glyph, image x
    bool wide = false; // of a wide script (Han, kana, hangul): made of several blobs more often
};

// The glyphs' centres moved onto the ink they were paired with; a glyph paired with no ink keeps its
// centre. `pitch` is the line's typical advance, the unit of every distance.
std::vector<double> centresOnInk(
    const std::vector<Glyph> &glyphs, const TextLineFinder::InkProfile &ink, double pitch);

} // namespace GlyphAlignment
