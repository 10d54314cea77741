/*
 * Answers queries on recognised text: the box around a range of characters, the first few
 * candidate readings, and equality that compares boxes through exactlyEqual.
 */
#include "recognition/TextObservation.h"

#include <algorithm>

#include "model/Models.h"

bool CharacterBox::operator==(const CharacterBox &other) const
{
    return range == other.range && exactlyEqual(boundingBox, other.boundingBox);
}

RecognitionResult<std::optional<QRectF>> RecognizedText::boundingBox(TextRange range) const
{
    // A stored box error takes precedence, so even an invalid range returns that error.
    if (boxError)
        return *boxError;
    // An end equal to the string's size passes: for five characters, 0 to 5 is accepted and 0 to 6
    // is an error.
    if (range.start < 0 || range.end < range.start || range.end > string.size())
        return RecognitionError { QStringLiteral("The requested range lies outside the recognised text.") };

    std::optional<QRectF> united;
    for (const CharacterBox &piece : characterBoxes) {
        if (!piece.range.overlaps(range))
            continue;
        // A piece the range only partly covers still adds its whole box; with no overlapping piece
        // the result stays empty, which is not an error.
        united = united ? united->united(piece.boundingBox) : piece.boundingBox;
    }
    return united;
}

bool RecognizedText::operator==(const RecognizedText &other) const
{
    return string == other.string && characterBoxes == other.characterBoxes && boxError == other.boxError;
}

std::vector<RecognizedText> TextObservation::topCandidates(std::size_t maxCount) const
{
    // Capping the count keeps the end iterator within the list: asking for 5 of 3 candidates
    // copies 3.
    const auto count = std::min(maxCount, candidates.size());
    return std::vector<RecognizedText>(candidates.begin(), candidates.begin() + std::ptrdiff_t(count));
}

bool TextObservation::operator==(const TextObservation &other) const
{
    return exactlyEqual(boundingBox, other.boundingBox) && candidates == other.candidates;
}
