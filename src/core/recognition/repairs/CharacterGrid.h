#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "recognition/lines/InkMap.h"
#include "recognition/LineReading.h"

// The character grid of monospaced text (code, terminals): every Latin glyph takes one cell of one
// pitch, so a line's glyphs can be set on the cells that hold ink instead of where the recognizer's
// loose boxes put them.
namespace LineReading {

// Monospaced text sits on a grid: the advances inside words are all about one pitch, and the distances
// across word gaps are whole numbers of pitches. (Tabular digits of a proportional font pass the first
// test but not the second: their spaces are narrower than a digit.) A gap beside a glyph whose ink
// `widths` (when given, one per glyph) shows it stretched over several cells says nothing of the grid:
// the recognizer lost its place there.
bool isMonospaced(const std::vector<Placed> &glyphs, const std::vector<double> &centres,
    const std::vector<double> &advances, double pitch, const std::vector<double> &widths = {});

// The character grid of a monospaced line: cell k spans [origin + k pitch, origin + (k + 1) pitch).
struct Grid
{
    double origin = 0;
    double pitch = 0;

    long cellOf(double x) const { return long(std::floor((x - origin) / pitch)); }
    double centreOf(long cell) const { return origin + (double(cell) + 0.5) * pitch; }
};

// A least-squares grid through the glyph centres, each taken at the cell its rough position suggests;
// glyphs far off the fit (misplaced boxes) are left out of the second fit. Nothing when too few Latin
// glyphs lie on a grid near `pitch`.
std::optional<Grid> fitGrid(const std::vector<Placed> &glyphs, const std::vector<double> &centres,
    double pitch, const TextLineFinder::InkProfile &ink);

// Glyph centres on a monospaced line, taken from the grid: the recognizer's glyphs are paired, in
// order, with the cells that hold ink, by the pairing that moves them least; a cell left over is a mark
// the recognizer lost or a glyph it dropped, a glyph left over keeps its place. Nothing for a line with
// a glyph that is not Latin: only Latin glyphs keep to the cells.
std::optional<std::vector<double>> alignToGrid(const std::vector<Placed> &glyphs,
    const std::vector<double> &centres, const Grid &grid, const TextLineFinder::InkProfile &ink,
    int baseline);

} // namespace LineReading
