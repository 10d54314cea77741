#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QSize>
#include <QString>

#include "recognition/LineReading.h"
#include "recognition/TextObservation.h"

// A line read, repaired and placed, as the observation the recognition service takes: its candidate
// readings with a box per character, normalised to the image with the origin at the bottom-left.
namespace LineReading {

// Up to `maxCount` readings, most likely first: the best choices, then readings that each take one
// alternative glyph costing at most `maxCost`, cheapest first. A separating space between two glyphs
// of unspaced scripts is dropped. Boxes are normalised to `imageSize` with the origin at the
// bottom-left.
std::vector<RecognizedText> readings(const Line &line, const std::vector<QString> &separators,
    QSize imageSize, double maxCost, std::size_t maxCount = 8);

// The stage's entry: the line's box normalised the same way, with its readings; nothing for a line
// that has no reading.
std::optional<TextObservation> observation(
    const Line &line, const std::vector<QString> &separators, QSize imageSize, double maxCost);

} // namespace LineReading
