#pragma once

#include "recognition/LineReading.h"

namespace LineReading {

// The repair of a line's punctuation, as it stands on the screen: full-width commas, colons and brackets
// read inside Latin text become their ASCII forms, so do the ideographs ten and one read there (a plus
// sign, a hyphen), and on a monospaced line (code, terminals, where quotes are drawn straight) curly
// quotes become straight ones. Runs before the glyphs are placed on the ink, which tells Latin glyphs
// from wide ones.
void normalizePunctuation(Line &line);

} // namespace LineReading
