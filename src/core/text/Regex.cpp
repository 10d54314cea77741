#include "text/Regex.h"

#include <algorithm>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString aliasOf(QStringView text)
{
    // Read-only alias of the caller's buffer: no copy.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

// A matcher for one search; `bounded`: a search that takes more than the work limit fails.
std::unique_ptr<icu::RegexMatcher> makeMatcher(
    const icu::RegexPattern &pattern, const icu::UnicodeString &input, bool bounded = true)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status))
        return nullptr;
    if (bounded)
        matcher->setTimeLimit(Regex::kLineWorkLimit, status);
    if (U_FAILURE(status))
        return nullptr;
    return matcher;
}

// Keeps the work of the attempts that start on each line of a scanned text within the limit.
//
// ICU reports its work count at every unit of it, and, when asked, the position of every next attempt.
// Asking costs a call per position of the text, about a tenth of the scan, so positions are followed
// only where the work calls for it: while the count has risen by little since the last checkpoint (the
// scan's start, a match, a line cut short), no line can be near the limit. Once it has risen by more,
// the watch follows the attempts line by line, each line's share being what the count rose by since its
// attempts began (for the first, since following began), until the next line boundary or match. Should
// one attempt exceed the limit before its position is known, the text from the checkpoint is scanned
// again with positions followed throughout.
class LineWatch
{
public:
    // Positions are followed once the count has risen by this much since the last checkpoint, so that a
    // line over the limit costs little more than the limit itself. Text of screenshots rarely gets there.
    static constexpr int32_t kFollowAfter = 4;

    LineWatch(QStringView text, const std::vector<qsizetype> &joins, icu::RegexMatcher &matcher)
        : m_text(text)
        , m_joins(joins)
        , m_matcher(matcher)
    { }

    // The scan (re)starts at `position` with the matcher's count at 0; `following` to follow positions
    // from the start until the count has passed `followUntil`.
    void restart(qsizetype position, bool following, int32_t followUntil = 0)
    {
        m_units = 0;
        m_checkpoint = position;
        m_checkpointUnits = 0;
        m_followUntil = followUntil;
        if (following) {
            follow(true);
            enterLine(position);
        } else {
            follow(false);
        }
    }

    // A match was found: the attempts go on after it, from a new checkpoint.
    void matched(qsizetype end)
    {
        if (m_following && m_units <= m_followUntil) {
            if (end > m_lineEnd)
                enterLine(end);
            return;
        }
        follow(false);
        m_checkpoint = end;
        m_checkpointUnits = m_units;
    }

    bool lineKnown() const { return m_following && m_lineKnown; }
    qsizetype lineStart() const { return m_lineStart; }
    qsizetype lineEnd() const { return m_lineEnd; } // the line feed that ends the line, or the text's end
    qsizetype checkpoint() const { return m_checkpoint; }
    int32_t unitsSinceCheckpoint() const { return m_units - m_checkpointUnits; }

    static UBool onWork(const void *context, int32_t units)
    {
        return static_cast<LineWatch *>(const_cast<void *>(context))->work(units);
    }
    static UBool onNextAttempt(const void *context, int64_t position)
    {
        static_cast<LineWatch *>(const_cast<void *>(context))->nextAttempt(qsizetype(position));
        return true;
    }

private:
    UBool work(int32_t units)
    {
        m_units = units;
        if (!m_following) {
            if (units - m_checkpointUnits > kFollowAfter) {
                // Some line may be heading for the limit: find out which from the next attempt on.
                follow(true);
                m_lineKnown = false;
                m_unitsAtEntry = units;
                m_allowance = Regex::kLineWorkLimit;
            }
            return true;
        }
        // Over the limit: stop the scan; the line is cut short, or, not yet known, found by scanning again.
        return units - m_unitsAtEntry <= m_allowance;
    }

    void nextAttempt(qsizetype position)
    {
        if (!m_lineKnown) {
            // The line of the attempts from here on; its share counts from when following began.
            const int32_t since = m_unitsAtEntry;
            enterLine(position);
            m_unitsAtEntry = since;
            return;
        }
        if (position <= m_lineEnd)
            return;
        if (m_units > m_followUntil) {
            // Past every line that could be over the limit: back to the plain scan, from a checkpoint here.
            follow(false);
            m_checkpoint = position;
            m_checkpointUnits = m_units;
            return;
        }
        enterLine(position);
    }

    void enterLine(qsizetype position)
    {
        if (!m_lineKnown || position > m_lineEnd || position < m_lineStart) {
            m_lineStart = position == 0 ? 0 : m_text.lastIndexOf(u'\n', position - 1) + 1;
            const qsizetype feed = m_text.indexOf(u'\n', position);
            m_lineEnd = feed < 0 ? m_text.size() : feed;
            const auto first = std::upper_bound(m_joins.begin(), m_joins.end(), m_lineStart);
            const auto last = std::lower_bound(first, m_joins.end(), m_lineEnd);
            m_allowance = Regex::kLineWorkLimit * int32_t(1 + (last - first));
        }
        m_lineKnown = true;
        m_unitsAtEntry = m_units;
    }

    void follow(bool on)
    {
        m_following = on;
        m_lineKnown = false;
        UErrorCode status = U_ZERO_ERROR;
        m_matcher.setFindProgressCallback(
            on ? &LineWatch::onNextAttempt : nullptr, on ? this : nullptr, status);
    }

    QStringView m_text;
    const std::vector<qsizetype> &m_joins;
    icu::RegexMatcher &m_matcher;
    int32_t m_allowance = Regex::kLineWorkLimit; // of the current line
    int32_t m_units = 0; // the matcher's work count as last reported
    qsizetype m_checkpoint = 0;
    int32_t m_checkpointUnits = 0;
    bool m_following = false;
    bool m_lineKnown = false;
    qsizetype m_lineStart = 0;
    qsizetype m_lineEnd = 0;
    int32_t m_unitsAtEntry = 0;
    int32_t m_followUntil = 0; // a scan started again follows positions until the count passes this
};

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

Regex::Scan Regex::scan(QStringView text, const std::vector<qsizetype> &joins) const
{
    Scan result;
    const icu::UnicodeString input = aliasOf(text);
    auto matcher = makeMatcher(*m_pattern, input, false);
    std::optional<LineWatch> watch;
    UErrorCode status = U_ZERO_ERROR;
    if (matcher) {
        watch.emplace(text, joins, *matcher);
        matcher->setMatchCallback(&LineWatch::onWork, &*watch, status);
    }
    if (!matcher || U_FAILURE(status)) {
        // Nothing could be scanned: every line is cut short.
        for (qsizetype start = 0; start <= text.size();) {
            const qsizetype feed = text.indexOf(u'\n', start);
            const qsizetype end = feed < 0 ? text.size() : feed;
            result.cutLines.push_back({ start, end });
            start = end + 1;
        }
        return result;
    }

    // The matcher's own scan, stopped on a line whose attempts exceed the limit, or on any other failure
    // (such as a backtracking stack too deep): that line is cut short and the scan starts again at the
    // next one. A failure whose line is not known yet sends the scan back to its last checkpoint, this
    // time following every position until it is past the point where it failed.
    watch->restart(0, false);
    std::optional<qsizetype> restartAt = 0;
    for (;;) {
        status = U_ZERO_ERROR;
        const bool found = restartAt ? matcher->find(*restartAt, status) : matcher->find(status);
        restartAt.reset();
        if (U_FAILURE(status)) {
            if (!watch->lineKnown()) {
                const qsizetype from = watch->checkpoint();
                const int32_t spent = watch->unitsSinceCheckpoint();
                restartAt = from;
                watch->restart(from, true, spent);
                continue;
            }
            result.cutLines.push_back({ watch->lineStart(), watch->lineEnd() });
            if (watch->lineEnd() >= text.size())
                break;
            restartAt = watch->lineEnd() + 1;
            watch->restart(*restartAt, false);
            continue;
        }
        if (!found)
            break;
        result.matches.push_back(currentMatch(*matcher));
        watch->matched(result.matches.back().whole().end);
    }
    return result;
}

std::optional<Regex::Match> Regex::firstMatch(QStringView text, bool *cutShort) const
{
    if (cutShort)
        *cutShort = false;
    const icu::UnicodeString input = aliasOf(text);
    auto matcher = makeMatcher(*m_pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher && matcher->find(status);
    if (U_FAILURE(status) || !matcher) {
        if (cutShort)
            *cutShort = true;
        return std::nullopt;
    }
    if (!found)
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
