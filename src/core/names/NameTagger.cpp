#include "names/NameTagger.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "names/ChineseNameFinder.h"
#include "names/LatinNameFinder.h"
#include "names/NameLexicon.h"
#include "text/ScalarText.h"

namespace {

icu::BreakIterator &wordIterator()
{
    // Word segmentation loads rule and dictionary data; each thread keeps one iterator and reuses it.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            qFatal("ICU word break iterator unavailable: %s", u_errorName(status));
        return it;
    }();
    return *iterator;
}

// The word tokens of text[range]: letters, numbers and ideographs, never punctuation or white space.
std::vector<TextRange> wordsIn(QStringView text, TextRange range)
{
    std::vector<TextRange> words;
    if (range.isEmpty())
        return words;
    const QStringView part = text.mid(range.start, range.length());
    const icu::UnicodeString alias(
        false, reinterpret_cast<const char16_t *>(part.utf16()), int32_t(part.size()));
    icu::BreakIterator &it = wordIterator();
    it.setText(alias);
    int32_t start = it.first();
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next()) {
        if (it.getRuleStatus() >= UBRK_WORD_NONE_LIMIT)
            words.push_back({ range.start + start, range.start + end });
    }
    it.setText(icu::UnicodeString());
    return words;
}

// Widens a range to the character boundaries around it, so that a name never splits a character.
TextRange onCharacterBoundaries(TextRange range, const std::vector<qsizetype> &bounds)
{
    const auto startIt = std::upper_bound(bounds.begin(), bounds.end(), range.start);
    const auto endIt = std::lower_bound(bounds.begin(), bounds.end(), range.end);
    return { *(startIt - 1), endIt == bounds.end() ? bounds.back() : *endIt };
}

// Longer names first (an organisation holds the person it is named after, a full name holds its
// parts); among equals the earlier one. Names that overlap a chosen one are dropped.
std::vector<NameSpan> chooseNames(std::vector<NameSpan> candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const NameSpan &a, const NameSpan &b) {
        if (a.range.length() != b.range.length())
            return a.range.length() > b.range.length();
        return a.range.start < b.range.start;
    });
    std::vector<NameSpan> chosen;
    for (const NameSpan &candidate : candidates) {
        if (candidate.range.isEmpty())
            continue;
        const bool overlaps = std::any_of(chosen.begin(), chosen.end(),
            [&](const NameSpan &taken) { return taken.range.overlaps(candidate.range); });
        if (!overlaps)
            chosen.push_back(candidate);
    }
    std::sort(chosen.begin(), chosen.end(),
        [](const NameSpan &a, const NameSpan &b) { return a.range.start < b.range.start; });
    return chosen;
}

} // namespace

NameTagger::NameTagger()
    : m_lexicon(NameLexicon::shared())
{ }

void NameTagger::setString(const QString &text)
{
    m_text = text;
}

void NameTagger::enumerateTags(const std::function<bool(NameTag tag, TextRange range)> &visit) const
{
    const ScalarText scalars(m_text);
    std::vector<NameSpan> candidates = ChineseNameFinder::find(scalars, m_lexicon);
    for (const NameSpan &span : LatinNameFinder::find(scalars, m_lexicon))
        candidates.push_back(span);
    const std::vector<qsizetype> bounds = Text::characterBoundaries(m_text);
    for (NameSpan &span : candidates)
        span.range = onCharacterBoundaries(span.range, bounds);

    qsizetype position = 0;
    for (const NameSpan &name : chooseNames(std::move(candidates))) {
        for (const TextRange &word : wordsIn(m_text, { position, name.range.start })) {
            if (!visit(NameTag::none, word))
                return;
        }
        if (!visit(name.tag, name.range))
            return;
        position = name.range.end;
    }
    for (const TextRange &word : wordsIn(m_text, { position, m_text.size() })) {
        if (!visit(NameTag::none, word))
            return;
    }
}
