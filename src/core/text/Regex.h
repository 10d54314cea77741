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
class Regex
{
public:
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

    // All matches from left to right, as the matcher's own non-overlapping scan finds them.
    std::vector<Match> allMatches(QStringView text) const;
    // The first match anywhere in the text.
    std::optional<Match> firstMatch(QStringView text) const;
    bool search(QStringView text) const { return firstMatch(text).has_value(); }
    // The pattern matches the whole text.
    bool matchesEntirely(QStringView text) const;
    // The pattern matches at the start of the text (not necessarily to its end).
    bool matchesAtStart(QStringView text) const;

    const QString &pattern() const { return m_source; }

private:
    explicit Regex(std::shared_ptr<const icu::RegexPattern> pattern, QString source);

    // The compiled pattern is immutable and shared; ICU allows matchers to be made from it on any thread.
    std::shared_ptr<const icu::RegexPattern> m_pattern;
    QString m_source;
};
