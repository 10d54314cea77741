#pragma once

#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>

#include "model/Models.h"
#include "text/Regex.h"
#include "text/Text.h"

// One match of a rule in a searched text: the rule, the range it covers (character boundaries, UTF-16
// offsets into the very string that was searched) and the text of that range.
struct RuleMatch
{
    RedactRule rule;
    TextRange range;
    QString matchedString;
};

// Finds sensitive text in one string: the built-in rules with their validators, the two heuristic
// layers (secret-looking key-value assignments, long random tokens), name tagging, and the synthetic
// replacement texts. Created once and immutable afterwards, so it may be used from any thread.
class SensitiveRuleEngine
{
public:
    static const SensitiveRuleEngine &shared();

    SensitiveRuleEngine(const SensitiveRuleEngine &) = delete;
    SensitiveRuleEngine &operator=(const SensitiveRuleEngine &) = delete;

    // All surviving matches of the text, in collection order (rules in registration order, then the
    // contextual layer, then the high-entropy layer), no two overlapping; then one match over each line
    // whose scan by a rule or layer was cut short by the work bound (see Regex), with the rule id
    // kUnscannedLineRuleId and the category and priority of the first rule or layer cut short on it. Such
    // a line is masked whole, as nothing on it could be checked: the matches lying within it are left
    // out, and only a match running into it from another line may overlap it.
    // `joins`: the positions where recognised lines were glued together without a line feed, in
    // ascending order; a line of the text made of several recognised lines gets the work of as many.
    std::vector<RuleMatch> findMatches(const QString &text, const AllowedCategories &allowedCategories,
        bool includeHeuristicLayers, const std::vector<qsizetype> &joins = {}) const;

    static inline const QString kUnscannedLineRuleId = QStringLiteral("unscanned_line");

    // The built-in rules in registration order.
    const std::vector<RedactRule> &rules() const { return m_rules; }

    // --- Validators and digit repair -------------------------------------------------------------
    static QString normalizeOCRDigits(QStringView text);
    static bool luhnCheck(const QString &text);
    static bool isPaymentCardPAN(const QString &text);
    static bool isValidIBAN(const QString &text);
    static bool isPlausibleBankAccount(const QString &text);
    static bool isPlausibleE164(const QString &text);
    static bool validateChineseIDCard(const QString &text);
    static bool isPlausibleUSSSN(const QString &text);
    static bool isPlausibleLabeledID(const QString &text);
    static bool isPlausibleEmail(const QString &text);
    // The four checks that live inside the rule table.
    static bool isPlausibleBearerToken(const QString &token);
    static bool isPlausibleConnectionString(const QString &text);
    static bool isPlausibleMainlandMobile(const QString &text);
    static bool isPlausibleHostname(const QString &text);

    // --- Names and synthetic texts ---------------------------------------------------------------
    // Person and organisation names found by the name tagger, in tagger order; tokens that overlap one
    // of `existingRanges` are skipped.
    static std::vector<RuleMatch> findNLPMatches(const QString &text,
        const std::vector<TextRange> &existingRanges, const AllowedCategories &allowedCategories);
    // The replacement text that the synthetic mask style draws over a match of `ruleId`.
    static QString generateSynthetic(
        const QString &text, const QString &ruleId, bool preserveOriginalFragments);

    // Shannon entropy in bits per character (characters are grapheme clusters).
    static double calculateShannonEntropy(const QString &text);

    // A token of the high-entropy heuristic is a finding from this many characters, below which too many
    // ordinary identifiers look random, up to the longest token its pattern takes, and above this entropy.
    static constexpr int kHighEntropyMinCharacters = 20;
    static constexpr int kHighEntropyMaxCharacters = 80;
    static constexpr double kHighEntropyBitsPerCharacter = 3.6;

private:
    SensitiveRuleEngine();

    // The host test of the connection-string check; compiled once, together with the rule table.
    static const std::optional<Regex> &connectionHostRegex();

    // A line of a searched text whose scan was cut short, with the category and priority of the rule or
    // layer that could not finish it.
    struct CutLine
    {
        TextRange range;
        RedactCategory category;
        int priority;
    };

    void registerBuiltinRules();
    std::vector<RuleMatch> detectContextualKeyValues(
        const QString &text, const std::vector<qsizetype> &joins, std::vector<CutLine> &cutLines) const;
    std::vector<RuleMatch> detectHighEntropyStrings(const QString &text,
        const std::vector<TextRange> &existingRanges, const std::vector<qsizetype> &joins,
        std::vector<CutLine> &cutLines) const;
    // The lines of a scan that were cut short, as character ranges of the text (a carriage return before
    // the line feed left out).
    static void collectCutLines(const QString &text, const Regex::Scan &scan, RedactCategory category,
        int priority, std::vector<CutLine> &into);
    static std::vector<RuleMatch> mergeOverlappingResults(std::vector<RuleMatch> candidates);

    std::vector<RedactRule> m_rules;
    QHash<QString, Regex> m_compiledRegexes; // by rule id; a rule whose pattern failed to compile has none
    Regex m_contextualRegex;
    Regex m_entropyTokenRegex;
    std::vector<QString> m_sensitiveKeywords;
};
