#pragma once

#include <vector>

#include <QString>

#include "recognition/lines/InkMap.h"
#include "recognition/LineReading.h"

// Places a line's glyphs on its ink. The recognizer reads the glyphs in the right order but puts its
// boxes loosely; the ink is exact. Each glyph is paired with the ink it stands on (GlyphAlignment), a
// monospaced line is set on its character grid (CharacterGrid), what separates neighbouring glyphs is
// judged from the ink between them (LineSeparators), and each glyph's box is fitted to its own ink.
namespace LineReading {

// Where each glyph of the line stands, and what the line's character grid is when it has one.
struct Placement
{
    std::vector<double> centres;
    // The ink of each glyph, [left, right) in image x; the recognizer's box for a glyph without ink.
    std::vector<double> lefts;
    std::vector<double> rights;
    bool monospaced = false;
    double pitch = 0; // of the Latin glyphs; the grid's when there is one
};

Placement placement(
    const std::vector<Placed> &glyphs, const TextLineFinder::InkProfile &ink, double lineHeight);

// Whether the line is set in a monospaced font, judged from the recognizer's own boxes.
bool isMonospacedLine(const Line &line);

// The pitch of the character grid of a monospaced line (Latin glyphs set one cell apart); 0 for a line
// that is not monospaced.
double monospacedPitch(const Line &line, const TextLineFinder::InkProfile &ink);

// Sets each glyph's box to its own ink, a pixel of anti-aliasing on either side, within the slot the
// line gives it: from the middle of the blank run before it to the middle of the blank run after it.
// The recognizer's own boxes are loose and shifted; fitted this way, a range of glyphs covers their
// ink, so a mask laid over it hides them entirely.
void fitGlyphsToInk(Line &line, const TextLineFinder::InkProfile &ink);

// The stage's entry: the line's glyphs placed on the ink once, a glyph the recognizer read twice made
// one again (two neighbours of a word read alike, the box of one inside the other's, left sharing ink
// no wider than a glyph) and the rest placed anew, what separates them judged from there and their
// pitch as the recognizer's glyphs give them, then the glyphs fitted to their ink.
struct Layout
{
    std::vector<QString> separators; // see LineReading::separators
    double pitch = 0; // see monospacedPitch
};
Layout placeOnInk(Line &line, const TextLineFinder::InkProfile &ink);

} // namespace LineReading
