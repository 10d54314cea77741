#pragma once

#include <functional>
#include <vector>

#include "recognition/LineReading.h"

// Kana and hangul lie outside what the primary languages (Simplified Chinese with English) read well,
// and a Chinese line read with little confidence may be Traditional Chinese, Japanese or Korean; so may a
// line read as Latin with very little confidence, unless it is a run of long tokens, which no dictionary
// knows. Such lines are read again with the languages that fit.
namespace LanguageRereading {

// The line read again in one language (a Tesseract language code, "jpn"): the lines read, none when
// that language cannot be read here.
using ReadAs = std::function<std::vector<LineReading::Line>(const char *language)>;

// The stage's entry: reads the line again in each language that fits it, in order. A reading in another
// language replaces the line only when it is a single line that holds that language's script and is
// clearly more confident; the line keeps its box. Where one did, a run of words (none of them Latin) it
// is unsure of takes the words another language's reading is sure of over the same ink, all of them of
// that language's own script (a Korean or a Chinese name in a Japanese line); a reading unsure of
// ideographs is read in Traditional Chinese too for this.
void reread(LineReading::Line &line, const ReadAs &readAs);

// Whether an English reading of a line may hide ideographs, kana or hangul: nothing read; an unsure
// word over a glyph about as wide as the line is high (a Latin glyph is narrower, but for W, M and the
// like; an ideograph or a hangul block is that square, and a box much wider spans a gap); or a reading
// of very little confidence that is no run of long tokens, with such a glyph anywhere or an unsure word
// that is neither plain Latin letters nor a code editor's line number.
bool mayBeCJK(const LineReading::Line &line);

} // namespace LanguageRereading
