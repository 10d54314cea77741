#include "recognition/repairs/LinePunctuation.h"

#include <vector>

#include "recognition/repairs/GlyphPlacement.h"

namespace LineReading {

void normalizePunctuation(Line &line)
{
    // Full-width punctuation, and the ideographs that look like ASCII signs (ten like a plus sign, one
    // like a hyphen), which a model that reads Chinese too takes for them beside Latin text.
    static const QString fullWidth = QStringLiteral("，：；（）！？十一");
    static const QString ascii = QStringLiteral(",:;()!?+-");
    static const QString doubleQuotes = QStringLiteral("“”„‟″");
    static const QString singleQuotes = QStringLiteral("‘’‚‛′");
    const bool monospaced = isMonospacedLine(line);
    std::vector<Glyph *> glyphs;
    for (Word &word : line.words) {
        for (Glyph &glyph : word.glyphs)
            glyphs.push_back(&glyph);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        QString &text = glyphs[i]->text;
        if (text.size() != 1)
            continue;
        const qsizetype wide = fullWidth.indexOf(text[0]);
        if (wide >= 0) {
            const bool besideUnspaced = (i > 0 && isUnspacedScript(glyphs[i - 1]->text))
                || (i + 1 < glyphs.size() && isUnspacedScript(glyphs[i + 1]->text));
            if (!besideUnspaced)
                text = ascii[wide];
        } else if (monospaced && doubleQuotes.contains(text[0])) {
            text = QStringLiteral("\"");
        } else if (monospaced && singleQuotes.contains(text[0])) {
            text = QStringLiteral("'");
        }
    }
}

} // namespace LineReading
