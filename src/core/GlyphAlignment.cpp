#include "GlyphAlignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace GlyphAlignment {
namespace {

// Costs of a pairing, in pitches of distance a glyph moves, or as much as moving it that far.
// A blob left to no glyph: a lost mark is cheap, a lost letter costs about its width.
constexpr double kUnreadBlob = 0.5;
constexpr double kUnreadBlobPerPitch = 1.0;
// A glyph paired with no ink.
constexpr double kGlyphWithoutInk = 2.0;
// A glyph made of several blobs, for each blob beyond the first, and for the blank columns between them.
constexpr double kSplitGlyph = 0.4;
constexpr double kBlankInsideGlyphPerPitch = 1.5;
// Glyphs sharing one blob (letters touch at small sizes), for each glyph beyond the first.
constexpr double kSharedBlob = 0.3;
constexpr int kMaxBlobsPerGlyph = 3;
constexpr int kMaxBlobsPerWideGlyph = 5;
constexpr int kMaxGlyphsPerBlob = 8;

struct Blob
{
    int first = 0; // image x of the first inked column
    int end = 0; // image x past the last one
};

std::vector<Blob> blobsOf(const TextLineFinder::InkProfile &ink)
{
    std::vector<Blob> blobs;
    for (int i = 0; i < int(ink.columns.size()); ++i) {
        if (ink.columns[std::size_t(i)].top < 0)
            continue;
        const int x = ink.left + i;
        if (!blobs.empty() && blobs.back().end == x)
            blobs.back().end = x + 1;
        else
            blobs.push_back(Blob { x, x + 1 });
    }
    return blobs;
}

enum class Step : std::uint8_t { none, unreadBlob, glyphWithoutInk, glyphOnBlobs, glyphsOnBlob };

struct Cell
{
    double cost = std::numeric_limits<double>::infinity();
    Step step = Step::none;
    int count = 0; // blobs of a glyph, or glyphs of a blob
};

} // namespace

std::vector<double> centresOnInk(
    const std::vector<Glyph> &glyphs, const TextLineFinder::InkProfile &ink, double pitch)
{
    std::vector<double> centres;
    for (const Glyph &glyph : glyphs)
        centres.push_back(glyph.centre);
    const std::vector<Blob> blobs = blobsOf(ink);
    if (glyphs.empty() || blobs.empty() || !(pitch > 0))
        return centres;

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
            for (int k = 1; k <= maxBlobs && j + k <= m; ++k) {
                if (k > 1)
                    blank += blobs[std::size_t(j + k - 1)].first - blobs[std::size_t(j + k - 2)].end;
                const double middle = (blobs[std::size_t(j)].first + blobs[std::size_t(j + k - 1)].end) / 2.0;
                const double cost = std::abs(glyphs[std::size_t(i)].centre - middle) / pitch
                    + kSplitGlyph * (k - 1) + kBlankInsideGlyphPerPitch * blank / pitch;
                relax(i + 1, j + k, base + cost, Step::glyphOnBlobs, k);
            }
            if (j == m)
                continue;
            const Blob &blob = blobs[std::size_t(j)];
            const double width = blob.end - blob.first;
            for (int k = 2; k <= kMaxGlyphsPerBlob && i + k <= n; ++k) {
                double cost = kSharedBlob * (k - 1);
                for (int t = 0; t < k; ++t) {
                    const double part = blob.first + (t + 0.5) * width / k;
                    cost += std::abs(glyphs[std::size_t(i + t)].centre - part) / pitch;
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
        case Step::glyphOnBlobs:
            centres[std::size_t(i - 1)]
                = (blobs[std::size_t(j - cell.count)].first + blobs[std::size_t(j - 1)].end) / 2.0;
            --i;
            j -= cell.count;
            break;
        case Step::glyphsOnBlob: {
            // Inside the blob the ink gives no edges; the recognizer's places, kept in order, are the
            // best guess.
            const Blob &blob = blobs[std::size_t(j - 1)];
            double previous = blob.first;
            for (int t = 0; t < cell.count; ++t) {
                double &centre = centres[std::size_t(i - cell.count + t)];
                centre = std::clamp(centre, previous, double(blob.end));
                previous = centre;
            }
            i -= cell.count;
            --j;
            break;
        }
        case Step::none:
            return centres;
        }
    }
    return centres;
}

} // namespace GlyphAlignment
