#include "recognition/repairs/GlyphAlignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "recognition/Median.h"

namespace GlyphAlignment {
namespace {

// Costs of a pairing, in pitches of distance a glyph moves, or as much as moving it that far.
// A blob left to no glyph costs about its width: a lost mark little, a lost letter more.
constexpr double kUnreadBlob = 0.5;
constexpr double kUnreadBlobPerPitch = 1.0;
// A mark is flat (at most kMarkHeight of the line's typical blob height: an underscore, a hyphen, a full
// stop) or small (at most kSmallMarkHeight of it and kSmallMarkWidth pitches wide: a comma, an
// apostrophe).
constexpr double kMarkHeight = 0.4;
constexpr double kSmallMarkHeight = 0.65;
constexpr double kSmallMarkWidth = 0.35;
// A glyph that takes in a mark beside its own ink; a mark glyph on a letter's ink, or the reverse.
constexpr double kGlyphWithMark = 0.5;
constexpr double kKindMismatch = 0.5;
// A glyph paired with no ink.
constexpr double kGlyphWithoutInk = 2.0;
// A glyph made of several blobs, for each blob beyond the first, and for the blank columns between them.
constexpr double kSplitGlyph = 0.4;
constexpr double kBlankInsideGlyphPerPitch = 1.5;
// Glyphs sharing one blob (letters touch at small sizes), for each glyph beyond the first.
constexpr double kSharedBlob = 0.3;
// Digits, which fonts set on one advance, take at least this share of a pitch each where they share a
// blob: ink narrower than that holds fewer of them, and digits paired with it pay for what they lack.
constexpr double kMinDigitWidth = 0.7;
// A Latin glyph on ink wider than this many pitches shares it with a mark the recognizer lost (an
// underscore touching its neighbours); it keeps its own place inside, and pays for the rest.
constexpr double kWiderThanAGlyph = 1.4;
constexpr double kUnexplainedInkPerPitch = 0.3;
constexpr int kMaxBlobsPerGlyph = 3;
constexpr int kMaxBlobsPerWideGlyph = 5;
constexpr int kMaxGlyphsPerBlob = 8;

struct Blob
{
    int first = 0; // image x of the first inked column
    int end = 0; // image x past the last one
    int top = 0; // rows of its ink
    int bottom = 0;
    bool mark = false;
};

std::vector<Blob> blobsOf(const TextLineFinder::InkProfile &ink, double pitch)
{
    std::vector<Blob> blobs;
    for (int i = 0; i < int(ink.columns.size()); ++i) {
        if (ink.columns[std::size_t(i)].top < 0)
            continue;
        const int x = ink.left + i;
        const auto &column = ink.columns[std::size_t(i)];
        if (!blobs.empty() && blobs.back().end == x) {
            Blob &blob = blobs.back();
            blob.end = x + 1;
            blob.top = std::min(blob.top, column.top);
            blob.bottom = std::max(blob.bottom, column.bottom);
        } else {
            blobs.push_back(Blob { x, x + 1, column.top, column.bottom, false });
        }
    }
    std::vector<int> heights;
    for (const Blob &blob : blobs)
        heights.push_back(blob.bottom - blob.top + 1);
    if (heights.empty())
        return blobs;
    const int typical = median(heights);
    for (Blob &blob : blobs) {
        const int height = blob.bottom - blob.top + 1;
        blob.mark = height <= kMarkHeight * typical
            || (height <= kSmallMarkHeight * typical && blob.end - blob.first <= kSmallMarkWidth * pitch);
    }
    return blobs;
}

// Where a glyph paired with the ink [left, right) stands: in its middle, unless the ink is wider than a
// Latin glyph.
double centreOn(const Glyph &glyph, double left, double right, double pitch)
{
    if (glyph.wide || right - left <= kWiderThanAGlyph * pitch)
        return (left + right) / 2.0;
    return std::clamp(glyph.centre, left + pitch / 2.0, right - pitch / 2.0);
}

enum class Step : std::uint8_t { none, unreadBlob, glyphWithoutInk, glyphOnBlobs, glyphsOnBlob };

struct Cell
{
    double cost = std::numeric_limits<double>::infinity();
    Step step = Step::none;
    int count = 0; // blobs of a glyph, or glyphs of a blob
};

} // namespace

std::vector<Position> positionsOnInk(
    const std::vector<Glyph> &glyphs, const TextLineFinder::InkProfile &ink, double pitch)
{
    std::vector<Position> positions;
    for (const Glyph &glyph : glyphs)
        positions.push_back(Position { glyph.centre, glyph.left, glyph.right });
    const std::vector<Blob> blobs = blobsOf(ink, pitch);
    if (glyphs.empty() || blobs.empty() || !(pitch > 0))
        return positions;

    const int n = int(glyphs.size());
    const int m = int(blobs.size());
    const auto at = [&](int i, int j) { return std::size_t(i) * std::size_t(m + 1) + std::size_t(j); };
    std::vector<Cell> table(std::size_t(n + 1) * std::size_t(m + 1));
    table[at(0, 0)].cost = 0;
    const auto relax = [&](int i, int j, double cost, Step step, int count) {
        Cell &cell = table[at(i, j)];
        if (cost < cell.cost)
            cell = Cell { cost, step, count };
    };

    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j) {
            const double base = table[at(i, j)].cost;
            if (std::isinf(base))
                continue;
            if (j < m)
                relax(i, j + 1,
                    base + kUnreadBlob
                        + kUnreadBlobPerPitch * (blobs[std::size_t(j)].end - blobs[std::size_t(j)].first)
                            / pitch,
                    Step::unreadBlob, 0);
            if (i == n)
                continue;
            relax(i + 1, j, base + kGlyphWithoutInk, Step::glyphWithoutInk, 0);
            const int maxBlobs = glyphs[std::size_t(i)].wide ? kMaxBlobsPerWideGlyph : kMaxBlobsPerGlyph;
            double blank = 0;
            int marks = 0;
            for (int k = 1; k <= maxBlobs && j + k <= m; ++k) {
                if (k > 1) {
                    blank += blobs[std::size_t(j + k - 1)].first - blobs[std::size_t(j + k - 2)].end;
                    marks += blobs[std::size_t(j + k - 1)].mark ? 1 : 0;
                }
                const double left = blobs[std::size_t(j)].first;
                const double right = blobs[std::size_t(j + k - 1)].end;
                const double centre = centreOn(glyphs[std::size_t(i)], left, right, pitch);
                const double unexplained = std::max(0.0, right - left - kWiderThanAGlyph * pitch);
                const double cost = std::abs(glyphs[std::size_t(i)].centre - centre) / pitch
                    + (glyphs[std::size_t(i)].wide ? 0.0 : kUnexplainedInkPerPitch * unexplained / pitch)
                    + kSplitGlyph * (k - 1) + kBlankInsideGlyphPerPitch * blank / pitch
                    + (k > 1 && blobs[std::size_t(j)].mark ? kGlyphWithMark : 0.0) + kGlyphWithMark * marks
                    + (k == 1 && glyphs[std::size_t(i)].mark != blobs[std::size_t(j)].mark ? kKindMismatch
                                                                                           : 0.0);
                relax(i + 1, j + k, base + cost, Step::glyphOnBlobs, k);
            }
            if (j == m)
                continue;
            const Blob &blob = blobs[std::size_t(j)];
            const double width = blob.end - blob.first;
            bool digits = glyphs[std::size_t(i)].digit;
            for (int k = 2; k <= kMaxGlyphsPerBlob && i + k <= n; ++k) {
                digits = digits && glyphs[std::size_t(i + k - 1)].digit;
                double cost = kSharedBlob * (k - 1)
                    + (digits ? std::max(0.0, k * kMinDigitWidth * pitch - width) / pitch : 0.0);
                for (int t = 0; t < k; ++t) {
                    const Glyph &glyph = glyphs[std::size_t(i + t)];
                    const double part = blob.first + (t + 0.5) * width / k;
                    cost += std::abs(glyph.centre - part) / pitch + (glyph.mark ? kKindMismatch : 0.0);
                }
                relax(i + k, j + 1, base + cost, Step::glyphsOnBlob, k);
            }
        }
    }

    for (int i = n, j = m; i > 0 || j > 0;) {
        const Cell &cell = table[at(i, j)];
        switch (cell.step) {
        case Step::unreadBlob:
            --j;
            break;
        case Step::glyphWithoutInk:
            --i;
            break;
        case Step::glyphOnBlobs: {
            const double left = blobs[std::size_t(j - cell.count)].first;
            const double right = blobs[std::size_t(j - 1)].end;
            positions[std::size_t(i - 1)]
                = Position { centreOn(glyphs[std::size_t(i - 1)], left, right, pitch), left, right };
            --i;
            j -= cell.count;
            break;
        }
        case Step::glyphsOnBlob: {
            // Inside the blob the ink gives no edges; the recognizer's places, kept in order, are the
            // best guess.
            const Blob &blob = blobs[std::size_t(j - 1)];
            const std::size_t first = std::size_t(i - cell.count);
            double previous = blob.first;
            for (std::size_t t = first; t < std::size_t(i); ++t) {
                positions[t].centre = std::clamp(positions[t].centre, previous, double(blob.end));
                previous = positions[t].centre;
            }
            for (std::size_t t = first; t < std::size_t(i); ++t) {
                positions[t].left
                    = t == first ? blob.first : (positions[t - 1].centre + positions[t].centre) / 2.0;
                positions[t].right = t + 1 == std::size_t(i)
                    ? blob.end
                    : (positions[t].centre + positions[t + 1].centre) / 2.0;
            }
            i -= cell.count;
            --j;
            break;
        }
        case Step::none:
            return positions;
        }
    }
    return positions;
}

} // namespace GlyphAlignment
