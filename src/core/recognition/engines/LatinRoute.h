#pragma once

#include <vector>

#include "recognition/LineReading.h"

// English engines read lines of Latin script as well as the primary languages (Simplified Chinese with
// English) do, at a fraction of the cost and memory, so every region is read by English first. Its
// reading stands unless it shows that the region needs the primary languages: ideographs, kana or hangul
// it cannot read, or the few things the primary languages read more exactly. Only such regions are read
// again.
namespace LatinRoute {

// Whether an English reading of a region (its lines) leaves the region to the primary languages: when
// nothing was read or a line may hide CJK script; when a word is a long token of small letters, capitals
// and digits (a key), or a group of capitals and digits only (IBAN groups, key ids, document numbers),
// whose look-alike glyphs the primary languages tell apart more often; when English is unsure of a word
// that turns from a small letter to a capital inside it; or when a glyph that is no narrow letter has a
// box much narrower than its word's glyphs, a sign that English placed its boxes off their ink (a twin
// then takes the case of the ink beside it).
bool needsPrimaryLanguages(const std::vector<LineReading::Line> &lines);

} // namespace LatinRoute
