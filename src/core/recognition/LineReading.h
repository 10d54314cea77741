#pragma once

#include <cstddef>
#include <vector>

#include <QRectF>
#include <QString>
#include <QStringView>

// A text line as the recognizer read it: words of glyphs with their boxes and alternative choices. The
// stages after the reading work on it in turn: the reading in another language, the repair of its
// punctuation, the placing of its glyphs on the ink with the spaces judged there, the settling of
// confusable shapes, and at last its readings as an observation.
namespace LineReading {

struct Alternative
{
    QString text;
    double cost = 0; // how much worse than the glyph's best choice; 0 is as good
};

struct Glyph
{
    QString text;
    QRectF box; // image pixels, origin top-left
    std::vector<Alternative> alternatives; // cheapest first; never the best choice itself
};

struct Word
{
    std::vector<Glyph> glyphs;
    double confidence = 0; // 0...100
};

struct Line
{
    QRectF box; // image pixels, origin top-left
    std::vector<Word> words;

    // Mean word confidence weighted by glyph count; 0 for a line without glyphs.
    double confidence() const;
    // The best reading with a plain space between words.
    QString plainText() const;
};

// Chinese and Japanese script: Han ideographs, kana, CJK punctuation and full-width forms. Text in these
// scripts carries no spaces between characters (Korean does, and is not counted here).
bool isUnspacedScript(QStringView glyph);

// One printable ASCII character: Latin letters, digits and their punctuation, about one advance wide.
inline bool isLatinGlyph(QStringView glyph)
{
    return glyph.size() == 1 && glyph[0].unicode() > 0x20 && glyph[0].unicode() < 0x7F;
}

// Glyphs of little ink, which the recognizer loses or misplaces most: first the marks about the
// baseline (underscore, full stop, comma), then the raised ones (hyphen, apostrophe, grave accent).
inline constexpr QStringView kMarks = u"_.,-'`";
inline constexpr qsizetype kBaselineMarks = 3;

inline bool isMark(QStringView glyph)
{
    return glyph.size() == 1 && kMarks.contains(glyph[0]);
}

// The marks about the baseline alone: all that a character cell inked only low down can hold.
inline bool isBaselineMark(QStringView glyph)
{
    return glyph.size() == 1 && kMarks.first(kBaselineMarks).contains(glyph[0]);
}

// A glyph of the line and the index of its word.
struct Placed
{
    const Glyph *glyph;
    std::size_t word;
};

// The glyphs of all words, in reading order.
std::vector<Placed> placedGlyphs(const Line &line);

} // namespace LineReading
