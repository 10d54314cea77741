#pragma once

#include <vector>

#include <QRect>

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

// A private key block's begin or end line, read in full: "BEGIN" or "END", then "PRIVATE KEY".
enum class KeyBoundary { none, begin, end };
KeyBoundary keyBoundaryOf(const std::vector<LineReading::Line> &lines);

// Whether a region's English reading may be a row of a private key's body: one line of base64 at least
// kMinBodyRow characters long, with the spaces and the few other glyphs English puts in. Such a row
// needs no second reading where it lies inside a block whose boundaries were read in full: the block is
// masked whole, whatever its rows read.
constexpr qsizetype kMinBodyRow = 40;
bool mayBeKeyBodyRow(const std::vector<LineReading::Line> &lines);

// Whether the region lies inside a private key's block: below a begin line and above the nearest end
// line under it in the same column, starting in that column.
struct BoundaryLine
{
    QRect box;
    KeyBoundary boundary = KeyBoundary::none;
};
bool insideKeyBlock(const QRect &region, const std::vector<BoundaryLine> &boundaries);

} // namespace LatinRoute
