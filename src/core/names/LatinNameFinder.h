#pragma once

#include <vector>

#include "names/NameTagger.h"

struct ScalarText;

// Person and organisation names in Latin and other alphabetic scripts. A person is two or three
// capitalised words (a middle initial may sit between them) whose first word is a known given name, or
// a pinyin surname followed by a pinyin given name. An organisation is a run of capitalised words
// ending in a legal or institutional designation such as Inc or University ("University of ..." too).
// Calendar words, interface vocabulary, all-caps words and code identifiers are never taken as names.
// The results may overlap; the tagger decides between them.
namespace LatinNameFinder {
std::vector<NameSpan> find(const ScalarText &text, const NameLexicon &lexicon);
}
