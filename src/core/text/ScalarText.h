#pragma once

#include <string>
#include <vector>

#include <QStringView>

#include "text/Text.h"

// A text as Unicode scalars with the UTF-16 offset of each, for scanners that step by code point and
// report UTF-16 ranges of the original string.
struct ScalarText
{
    std::u32string scalars;
    std::vector<qsizetype> offsets; // one per scalar, plus the text's UTF-16 length at the end

    explicit ScalarText(QStringView text)
    {
        scalars.reserve(size_t(text.size()));
        offsets.reserve(size_t(text.size()) + 1);
        qsizetype offset = 0;
        Text::forEachScalar(text, [&](char32_t scalar) {
            scalars.push_back(scalar);
            offsets.push_back(offset);
            offset += scalar > 0xFFFF ? 2 : 1;
        });
        offsets.push_back(offset);
    }

    size_t size() const { return scalars.size(); }
    char32_t at(size_t index) const { return index < scalars.size() ? scalars[index] : 0; }
    TextRange range(size_t first, size_t end) const { return { offsets[first], offsets[end] }; }
    std::u32string_view view(size_t first, size_t end) const
    {
        return std::u32string_view(scalars).substr(first, end - first);
    }
    bool hasAt(size_t index, std::u32string_view word) const
    {
        return index <= scalars.size() && std::u32string_view(scalars).substr(index).starts_with(word);
    }
    bool endsAt(size_t index, std::u32string_view word) const
    {
        return index <= scalars.size() && index >= word.size() && view(index - word.size(), index) == word;
    }
};
