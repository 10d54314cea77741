#pragma once

#include <vector>

#include <QString>

#include "recognition/LineReading.h"

// What a token must be, used to choose among shapes the recognizer confuses (O and 0, I, l and 1, S and
// 5, Z and 2, B and 8). Each repair keeps to glyphs the recognizer saw and only swaps one for its look-
// alike where the token's own alphabet or its fixed beginning leaves no other choice.
namespace TokenAlphabet {

// The runs of letters, digits, hyphens and underscores of a line's text, split at every other
// character and at the spaces the line's separators put between glyphs, are repaired in turn:
// - a run that begins, up to look-alikes, with the fixed beginning of a well-known key ("AIza" of a
//   Google API key, "AKIA" of an AWS access key, "eyJ" of a JSON web token) and goes on long enough to
//   be one, takes that beginning as it is written;
// then each part of a run between its hyphens and underscores:
// - a part of at least 16 capitals and digits written in base 32 (letters beyond the hexadecimal ones,
//   digits 2 to 7 only) whose only other digits are zeros, which base 32 lacks, takes the O for them;
// - a part of digits with a few of the letters O, o, l and I among them (no more letters than digits)
//   is a number, as in "ledger-0l" or "10.0.O.1": the letters become the digits they resemble.
// `separators` holds what stands between each glyph and the next (glyphs counted over all words).
void repair(LineReading::Line &line, const std::vector<QString> &separators);

// The same repairs on one run of text, for the tests: the repaired run.
QString repairedRun(const QString &run);

} // namespace TokenAlphabet
