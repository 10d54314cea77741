#include "recognition/repairs/GlyphTwins.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "recognition/repairs/FontsByPitch.h"
#include "recognition/repairs/InkGaps.h"

namespace GlyphTwins {
namespace {

// Rows of a glyph's sample above and below the baseline, in pitches.
constexpr double kAscent = 1.5;
constexpr double kDescent = 0.6;
// Glyphs whose ink differs by at most this share are twins.
constexpr double kTwin = 0.1;
// A glyph whose nearest glyph within this share is read as it is stands on its own ink.
constexpr double kConfirm = 0.35;
// A twin teaches its reading when another glyph read as it is lies this close to it.
constexpr double kTwinConfirm = 0.2;
// A glyph read as itself this close, relative to the nearest twin read as a digit, keeps its reading.
constexpr double kClearlyFarther = 2.0;
// Fainter samples hold no glyph worth comparing.
constexpr int kMinContrast = TextLineFinder::kInkContrast;

// The ink of a glyph over its own cell on its own line.
struct Sample
{
    int width = 0;
    int height = 0;
    // Contrast to the line's background, 0...1, row by row, inside a border of one blank pixel so that
    // a comparison shifted by a pixel reads no further than the border.
    std::vector<float> values;
    const float &at(int r, int c) const
    {
        return values[std::size_t(r + 1) * std::size_t(width + 2) + std::size_t(c + 1)];
    }
    float &at(int r, int c)
    {
        return values[std::size_t(r + 1) * std::size_t(width + 2) + std::size_t(c + 1)];
    }
    float mass = 0; // the sum of values
    float innerMass = 0; // the sum of values off its outermost rows and columns
};

struct Entry
{
    LineReading::Glyph *glyph;
    QChar read;
    Sample sample;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetterOrDigit(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

int backgroundOf(const TextLineFinder::InkMap &ink, const QRect &box)
{
    std::vector<int> counts(256, 0);
    const QImage &gray = ink.gray();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[row[x]];
    }
    return int(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// The glyph's cell, one pitch wide about the middle of its box, from above the cap height to below the
// descenders; empty where it holds no ink.
Sample sampleOf(const LineReading::Glyph &glyph, const TextLineFinder::InkMap &ink, int background,
    int baseline, const QRect &lineBox, double pitch)
{
    Sample sample;
    sample.width = std::max(1, int(std::lround(pitch)));
    const int up = int(std::ceil(kAscent * pitch));
    const int down = int(std::ceil(kDescent * pitch));
    sample.height = up + down + 1;
    const int left = int(std::lround(glyph.box.center().x() - sample.width / 2.0));
    const int top = baseline - up;
    sample.values.assign(std::size_t(sample.width + 2) * std::size_t(sample.height + 2), 0.f);
    const QImage &gray = ink.gray();
    int strongest = 0;
    for (int r = 0; r < sample.height; ++r) {
        const int y = top + r;
        if (y < lineBox.top() || y > lineBox.bottom())
            continue;
        const uchar *row = gray.constScanLine(y);
        for (int c = 0; c < sample.width; ++c) {
            const int x = left + c;
            if (x < 0 || x >= ink.width())
                continue;
            const int contrast = std::abs(int(row[x]) - background);
            strongest = std::max(strongest, contrast);
            sample.at(r, c) = float(contrast);
        }
    }
    if (strongest < kMinContrast) {
        sample.values.clear();
        return sample;
    }
    for (int r = 0; r < sample.height; ++r) {
        for (int c = 0; c < sample.width; ++c) {
            float &value = sample.at(r, c);
            value /= float(strongest);
            sample.mass += value;
            if (r > 0 && r + 1 < sample.height && c > 0 && c + 1 < sample.width)
                sample.innerMass += value;
        }
    }
    return sample;
}

// How much the ink of two glyphs differs, as a share of their ink (0 for the same ink, shifted by up to
// a pixel either way); infinite past `limit`.
double difference(const Sample &a, const Sample &b, double limit)
{
    constexpr double kFar = std::numeric_limits<double>::infinity();
    if (a.mass <= 0 || b.mass <= 0 || a.width != b.width || a.height != b.height)
        return kFar;
    const double mass = (a.mass + b.mass) / 2;
    // A sum past the bound need not be finished: the two are farther apart than asked.
    const double bound = limit * mass;
    // Shifted by a pixel, b shows at least its inner ink and at most all of it; the summed difference
    // is at least what the two masses differ by, which settles most pairs of unlike glyphs at once.
    const double leastSum = std::max(double(a.mass) - b.mass, double(b.innerMass) - a.mass);
    if (leastSum > bound)
        return kFar;
    double best = kFar;
    // The unshifted comparison first: twins are mostly aligned, and a small best ends the others early.
    constexpr int kShifts[3] = { 0, -1, 1 };
    for (const int dy : kShifts) {
        for (const int dx : kShifts) {
            double sum = 0;
            for (int r = 0; r < a.height && sum < best && sum <= bound; ++r) {
                const float *va = &a.at(r, 0);
                const float *vb = &b.at(r + dy, dx);
                for (int c = 0; c < a.width; ++c)
                    sum += std::abs(va[c] - vb[c]);
            }
            best = std::min(best, sum);
        }
    }
    return best <= bound ? best / mass : kFar;
}

void settleFont(const std::vector<const FontLine *> &font, const TextLineFinder::InkMap &ink)
{
    std::vector<Entry> entries;
    // The entries of the neighbours of each in its word: -1 where there is none, or it is no letter or
    // digit.
    std::vector<std::ptrdiff_t> before;
    std::vector<std::ptrdiff_t> after;
    const QRect image(0, 0, ink.width(), ink.height());
    for (const FontLine *fontLine : font) {
        const QRect box = fontLine->line->box.toAlignedRect().intersected(image);
        if (box.isEmpty())
            continue;
        const int background = backgroundOf(ink, box);
        const int baseline = box.top() + LineReading::baselineRow(TextLineFinder::inkProfile(ink, box));
        for (LineReading::Word &word : fontLine->line->words) {
            std::ptrdiff_t previous = -1;
            for (LineReading::Glyph &glyph : word.glyphs) {
                Sample sample;
                if (glyph.text.size() == 1 && isLetterOrDigit(glyph.text[0]))
                    sample = sampleOf(glyph, ink, background, baseline, box, fontLine->pitch);
                if (sample.mass <= 0) {
                    previous = -1;
                    continue;
                }
                const auto index = std::ptrdiff_t(entries.size());
                entries.push_back(Entry { &glyph, glyph.text[0], std::move(sample) });
                before.push_back(previous);
                after.push_back(-1);
                if (previous >= 0)
                    after[std::size_t(previous)] = index;
                previous = index;
            }
        }
    }

    // Whether a glyph's ink is nearest to glyphs read as it was, leaving one glyph out: it stands on its
    // own ink, and the boxes of its line are not shifted by a cell there.
    const auto isConfirmed = [&](std::size_t i, std::size_t apart, double within) {
        double same = std::numeric_limits<double>::infinity();
        double other = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (j == i || j == apart)
                continue;
            double &nearest = entries[j].read == entries[i].read ? same : other;
            nearest = std::min(nearest, difference(entries[i].sample, entries[j].sample, within));
        }
        return same <= within && same < other;
    };

    std::vector<std::pair<LineReading::Glyph *, QChar>> changes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        double same = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < entries.size() && same > kTwin; ++j) {
            if (j != i && entries[j].read == entry.read)
                same = std::min(same, difference(entry.sample, entries[j].sample, kClearlyFarther * kTwin));
        }
        if (same <= kTwin)
            continue;
        double nearest = std::numeric_limits<double>::infinity();
        std::size_t twinIndex = 0;
        QChar twin;
        double otherNearest = std::numeric_limits<double>::infinity(); // read as neither
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const QChar read = entries[j].read;
            if (j == i || read == entry.read)
                continue;
            const double d = difference(entry.sample, entries[j].sample, kClearlyFarther * kTwin);
            if (!isDigit(read)) {
                otherNearest = std::min(otherNearest, d);
            } else if (d < nearest) {
                if (twin != read)
                    otherNearest = std::min(otherNearest, nearest);
                nearest = d;
                twin = read;
                twinIndex = j;
            } else if (read != twin) {
                otherNearest = std::min(otherNearest, d);
            }
        }
        if (nearest > kTwin || same <= kClearlyFarther * nearest || otherNearest <= kClearlyFarther * nearest)
            continue;
        // Its neighbours must stand on their own ink, and one of them at least must be there.
        const std::ptrdiff_t neighbours[] = { before[i], after[i] };
        bool anchored = false;
        bool shifted = false;
        for (const std::ptrdiff_t n : neighbours) {
            if (n < 0)
                continue;
            if (isConfirmed(std::size_t(n), i, kConfirm))
                anchored = true;
            else
                shifted = true;
        }
        // The twin's own reading must be borne out by other glyphs than this one.
        if (anchored && !shifted && isConfirmed(twinIndex, i, kTwinConfirm))
            changes.emplace_back(entry.glyph, twin);
    }
    for (const auto &[glyph, digit] : changes)
        glyph->text = QString(digit);
}

} // namespace

void settle(const std::vector<FontLine> &lines, const TextLineFinder::InkMap &ink)
{
    FontsByPitch::forEachFont(
        lines, [&](const std::vector<const FontLine *> &font) { settleFont(font, ink); });
}

} // namespace GlyphTwins
