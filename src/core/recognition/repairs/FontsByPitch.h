#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

// Monospaced lines set in one font share its pitch. The stages that learn a font's glyphs from the whole
// page take its lines together.
namespace FontsByPitch {

// Lines whose pitches differ by at most this share are set in the same font.
inline constexpr double kSamePitch = 0.05;

// Calls `settleFont` with the lines of each font, from the narrowest pitch up: a font takes every line
// within kSamePitch of its first line's pitch. Lines without a pitch are not monospaced and are left out.
// The lines have a `pitch`; `settleFont` takes a std::vector of pointers to them.
template <typename Lines, typename SettleFont> void forEachFont(Lines &lines, SettleFont settleFont)
{
    using Line = std::remove_reference_t<decltype(*lines.begin())>;
    std::vector<Line *> sorted;
    for (Line &line : lines) {
        if (line.pitch > 0)
            sorted.push_back(&line);
    }
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const Line *a, const Line *b) { return a->pitch < b->pitch; });
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t end = i + 1;
        while (end < sorted.size() && sorted[end]->pitch <= (1 + kSamePitch) * sorted[i]->pitch)
            ++end;
        settleFont(
            std::vector<Line *>(sorted.begin() + std::ptrdiff_t(i), sorted.begin() + std::ptrdiff_t(end)));
        i = end;
    }
}

} // namespace FontsByPitch
