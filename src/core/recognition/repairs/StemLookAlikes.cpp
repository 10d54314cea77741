#include "recognition/repairs/StemLookAlikes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "recognition/repairs/FontsByPitch.h"
#include "recognition/repairs/GlyphShapes.h"

namespace StemLookAlikes {
namespace {

// A font's stroke for a letter is learnt from at least this many certain glyphs.
constexpr int kMinCertain = 2;

const QString kLetters = QStringLiteral("lI1");
// Capitals whose top is flat and stands at the cap height (round ones overshoot it).
const QString kFlatCapitals = QStringLiteral("BDEFHKLMNPRTUVWXZ");
// The signature's mark of a stroke that rises above the capitals of its line, as the small l's
// ascender does in many fonts.
constexpr int kTall = 16;

// The ink beside the stroke, as one number.
int signatureOf(const GlyphShapes::Stem &stem)
{
    return (stem.topLeft ? 1 : 0) | (stem.footLeft ? 2 : 0) | (stem.footRight ? 4 : 0)
        | (stem.crownRight ? 8 : 0);
}

// The cap height of a line: the top row most of its flat capitals reach (at least kMinCertain of them).
std::optional<int> capTopOf(const LineReading::Line &line, const TextLineFinder::InkMap &ink)
{
    std::vector<int> tops;
    for (const LineReading::Word &word : line.words) {
        for (const LineReading::Glyph &glyph : word.glyphs) {
            if (glyph.text.size() != 1 || !kFlatCapitals.contains(glyph.text[0]))
                continue;
            if (const auto box = GlyphShapes::inkBoxOf(glyph, line.box, ink))
                tops.push_back(box->top());
        }
    }
    if (int(tops.size()) < kMinCertain)
        return std::nullopt;
    std::nth_element(tops.begin(), tops.begin() + std::ptrdiff_t(tops.size() / 2), tops.end());
    return tops[tops.size() / 2];
}

struct Slot
{
    LineReading::Glyph *glyph;
    int signature;
    int tallSignature; // with kTall where the stroke rises above the line's capitals; -1 when unknown
};

using Counts = std::array<std::map<int, int>, 3>; // signature counts of the certain glyphs of l, I, 1

// The font's stroke for each letter: the one most of its certain glyphs show. Nothing at all when two
// letters share one stroke: the font does not tell them apart.
std::optional<std::array<std::optional<int>, 3>> strokesOf(const Counts &counts)
{
    std::array<std::optional<int>, 3> strokes;
    for (std::size_t letter = 0; letter < 3; ++letter) {
        int total = 0;
        int best = 0;
        int bestSignature = 0;
        for (const auto &[signature, count] : counts[letter]) {
            total += count;
            if (count > best) {
                best = count;
                bestSignature = signature;
            }
        }
        if (total >= kMinCertain && 2 * best > total)
            strokes[letter] = bestSignature;
    }
    for (std::size_t a = 0; a < 3; ++a) {
        for (std::size_t b = a + 1; b < 3; ++b) {
            if (strokes[a] && strokes[b] && *strokes[a] == *strokes[b])
                return std::nullopt;
        }
    }
    return strokes;
}

enum class Kind { other, digit, capital, small };

Kind kindOf(const LineReading::Glyph *glyph)
{
    if (!glyph || glyph->text.size() != 1)
        return Kind::other;
    const QChar c = glyph->text[0];
    if (c >= u'0' && c <= u'9')
        return Kind::digit;
    if (c >= u'A' && c <= u'Z')
        return Kind::capital;
    if (c >= u'a' && c <= u'z')
        return Kind::small;
    return Kind::other;
}

// Whether the neighbours leave no doubt about what a glyph read as `letter` is: one of them at least is
// of the kind that letter belongs to, and neither is a letter or digit of another kind.
bool isCertain(QChar letter, const LineReading::Glyph *before, const LineReading::Glyph *after)
{
    const Kind kind = letter == u'1' ? Kind::digit : letter == u'I' ? Kind::capital : Kind::small;
    const Kind a = kindOf(before);
    const Kind b = kindOf(after);
    return (a == kind || b == kind) && (a == kind || a == Kind::other) && (b == kind || b == Kind::other);
}

void settleFont(const std::vector<FontLine *> &font, const TextLineFinder::InkMap &ink)
{
    std::vector<Slot> slots;
    Counts counts;
    Counts tallCounts; // the same, of the glyphs on lines whose cap height is known, with kTall
    for (FontLine *fontLine : font) {
        std::vector<LineReading::Glyph *> glyphs;
        for (LineReading::Word &word : fontLine->line->words) {
            for (LineReading::Glyph &glyph : word.glyphs)
                glyphs.push_back(&glyph);
        }
        const std::optional<int> capTop = capTopOf(*fontLine->line, ink);
        const std::vector<QString> &separators = *fontLine->separators;
        const auto touching = [&](std::size_t i) { return i < separators.size() && separators[i].isEmpty(); };
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            LineReading::Glyph *glyph = glyphs[i];
            if (glyph->text.size() != 1 || !kLetters.contains(glyph->text[0]))
                continue;
            const GlyphShapes::Stem stem = GlyphShapes::stemOf(*glyph, fontLine->line->box, ink);
            if (!stem.known)
                continue;
            const int signature = signatureOf(stem);
            const int tallSignature = capTop ? signature | (stem.top < *capTop ? kTall : 0) : -1;
            const LineReading::Glyph *before = i > 0 && touching(i - 1) ? glyphs[i - 1] : nullptr;
            const LineReading::Glyph *after = i + 1 < glyphs.size() && touching(i) ? glyphs[i + 1] : nullptr;
            const auto letter = std::size_t(kLetters.indexOf(glyph->text[0]));
            // A certain glyph teaches the font's stroke and stays as read; the others are settled.
            if (isCertain(glyph->text[0], before, after)) {
                ++counts[letter][signature];
                if (tallSignature >= 0)
                    ++tallCounts[letter][tallSignature];
            } else {
                slots.push_back(Slot { glyph, signature, tallSignature });
            }
        }
    }

    // The ink beside the stroke first; where two letters share it, whether the stroke rises above the
    // capitals too.
    bool tall = false;
    auto strokes = strokesOf(counts);
    if (!strokes) {
        strokes = strokesOf(tallCounts);
        tall = true;
    }
    if (!strokes)
        return;

    for (const Slot &slot : slots) {
        const int signature = tall ? slot.tallSignature : slot.signature;
        const std::size_t read = std::size_t(kLetters.indexOf(slot.glyph->text[0]));
        if (signature < 0 || !(*strokes)[read] || *(*strokes)[read] == signature)
            continue;
        for (std::size_t other = 0; other < 3; ++other) {
            if (other != read && (*strokes)[other] && *(*strokes)[other] == signature) {
                slot.glyph->text = QString(kLetters[qsizetype(other)]);
                break;
            }
        }
    }
}

} // namespace

void settle(std::vector<FontLine> &lines, const TextLineFinder::InkMap &ink)
{
    FontsByPitch::forEachFont(lines, [&](const std::vector<FontLine *> &font) { settleFont(font, ink); });
}

} // namespace StemLookAlikes
