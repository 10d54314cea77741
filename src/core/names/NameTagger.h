#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "text/Text.h"

class NameLexicon;

enum class NameTag : std::uint8_t { none, personalName, organizationName };

// A name found in a text: its UTF-16 range (on character boundaries) and its kind.
struct NameSpan
{
    TextRange range;
    NameTag tag = NameTag::none;

    bool operator==(const NameSpan &) const = default;
};

// Tags person and organisation names in Chinese-script and Latin-script text. The text is cut into
// word tokens in text order; a multi-word name comes as one token, punctuation and white space give
// no token. Cheap to create: the word lists it consults are loaded once and shared.
class NameTagger
{
public:
    NameTagger();

    void setString(const QString &text);
    const QString &string() const { return m_text; }

    // Calls `visit` once per token, in text order, with the token's tag (none when it is no name) and
    // its range of the string; stops as soon as `visit` returns false.
    void enumerateTags(const std::function<bool(NameTag tag, TextRange range)> &visit) const;

private:
    const NameLexicon &m_lexicon;
    QString m_text;
};
