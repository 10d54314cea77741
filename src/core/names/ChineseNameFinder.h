#pragma once

#include <vector>

#include "names/NameTagger.h"

struct ScalarText;

// Person and organisation names in Chinese script. A person is a known surname followed by one or two
// Han characters, taken where the context points to a name (a label such as 联系人 before it, an
// honorific such as 先生 after it, the speaker of a chat line, a mention) or where the characters
// read as a name between word boundaries in running text; the range covers surname and given name
// only. An organisation is a run of Han characters ending in an institutional suffix such as 有限公司.
// The results may overlap; the tagger decides between them.
namespace ChineseNameFinder {
std::vector<NameSpan> find(const ScalarText &text, const NameLexicon &lexicon);
}
