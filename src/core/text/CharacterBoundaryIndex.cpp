/*
 * Segments the text once at construction and keeps only the sorted offsets, so each later query
 * costs two binary searches.
 */
#include "text/CharacterBoundaryIndex.h"

#include <algorithm>

CharacterBoundaryIndex::CharacterBoundaryIndex(QStringView text)
    : m_boundaries(Text::characterBoundaries(text))
{ }

std::optional<TextRange> CharacterBoundaryIndex::characterRange(
    qsizetype utf16Start, qsizetype utf16End) const
{
    // The list holds at least offset 0, even for empty text, so back() is valid here.
    if (utf16Start < 0 || utf16End < utf16Start || utf16End > m_boundaries.back())
        return std::nullopt;
    if (!isBoundary(utf16Start) || !isBoundary(utf16End))
        return std::nullopt;
    return TextRange { utf16Start, utf16End };
}

bool CharacterBoundaryIndex::isBoundary(qsizetype utf16Offset) const
{
    return std::binary_search(m_boundaries.begin(), m_boundaries.end(), utf16Offset);
}
