#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// An ICU regular expression compiled once and run with no flags over UTF-16 text. Matches report
// UTF-16 ranges into the searched text; the caller decides whether they fall on character boundaries.
//
// The matcher's work is bounded. Some patterns backtrack quadratically on long runs of the characters
// they take (an e-mail or host-name pattern over a long dotted line costs seconds for 10,000 characters),
// so the attempts that start on one line (the text between line feeds) may take at most kLineWorkLimit
// units of ICU's work count, each 10,000 steps of the matching engine; a one-shot search gets the same
// limit. Steps are counted, not timed: a text gets the same answer on a fast and on a slow machine. A
// line of a screenshot never comes near the limit (a run of 800 token characters without an at sign, the
// most an e-mail pattern pays for, costs it about 32 units); a line that reaches it costs a pattern some
// 15-35 ms here, and its scan is reported as cut short instead of holding detection up for seconds.
class Regex
{
public:
    static constexpr int kLineWorkLimit = 48;

    struct Group
    {
        qsizetype start = -1; // -1 when the group took no part in the match
        qsizetype end = -1;
        bool participated() const { return start >= 0; }
    };

    struct Match
    {
        // groups[0] is the whole match, groups[n] capture group n.
        std::vector<Group> groups;
        const Group &whole() const { return groups.front(); }
    };

    // Compiles `pattern`; nothing when ICU rejects it.
    static std::optional<Regex> compile(const QString &pattern);

    Regex(const Regex &) = default;
    Regex &operator=(const Regex &) = default;
    Regex(Regex &&) = default;
    Regex &operator=(Regex &&) = default;
    ~Regex();

    struct Scan
    {
        // All matches from left to right, as the matcher's own non-overlapping scan finds them, except
        // those it could not reach on a line that was cut short.
        std::vector<Match> matches;
        // The lines whose attempts exceeded the work limit, in text order: each from its first UTF-16
        // unit to the line feed that ends it (or the end of the text), the line feed not included.
        std::vector<Group> cutLines;
    };
    // `joins`, in ascending order: positions where one line of the source ends and the next begins
    // without a line feed between them (lines glued together); a line of the text that holds n of them
    // may take n + 1 times the limit.
    Scan scan(QStringView text, const std::vector<qsizetype> &joins = {}) const;

    // The first match anywhere in the text. A search that exceeds the work limit finds nothing and
    // says so through `cutShort`.
    std::optional<Match> firstMatch(QStringView text, bool *cutShort = nullptr) const;
    bool search(QStringView text, bool *cutShort = nullptr) const
    {
        return firstMatch(text, cutShort).has_value();
    }
    // The pattern matches the whole text (false when that takes more than the work limit).
    bool matchesEntirely(QStringView text) const;
    // The pattern matches at the start of the text, not necessarily to its end (false when that takes
    // more than the work limit).
    bool matchesAtStart(QStringView text) const;

    const QString &pattern() const { return m_source; }

private:
    explicit Regex(std::shared_ptr<const icu::RegexPattern> pattern, QString source);

    // The compiled pattern is immutable and shared; ICU allows matchers to be made from it on any thread.
    std::shared_ptr<const icu::RegexPattern> m_pattern;
    QString m_source;
};
