#pragma once

#include <optional>
#include <vector>

#include <QStringView>

#include "text/Text.h"

// The character boundaries of one text, segmented once. Answers the same question as
// Text::characterRange, which segments the whole text on every call: a search that maps each of its
// many matches that way costs the square of the text's length.
class CharacterBoundaryIndex
{
public:
    explicit CharacterBoundaryIndex(QStringView text);

    // The character range with these UTF-16 bounds, or nothing when a bound lies outside the text, the
    // bounds are reversed, or a bound splits a character.
    std::optional<TextRange> characterRange(qsizetype utf16Start, qsizetype utf16End) const;

private:
    bool isBoundary(qsizetype utf16Offset) const;

    std::vector<qsizetype> m_boundaries;
};
