#pragma once

#include <vector>

#include <QString>

#include "recognition/LineReading.h"

// The header and the payload of a JSON web token are JSON text written in base 64 (the URL-safe
// alphabet, without padding): every four characters stand for three bytes of that text. A look-alike
// misread there (l for I, i for 1, O for 0) turns the bytes it touches into something no JSON text
// holds: a byte that is not text, a quote that closes a string too early, a letter inside a number.
// Which of the look-alikes the text must hold is told by decoding them.
namespace JsonSegments {

// A line of the image as the road hands it over: read, its shapes settled, its token alphabets repaired.
struct PageLine
{
    LineReading::Line *line;
    const std::vector<QString> *separators; // what stands between each glyph and the next
};

// The stage's entry, once every line of the image is read. A segment is a run of the base-64 alphabet
// that begins with "eyJ" (the encoding of `{"`), up to the full stop that ends it; where it reaches the
// end of its line it goes on at the beginning of the line below in the same column (an editor or a
// chat wrapping a long token), quantum for quantum across the break.
//
// Each glyph of a segment may be read as itself or as one of its look-alikes (I, l, 1 and i; O, 0 and
// o; S, s and 5; Z, z and 2; B and 8). Of the readings of the whole segment that decode to JSON text
// (UTF-8 without control characters, in the JSON grammar, complete when the segment ends with a full
// stop, without stray bits in its last character; a quantum read otherwise decodes to ASCII), those with the
// fewest glyphs changed win; among them, those whose changed glyphs the recognizer itself offered as
// alternatives most often; among those, the ones whose new characters are the nearest look-alikes of what was
// read (a small i is nearest to a one). A glyph takes another character only where every winning reading
// agrees on its quantum; a segment read as JSON text already is left as it is. Where no reading of a quantum
// decodes, the text is broken by more than a look-alike (a glyph lost or inserted): only the quanta
// well before it are chosen. The glyphs after a segment's full stop (the signature: random bytes) and
// runs that begin otherwise are never touched, and no glyph is added or removed.
void repair(const std::vector<PageLine> &lines);

// The same choice over the pieces of one segment, for the tests: the pieces as they would be after
// the repair. `complete` tells whether the segment ends with a full stop after its last piece.
std::vector<QString> repairedPieces(const std::vector<QString> &pieces, bool complete);

} // namespace JsonSegments
