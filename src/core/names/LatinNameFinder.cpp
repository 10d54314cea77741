#include "names/LatinNameFinder.h"

#include <algorithm>
#include <optional>

#include <QChar>
#include <QSet>
#include <QString>

#include "names/NameLexicon.h"
#include "text/ScalarText.h"

namespace LatinNameFinder {
namespace {

bool isHan(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F);
}

bool isWordLetter(char32_t c)
{
    return Text::isAlphabetic(c) && !isHan(c);
}

bool isWordCharacter(char32_t c)
{
    return isWordLetter(c) || (c >= U'0' && c <= U'9') || c == U'_';
}

bool isJoiner(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || c == U'-';
}

bool isInlineSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000;
}

struct Word
{
    size_t start = 0;
    size_t end = 0; // excludes a trailing full stop
    QString text;
    bool capitalised = false; // "Smith", "O'Brien", "McDonald", "García"
    bool allCaps = false; // two or more letters, all upper-case
    bool initial = false; // one upper-case letter followed by a full stop
    bool dotted = false; // a full stop follows right after the word
    bool codeLike = false; // part of an identifier, path, address or call
};

enum class Suffix { none, plain, abbreviation, institution };

// Legal and institutional designations that end an organisation's name. Abbreviations may carry a
// full stop and follow a comma ("Acme, Inc."); institutions may go on with "of ..." ("Bank of America").
Suffix suffixKind(const Word &word)
{
    static const QStringList abbreviations
        = { QStringLiteral("Inc"), QStringLiteral("Ltd"), QStringLiteral("LLC"), QStringLiteral("Corp"),
              QStringLiteral("Co"), QStringLiteral("PLC"), QStringLiteral("LLP"), QStringLiteral("Limited") };
    static const QStringList plain = { QStringLiteral("Corporation"), QStringLiteral("GmbH"),
        QStringLiteral("AG"), QStringLiteral("SA") };
    static const QStringList institutions = { QStringLiteral("University"), QStringLiteral("Bank"),
        QStringLiteral("Foundation"), QStringLiteral("Institute") };
    if (word.codeLike)
        return Suffix::none;
    if (abbreviations.contains(word.text))
        return word.text == u"Co" && !word.dotted ? Suffix::none : Suffix::abbreviation;
    if (plain.contains(word.text))
        return Suffix::plain;
    if (institutions.contains(word.text))
        return Suffix::institution;
    return Suffix::none;
}

// Nouns of places and facilities: "Jordan River", "Victoria Station", "Henry Ford Hospital" name a
// place, not a person.
bool isPlaceNoun(const QString &word)
{
    static const QSet<QString> nouns = { QStringLiteral("River"), QStringLiteral("Lake"),
        QStringLiteral("Mountain"), QStringLiteral("Island"), QStringLiteral("Bay"), QStringLiteral("Beach"),
        QStringLiteral("Valley"), QStringLiteral("Station"), QStringLiteral("Airport"),
        QStringLiteral("Street"), QStringLiteral("Avenue"), QStringLiteral("Road"),
        QStringLiteral("Boulevard"), QStringLiteral("Square"), QStringLiteral("Bridge"),
        QStringLiteral("Tower"), QStringLiteral("Plaza"), QStringLiteral("Mall"), QStringLiteral("Hall"),
        QStringLiteral("Building"), QStringLiteral("Center"), QStringLiteral("Centre"),
        QStringLiteral("Convention"), QStringLiteral("Hospital"), QStringLiteral("Clinic"),
        QStringLiteral("Hotel"), QStringLiteral("Museum"), QStringLiteral("Stadium"), QStringLiteral("Arena"),
        QStringLiteral("Theatre"), QStringLiteral("Theater"), QStringLiteral("School"),
        QStringLiteral("College"), QStringLiteral("Academy"), QStringLiteral("Church"),
        QStringLiteral("Cathedral"), QStringLiteral("Park"), QStringLiteral("Gardens"),
        QStringLiteral("County"), QStringLiteral("City") };
    return nouns.contains(word);
}

// Place nouns that are also common family names.
bool isSurnameToo(const QString &word)
{
    return word == u"Park" || word == u"Hall" || word == u"Church" || word == u"Bay";
}

class Scanner
{
public:
    Scanner(const ScalarText &text, const NameLexicon &lexicon)
        : m_text(text)
        , m_lexicon(lexicon)
    {
        splitWords();
    }

    std::vector<NameSpan> find() const
    {
        std::vector<NameSpan> spans;
        for (size_t i = 0; i < m_words.size(); ++i) {
            if (auto person = personStartingAt(i))
                spans.push_back({ *person, NameTag::personalName });
            if (auto organisation = organisationEndingAt(i))
                spans.push_back({ *organisation, NameTag::organizationName });
        }
        return spans;
    }

private:
    void splitWords()
    {
        const size_t n = m_text.size();
        size_t i = 0;
        while (i < n) {
            if (!isWordCharacter(m_text.at(i))) {
                ++i;
                continue;
            }
            Word word;
            word.start = i;
            size_t k = i;
            while (k < n) {
                if (isWordCharacter(m_text.at(k)))
                    ++k;
                else if (isJoiner(m_text.at(k)) && isWordLetter(m_text.at(k - 1))
                    && isWordLetter(m_text.at(k + 1)))
                    ++k;
                else
                    break;
            }
            word.end = k;
            word.dotted = m_text.at(k) == U'.';
            const std::u32string_view scalars = m_text.view(word.start, word.end);
            word.text = QString::fromUcs4(scalars.data(), qsizetype(scalars.size()));
            classify(word);
            m_words.push_back(word);
            i = k;
        }
    }

    void classify(Word &word) const
    {
        const std::u32string_view s = m_text.view(word.start, word.end);
        size_t letters = 0, upper = 0, lower = 0;
        bool digitOrUnderscore = false, innerCapital = false;
        for (size_t k = 0; k < s.size(); ++k) {
            const char32_t c = s[k];
            if (!isWordLetter(c)) {
                digitOrUnderscore = digitOrUnderscore || !isJoiner(c);
                continue;
            }
            ++letters;
            if (QChar::isUpper(c)) {
                ++upper;
                // A capital inside a word marks camelCase, except after O', -, Mc and Mac.
                const bool afterJoiner = k > 0 && isJoiner(s[k - 1]);
                const bool afterMc
                    = (k == 2 && s.substr(0, 2) == U"Mc") || (k == 3 && s.substr(0, 3) == U"Mac");
                if (k > 0 && !afterJoiner && !afterMc && QChar::isLower(s[k - 1]))
                    innerCapital = true;
            } else if (QChar::isLower(c)) {
                ++lower;
            }
        }
        word.codeLike = digitOrUnderscore || innerCapital || isCodeContext(word);
        word.capitalised = !word.codeLike && letters >= 2 && QChar::isUpper(s.front()) && lower > 0;
        word.allCaps = !digitOrUnderscore && letters >= 2 && upper == letters;
        word.initial = letters == 1 && s.size() == 1 && QChar::isUpper(s.front()) && word.dotted;
    }

    // Glued to an identifier, a path, an address or a call: "user.Name", "@Alice", "Foo(", "a/Bob".
    bool isCodeContext(const Word &word) const
    {
        const char32_t before = word.start > 0 ? m_text.at(word.start - 1) : 0;
        const char32_t after = m_text.at(word.end);
        static constexpr std::u32string_view gluedBefore = U"._@/\\$#";
        static constexpr std::u32string_view gluedAfter = U"(_@/\\[";
        if (before && gluedBefore.find(before) != std::u32string_view::npos)
            return true;
        if (after && gluedAfter.find(after) != std::u32string_view::npos)
            return true;
        return after == U'.' && isWordCharacter(m_text.at(word.end + 1));
    }

    size_t endWithDot(const Word &word) const { return word.dotted ? word.end + 1 : word.end; }

    // Only spaces or tabs (at least one) lie between the two words, which are on one line.
    bool spaced(size_t fromScalar, size_t toScalar) const
    {
        if (toScalar <= fromScalar)
            return false;
        for (size_t k = fromScalar; k < toScalar; ++k) {
            if (!isInlineSpace(m_text.at(k)))
                return false;
        }
        return true;
    }

    bool isNameWord(const Word &word) const
    {
        return word.capitalised && !m_lexicon.isCommonWord(word.text) && suffixKind(word) == Suffix::none
            && (!isPlaceNoun(word.text) || isSurnameToo(word.text));
    }

    std::optional<TextRange> personStartingAt(size_t first) const
    {
        const Word &head = m_words[first];
        if (!head.capitalised || head.dotted)
            return std::nullopt;
        if (m_lexicon.isGivenName(head.text)) {
            size_t names = 1, last = first;
            bool initialSeen = false;
            for (size_t k = first + 1; k < m_words.size() && names < 3; ++k) {
                const Word &previous = m_words[k - 1];
                const Word &word = m_words[k];
                // A full stop ends the name unless it belongs to a middle initial ("James T. Walker").
                if (!spaced(endWithDot(previous), word.start) || (previous.dotted && !previous.initial))
                    break;
                if (word.initial && !initialSeen) {
                    initialSeen = true;
                    continue;
                }
                if (!isNameWord(word))
                    break;
                ++names;
                last = k;
            }
            // A place noun right after the words, or as their last word when it could also be a surname
            // ("Linda Park" stays a person, "Jordan River Park" does not).
            const bool place
                = (last + 1 < m_words.size() && spaced(m_words[last].end, m_words[last + 1].start)
                      && isPlaceNoun(m_words[last + 1].text))
                || (names == 3 && isPlaceNoun(m_words[last].text));
            if (names >= 2 && !place)
                return m_text.range(head.start, m_words[last].end);
        }
        // Chinese names written surname first: "Zhang Wei".
        if (first + 1 < m_words.size() && m_lexicon.isPinyinSurname(head.text)) {
            const Word &given = m_words[first + 1];
            if (spaced(head.end, given.start) && given.capitalised && m_lexicon.isPinyinGivenName(given.text))
                return m_text.range(head.start, given.end);
        }
        return std::nullopt;
    }

    std::optional<TextRange> organisationEndingAt(size_t suffixIndex) const
    {
        const Word &suffix = m_words[suffixIndex];
        const Suffix kind = suffixKind(suffix);
        if (kind == Suffix::none)
            return std::nullopt;
        size_t end = kind == Suffix::abbreviation ? endWithDot(suffix) : suffix.end;

        // Backwards over capitalised words, acronyms and connectors.
        size_t first = suffixIndex;
        for (size_t k = suffixIndex; k-- > 0 && suffixIndex - k <= 6;) {
            const Word &word = m_words[k];
            const bool allowComma = k + 1 == suffixIndex && kind == Suffix::abbreviation;
            if (!joinedInOrganisation(word, m_words[k + 1], allowComma))
                break;
            if (word.codeLike || !(word.capitalised || word.allCaps || isConnector(word)))
                break;
            first = k;
        }
        // Leading sentence words ("Contact", "The") and connectors are not part of the name.
        while (first < suffixIndex
            && (isConnector(m_words[first])
                || (m_lexicon.isCommonWord(m_words[first].text)
                    && !m_lexicon.isGivenName(m_words[first].text))))
            ++first;

        // "University of Toronto", "Bank of America".
        if (kind == Suffix::institution && suffixIndex + 2 < m_words.size()
            && m_words[suffixIndex + 1].text == u"of" && spaced(suffix.end, m_words[suffixIndex + 1].start)) {
            size_t last = suffixIndex + 1;
            for (size_t k = suffixIndex + 2; k < m_words.size() && k <= suffixIndex + 4; ++k) {
                const Word &word = m_words[k];
                if (!spaced(m_words[k - 1].end, word.start) || !word.capitalised
                    || m_lexicon.isCommonWord(word.text))
                    break;
                last = k;
            }
            if (last > suffixIndex + 1)
                end = m_words[last].end;
        }
        // A designation alone ("Bank", "Inc") names nothing; "University of ..." needs no words before it.
        const bool extended = kind == Suffix::institution && end != suffix.end;
        if (first == suffixIndex && !extended)
            return std::nullopt;
        return m_text.range(m_words[first].start, end);
    }

    static bool isConnector(const Word &word) { return word.text == u"of" || word.text == u"and"; }

    // What may stand between two words of one organisation name: spaces, " & ", or (before an
    // abbreviated designation) a comma.
    bool joinedInOrganisation(const Word &left, const Word &right, bool allowComma) const
    {
        size_t k = endWithDot(left);
        if (allowComma && m_text.at(k) == U',')
            ++k;
        bool sawSpace = false, sawAmpersand = false;
        for (; k < right.start; ++k) {
            const char32_t c = m_text.at(k);
            if (isInlineSpace(c))
                sawSpace = true;
            else if (c == U'&' && !sawAmpersand)
                sawAmpersand = true;
            else
                return false;
        }
        return sawSpace;
    }

    const ScalarText &m_text;
    const NameLexicon &m_lexicon;
    std::vector<Word> m_words;
};

} // namespace

std::vector<NameSpan> find(const ScalarText &text, const NameLexicon &lexicon)
{
    return Scanner(text, lexicon).find();
}

} // namespace LatinNameFinder
