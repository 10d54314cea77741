#pragma once

// Keeping a secret masked when the recognizer got a character of its frame wrong: a key block's
// boundary line read with look-alikes, a value split by a space that was never there, a wrapped value
// whose first row no longer matches the rule that would have joined the rows, a separator read as its
// look-alike. Each step only adds to what the rules found in text read right; none takes anything away
// that is not covered again by what it adds.

#include <vector>

#include "detection/DetectionEngine.h"
#include "rules/SensitiveRuleEngine.h"

namespace DetectionEngine {

// A rule match that covers one or more separate ranges of the searched text (a value and the rows
// that continue it under it, the rows of a key block); all pieces become fragments of one finding.
struct PiecedMatch
{
    RuleMatch match; // the rule and the whole value (matchedString); range: the first piece
    std::vector<TextRange> pieces; // ranges of the aggregated text, in text order
};

std::vector<PiecedMatch> asPieced(std::vector<RuleMatch> matches);

// Private-key blocks whose boundary lines the rules did not recognise: a begin or end line whose
// words are the label's words up to look-alike characters, and a begin line followed by rows of key
// body even where no end line was read. Blocks already found by the rules are not repeated.
std::vector<PiecedMatch> privateKeyBlocks(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed);

// Whether findings of this origin start masked: everything but the suspected origins and the lines
// that could not be scanned (already masked whole).
bool isConfirmedValue(const QString &ruleId);

// Where a confirmed value is followed, after one space, by a run of the same token alphabet that is no
// word and would on its own be a high-entropy finding, the recognizer split the value: it takes the run
// in (and the high-entropy matches inside the run are dropped).
void continuePastSpaces(std::vector<RuleMatch> &matches, const QString &text);

// The rows under a confirmed value that continue it: the value runs to the end of its row, which reaches
// the wrap column, and the row below starts at the wrap's left edge (where the row's text starts, right
// of a line number) with a run of the same token alphabet, a connection string's characters, or the
// last digits of a phone number. Rows that a confirmed match of either pass (`others`, ranges of `othersAggregation`) already
// covers are left to it. High-entropy matches inside the added rows are dropped.
void continueWrappedValues(std::vector<PiecedMatch> &matches, const Aggregation &aggregation,
    const std::vector<PiecedMatch> &others, const Aggregation &othersAggregation);

// The row above a confirmed value that begins its row at the wrap's left edge, when that row runs to the
// wrap column and ends in the value's own characters: an address's name, or a run of the same token
// alphabet that is no word. Rows a confirmed match already covers are left to it.
void continueWrappedValuesUpwards(std::vector<PiecedMatch> &matches, const Aggregation &aggregation);

// Matches a rule refused only because of the character next to it, which is a look-alike of a separator
// the rule accepts there: "Q" or "®" for "@" before an address or a domain, a space inside "://".
std::vector<RuleMatch> lookAlikeSeparatorMatches(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed);

// Tokens and connection strings, on one row or wrapped over several, that a rule refused only because the
// recognizer read a character of them as its look-alike (a letter of a connection scheme, the "J" that
// begins each piece of a JSON web token, a glyph inside a token read as a bracket or a sign, a space
// inside a token's row): matches of the lines read right, over the lines as read (ranges of `plain`).
// What the rule found already in either pass is not repeated.
std::vector<PiecedMatch> lookAlikeTokenMatches(const Aggregation &plain,
    const std::vector<RuleMatch> &plainFound, const Aggregation &glued,
    const std::vector<RuleMatch> &gluedFound, const AllowedCategories &allowed);

// Identifiers a rule refused only because of a look-alike around them: an IBAN whose zeros were read as
// the capital O, an identity number's label read in the other script's form or with the full stop of
// "No." before the number, an ideograph written right against the number.
std::vector<RuleMatch> lookAlikeIdentifierMatches(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed);

// A phone number that runs on through a line feed into the next line of the text, where that line stands
// beside the number's row (another pane, a line number) rather than under it: the number ends with its
// row, when what stays in the row is still one.
void endPhoneNumbersWithTheirRow(std::vector<RuleMatch> &matches, const Aggregation &plain);

// Identity numbers in a form: a field's label alone on its line, the number alone on the line right
// under it, read together as the label and its number.
std::vector<RuleMatch> labelledFieldMatches(
    const Aggregation &plain, const std::vector<RuleMatch> &found, const AllowedCategories &allowed);

} // namespace DetectionEngine
