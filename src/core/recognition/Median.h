#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The middle of the values: the upper of the two middle ones for an even count, and zero for none.
// Recognition measures lines by their typical glyph (its advance, its height), which one odd glyph must
// not move the way it moves a mean.
template <typename T> T median(std::vector<T> values)
{
    if (values.empty())
        return T {};
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
