#pragma once

#include <vector>

#include "recognition/lines/InkMap.h"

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
    double left = 0; // and the edges of its box
    double right = 0;
    bool wide = false; // of a wide script (Han, kana, hangul): made of several blobs more often
    bool mark = false; // a full stop, comma, hyphen, underscore or apostrophe: small ink
    bool digit = false; // as wide as every other digit of its font
};

struct Position
{
    double centre = 0;
    // The ink the glyph was paired with, [left, right) in image x; glyphs sharing a blob divide it
    // half-way between their centres.
    double left = 0;
    double right = 0;
};

// The glyphs moved onto the ink they were paired with; a glyph paired with no ink keeps its centre and
// its box. `pitch` is the line's typical advance, the unit of every distance.
std::vector<Position> positionsOnInk(
    const std::vector<Glyph> &glyphs, const TextLineFinder::InkProfile &ink, double pitch);

} // namespace GlyphAlignment
