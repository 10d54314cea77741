/*
 * Flattens a line's words into glyphs, text or one confidence, and classifies glyphs by script.
 * Words without glyphs add nothing to any of these results.
 */
#include "recognition/LineReading.h"

#include "text/Text.h"

namespace LineReading {

// The pointers refer into `line`, which must outlive them with its words and glyphs unchanged.
std::vector<Placed> placedGlyphs(const Line &line)
{
    std::vector<Placed> glyphs;
    for (std::size_t w = 0; w < line.words.size(); ++w) {
        for (const Glyph &glyph : line.words[w].glyphs)
            glyphs.push_back(Placed { &glyph, w });
    }
    return glyphs;
}

double Line::confidence() const
{
    // One glyph at 40 and a word of three at 80 give (40 + 240) / 4 = 70.
    double sum = 0;
    std::size_t count = 0;
    for (const Word &word : words) {
        sum += word.confidence * double(word.glyphs.size());
        count += word.glyphs.size();
    }
    return count == 0 ? 0 : sum / double(count);
}

QString Line::plainText() const
{
    QString text;
    for (const Word &word : words) {
        // Skipped before the space is added, or two spaces would meet.
        if (word.glyphs.empty())
            continue;
        if (!text.isEmpty())
            text.append(u' ');
        for (const Glyph &glyph : word.glyphs)
            text.append(glyph.text);
    }
    return text;
}

bool isUnspacedScript(QStringView glyph)
{
    if (glyph.isEmpty())
        return false;
    // The first scalar alone decides for a longer text.
    const char32_t c = Text::firstScalar(glyph);
    return (c >= 0x3000 && c <= 0x30FF) // CJK punctuation, hiragana, katakana
        || (c >= 0x31F0 && c <= 0x31FF) // katakana extensions
        || (c >= 0x3400 && c <= 0x4DBF) // Han extension A
        || (c >= 0x4E00 && c <= 0x9FFF) // Han
        || (c >= 0xF900 && c <= 0xFAFF) // compatibility ideographs
        || (c >= 0xFF00 && c <= 0xFFEF) // full-width and half-width forms
        || (c >= 0x20000 && c <= 0x3FFFF); // Han supplementary planes
}

} // namespace LineReading
