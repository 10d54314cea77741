#include "text/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString aliasOf(QStringView text)
{
    // Read-only alias of the caller's buffer: no copy.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

std::unique_ptr<icu::RegexMatcher> makeMatcher(
    const icu::RegexPattern &pattern, const icu::UnicodeString &input)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status))
        return nullptr;
    return matcher;
}

Regex::Match currentMatch(icu::RegexMatcher &matcher)
{
    Regex::Match match;
    const int32_t groupCount = matcher.groupCount();
    match.groups.resize(size_t(groupCount) + 1);
    for (int32_t g = 0; g <= groupCount; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t s = matcher.start(g, status);
        const int32_t e = matcher.end(g, status);
        if (U_SUCCESS(status) && s >= 0)
            match.groups[size_t(g)] = { s, e };
    }
    return match;
}

} // namespace

Regex::Regex(std::shared_ptr<const icu::RegexPattern> pattern, QString source)
    : m_pattern(std::move(pattern))
    , m_source(std::move(source))
{ }

Regex::~Regex() = default;

std::optional<Regex> Regex::compile(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(aliasOf(pattern), 0, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return Regex(std::move(compiled), pattern);
}

std::vector<Regex::Match> Regex::allMatches(QStringView text) const
{
    std::vector<Match> matches;
    const icu::UnicodeString input = aliasOf(text);
    auto matcher = makeMatcher(*m_pattern, input);
    if (!matcher)
        return matches;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status))
        matches.push_back(currentMatch(*matcher));
    return matches;
}

std::optional<Regex::Match> Regex::firstMatch(QStringView text) const
{
    const icu::UnicodeString input = aliasOf(text);
    auto matcher = makeMatcher(*m_pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    return currentMatch(*matcher);
}

bool Regex::matchesEntirely(QStringView text) const
{
    const icu::UnicodeString input = aliasOf(text);
    auto matcher = makeMatcher(*m_pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    return matcher && matcher->matches(status) && U_SUCCESS(status);
}

bool Regex::matchesAtStart(QStringView text) const
{
    const icu::UnicodeString input = aliasOf(text);
    auto matcher = makeMatcher(*m_pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    return matcher && matcher->lookingAt(status) && U_SUCCESS(status);
}
