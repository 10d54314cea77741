#pragma once

#include <vector>

#include "recognition/lines/InkMap.h"
#include "recognition/LineReading.h"

// A monospaced font draws every glyph of one character the same way wherever it stands: two glyphs of
// the page whose ink is the same are the same character. The recognizer still reads a digit of a random
// key now and then as a letter or another digit it resembles ("0" as "6" or "9", "9" as "S", "1" as
// "l") while it reads the same digit right elsewhere on the page. Such a glyph has twins on the page,
// read as that digit, and none read as what it was read as.
namespace GlyphTwins {

// A monospaced line as the road hands it over: read, placed on its ink, its shapes settled.
struct FontLine
{
    LineReading::Line *line;
    double pitch; // of its character grid
};

// The stage's entry, once every line of the image is read and its shapes settled. Lines of one font are
// taken together: from the narrowest pitch up, each font takes the lines whose pitch lies within 5 % of
// its first one's. A letter or digit becomes a digit when its ink is a near twin of a glyph read as that
// digit, no glyph read as itself or as anything else comes nearly as close, another glyph read as that
// digit bears the twin's reading out, and its neighbours in its word stand on their own ink (each is
// nearest to glyphs read as it is): where the recognizer's boxes stand a cell off, a glyph's cell holds
// another glyph's ink. Anything less clear is left as read.
void settle(const std::vector<FontLine> &lines, const TextLineFinder::InkMap &ink);

} // namespace GlyphTwins
