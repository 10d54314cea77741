#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "recognition/RecognitionResult.h"
#include "text/Text.h"

// What a text recognizer reports, in its own coordinates: boxes are normalised to the image (0...1) with
// the origin at the bottom-left corner. The recognition service converts them to image pixels.

// The box of one piece of a reading, usually one character.
struct CharacterBox
{
    TextRange range; // UTF-16 range of the reading's string
    QRectF boundingBox; // normalised, origin bottom-left

    bool operator==(const CharacterBox &other) const;
};

// One candidate reading of a text line.
struct RecognizedText
{
    QString string;
    // Boxes of the pieces of `string` the recognizer located; a piece without a box is simply absent.
    std::vector<CharacterBox> characterBoxes;
    // Set when the recognizer cannot locate anything in this reading: every box request fails with it.
    std::optional<RecognitionError> boxError;

    // The box covering `range` of the string (the union of the located pieces it overlaps), nothing
    // when no located piece overlaps it. Fails for a range outside the string, or with `boxError`.
    RecognitionResult<std::optional<QRectF>> boundingBox(TextRange range) const;

    bool operator==(const RecognizedText &other) const;
};

// One recognised text line.
struct TextObservation
{
    QRectF boundingBox; // normalised, origin bottom-left
    std::vector<RecognizedText> candidates; // most confident first

    // At most `maxCount` readings, most confident first.
    std::vector<RecognizedText> topCandidates(std::size_t maxCount) const;

    bool operator==(const TextObservation &other) const;
};
