/*
 * Finds secrets that have no fixed format: values assigned to a key that contains a sensitive
 * word, and long tokens whose characters look random. Both layers scan the whole text with a
 * regular expression, report the lines it could not finish through collectCutLines, bring each
 * match to character boundaries and then filter it. The token layer also skips whatever touches an
 * already claimed range, so those ranges must be known before it runs. Neither layer changes the
 * engine; results leave through the return value and the list of cut lines.
 */
#include "rules/SensitiveRuleEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QHash>
#include <QSet>

#include "text/CharacterBoundaryIndex.h"

namespace {

// Values that follow "key:" or "token=" in prose and configuration without being secrets themselves.
bool isPlaceholderValue(const QString &lowercasedValue)
{
    // The lookup is exact and the entries are lower case, so the caller has to lower-case the
    // value first. Only a whole value counts: "none" is a placeholder, "none123" is not.
    static const QSet<QString> placeholders
        = { "bearer", "basic", "digest", "http", "https", "true", "false", "null", "none", "undefined" };
    return placeholders.contains(lowercasedValue);
}

// printf's "%.1f", always with a full stop whatever the process locale.
QString formattedWithOneDecimal(double value)
{
    // to_chars writes no terminating zero, so the length of the text is taken from result.ptr.
    char buffer[64];
    const auto result
        = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Answers "does this range overlap any of the claimed ranges?" in logarithmic time, so that a text with
// many matches and many tokens is not searched pairwise.
class ClaimedRanges
{
public:
    explicit ClaimedRanges(const std::vector<TextRange> &ranges)
    {
        for (const TextRange &range : ranges) {
            // An empty range covers nothing, yet one at 5 would pass the test in overlaps()
            // against 3 to 8, as it starts before 8 and ends after 3.
            if (!range.isEmpty())
                m_byStart.push_back(range);
        }
        std::sort(m_byStart.begin(), m_byStart.end(),
            [](const TextRange &x, const TextRange &y) { return x.start < y.start; });
        qsizetype furthest = std::numeric_limits<qsizetype>::min();
        for (const TextRange &range : m_byStart)
            m_furthestEnd.push_back(furthest = std::max(furthest, range.end));
    }

    // Ranges that merely touch do not overlap. With claimed ranges 0-50, 10-20 and 30-40 the
    // furthest ends are 50, 50, 50, so a query for 45-48 is a hit although the last range starting
    // before it ends at 40.
    bool overlaps(const TextRange &range) const
    {
        if (range.isEmpty())
            return false;
        // Of the claimed ranges that start before this one ends, the one reaching furthest decides.
        const auto startingBefore = std::partition_point(m_byStart.begin(), m_byStart.end(),
            [&](const TextRange &claimed) { return claimed.start < range.end; });
        const auto count = startingBefore - m_byStart.begin();
        return count > 0 && m_furthestEnd[size_t(count - 1)] > range.start;
    }

private:
    // Sorted by start, which the binary search relies on, and index for index in step with
    // m_furthestEnd.
    std::vector<TextRange> m_byStart;
    std::vector<qsizetype> m_furthestEnd; // the largest end among the first i + 1 ranges by start
};

} // namespace

// Reports only the value of an assignment, so the key stays outside the match. The key decides
// whether the value is sensitive; the value itself is only checked for length and against the
// placeholders.
std::vector<RuleMatch> SensitiveRuleEngine::detectContextualKeyValues(
    const QString &text, const std::vector<qsizetype> &joins, std::vector<CutLine> &cutLines) const
{
    const CharacterBoundaryIndex boundaries(text);
    std::vector<RuleMatch> found;
    const Regex::Scan scan = m_contextualRegex.scan(text, joins);
    // Category and priority are those of the findings below, so a line cut short here ranks like a
    // finding of this layer.
    collectCutLines(text, scan, RedactCategory::devSecret, 8, cutLines);
    for (const Regex::Match &match : scan.matches) {
        // Groups 1 and 3 are read below, so a match needs at least four entries.
        if (match.groups.size() < 4)
            continue;
        const Regex::Group &keyGroup = match.groups[1];
        const Regex::Group &valueGroup = match.groups[3];
        const auto keyRange = boundaries.characterRange(keyGroup.start, keyGroup.end);
        const auto valueRange = boundaries.characterRange(valueGroup.start, valueGroup.end);
        if (!keyRange || !valueRange)
            continue;

        const QString key = text.mid(keyRange->start, keyRange->length());
        const QString value = text.mid(valueRange->start, valueRange->length());
        const QString lowercasedKey = Text::lowercased(key);
        // A keyword may stand anywhere in the key: with the keyword "token", the key
        // "ACCESS_TOKEN_2" qualifies. As the key is lower-cased, a keyword has to be lower case to
        // be found.
        const bool namesSecret = std::any_of(m_sensitiveKeywords.begin(), m_sensitiveKeywords.end(),
            [&](const QString &keyword) { return lowercasedKey.contains(keyword); });
        if (!namesSecret)
            continue;
        if (Text::characterCount(value) < 2 || isPlaceholderValue(Text::lowercased(value)))
            continue;

        // Built for each match, because its text names the key that was found.
        const RedactRule rule { QStringLiteral("contextual_key"),
            QStringLiteral("智能联想: ") + key + QStringLiteral(" 敏感值"), RedactCategory::devSecret,
            QString(), 8, {} };
        found.push_back({ rule, *valueRange, value });
    }
    return found;
}

std::vector<RuleMatch> SensitiveRuleEngine::detectHighEntropyStrings(const QString &text,
    const std::vector<TextRange> &existingRanges, const std::vector<qsizetype> &joins,
    std::vector<CutLine> &cutLines) const
{
    const CharacterBoundaryIndex boundaries(text);
    const ClaimedRanges claimed(existingRanges);
    std::vector<RuleMatch> found;
    const Regex::Scan scan = m_entropyTokenRegex.scan(text, joins);
    collectCutLines(text, scan, RedactCategory::devSecret, 6, cutLines);
    for (const Regex::Match &match : scan.matches) {
        const auto range = boundaries.characterRange(match.whole().start, match.whole().end);
        if (!range)
            continue;
        // Tested before the entropy, which would need the token split into characters and counted.
        if (claimed.overlaps(*range))
            continue;
        const QString token = text.mid(range->start, range->length());
        // Twenty different characters give log2(20) = 4.32 bits and pass; ten characters used
        // twice each give 3.32 and fail. More than 3.6 bits takes at least 13 different
        // characters, since log2(12) is 3.58.
        const double entropy = calculateShannonEntropy(token);
        // The pattern admits 16 characters; below the minimum too many ordinary identifiers look random.
        if (!(entropy > kHighEntropyBitsPerCharacter) || Text::characterCount(token) < kHighEntropyMinCharacters)
            continue;

        const RedactRule rule { QStringLiteral("high_entropy"),
            QStringLiteral("智能联想: 高熵随机凭据 (Entropy: ") + formattedWithOneDecimal(entropy) + u')',
            RedactCategory::devSecret, QString(), 6, {} };
        found.push_back({ rule, *range, token });
    }
    return found;
}

// Sums -p * log2(p) over the distinct characters, p being the share of each. "aabb" has two
// characters at p = 0.5 and gives 1.0; a text of one repeated character gives 0.
double SensitiveRuleEngine::calculateShannonEntropy(const QString &text)
{
    const auto characters = Text::characters(text);
    if (characters.empty())
        return 0.0;
    // Counted in order of first occurrence, so the sum is always added up in the same order.
    QHash<QStringView, qsizetype> indexOf;
    // One count for each distinct character; indexOf maps the character to its position here.
    std::vector<qsizetype> counts;
    for (QStringView character : characters) {
        auto it = indexOf.find(character);
        if (it == indexOf.end()) {
            it = indexOf.insert(character, qsizetype(counts.size()));
            counts.push_back(0);
        }
        ++counts[size_t(*it)];
    }
    constexpr double ln2 = 0.6931471805599453;
    const double n = double(characters.size());
    double entropy = 0.0;
    for (const qsizetype count : counts) {
        // A count is at least 1, so p is above zero and its logarithm finite. Dividing by ln 2
        // turns the natural logarithm into bits.
        const double p = double(count) / n;
        entropy += p * -(std::log(p) / ln2);
    }
    return entropy;
}
