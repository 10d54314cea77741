#pragma once

#include <vector>

#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>

#include "TextObservation.h"

// A recognised line as the recognizer located it (words of glyphs with their boxes and alternative
// choices), and how it becomes the candidate readings of a text observation: which gaps between words
// are real spaces, and which alternative glyphs are close enough to the best to form another reading.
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

// Per gap between two words of the line: whether the ink shows a real space there. A gap counts when
// the widest blank run of columns between the two neighbouring glyphs reaches `spaceRatio` of the
// line's median advance of Latin glyphs. `inkColumns` covers the image columns from `inkOrigin` on.
std::vector<bool> inkSpaces(
    const Line &line, const std::vector<bool> &inkColumns, int inkOrigin, double spaceRatio = 0.45);

// Up to `maxCount` readings, most likely first: the best choices, then readings that each take one
// alternative glyph costing at most `maxCost`, cheapest first. A gap is a space when `inkSpaces` says so
// and the glyphs on both sides are not both of an unspaced script. Boxes are normalised to `imageSize`
// with the origin at the bottom-left.
std::vector<RecognizedText> readings(const Line &line, const std::vector<bool> &inkSpaces, QSize imageSize,
    double maxCost, std::size_t maxCount = 8);

} // namespace LineReading
