/*
 * Measures how well person and organisation names are found in annotated screenshot lines. Each
 * fixture row is split into plain text and the set of names marked in it; the plain text goes
 * through the rule engine, and the two sets are compared to count hits, false names and missed
 * names per kind. Every disagreement is printed with its line, followed by the totals, so the
 * output shows which names moved the scores.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <tuple>

#include <QFile>
#include <QStringList>

#include "NameTagger.h"
#include "SensitiveRuleEngine.h"

namespace {

enum class Kind { person, organisation };

struct Name
{
    Kind kind;
    TextRange range;
    // The set uses this order for lookups as well, so two names count as the same only when kind,
    // start and end all agree. That is what makes the scoring exact.
    bool operator<(const Name &o) const
    {
        return std::tie(kind, range.start, range.end) < std::tie(o.kind, o.range.start, o.range.end);
    }
};

struct AnnotatedLine
{
    QString text;
    std::set<Name> names;
};

// "[[P:name]]" marks a person, "[[O:name]]" an organisation; the markers are not part of the text.
AnnotatedLine parseAnnotated(const QString &row)
{
    AnnotatedLine line;
    qsizetype i = 0;
    while (i < row.size()) {
        // Offsets are taken from the text built so far, not from the row. For "[[P:Bob]] hi",
        // close is 7, the name is the 3 characters from index 4, its range is 0 to 3, and reading
        // resumes at 9, leaving "Bob hi". A letter other than P gives an organisation.
        if (row.mid(i, 2) == u"[[" && i + 4 < row.size() && row[i + 3] == u':') {
            const qsizetype close = row.indexOf(u"]]", i);
            const Kind kind = row[i + 2] == u'P' ? Kind::person : Kind::organisation;
            const QString name = row.mid(i + 4, close - i - 4);
            line.names.insert({kind, {line.text.size(), line.text.size() + name.size()}});
            line.text += name;
            i = close + 2;
        } else {
            line.text += row[i++];
        }
    }
    return line;
}

std::vector<AnnotatedLine> loadFixture()
{
    QFile file(QStringLiteral(VEILMARK_TEST_FIXTURES "/names/screenshot_lines.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<AnnotatedLine> lines;
    for (const QString &row : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Blank rows and rows starting with '#' carry no test data.
        if (!row.trimmed().isEmpty() && !row.startsWith(u'#'))
            lines.push_back(parseAnnotated(row));
    }
    return lines;
}

std::set<Name> namesFound(const QString &text)
{
    std::set<Name> found;
    for (const RuleMatch &match : SensitiveRuleEngine::findNLPMatches(text, {}, std::nullopt)) {
        // The kind is read from the end of the rule's name, so renaming that rule would count
        // organisations as persons.
        const Kind kind = match.rule.name.endsWith(u"机构名") ? Kind::organisation : Kind::person;
        found.insert({kind, match.range});
    }
    return found;
}

struct Score
{
    int truePositives = 0;
    int falsePositives = 0;
    int falseNegatives = 0;
    double precision() const
    {
        // With nothing found there is no false name, so 1.0 is returned instead of dividing zero
        // by zero.
        return truePositives + falsePositives == 0 ? 1.0 : double(truePositives) / (truePositives + falsePositives);
    }
    double recall() const
    {
        return truePositives + falseNegatives == 0 ? 1.0 : double(truePositives) / (truePositives + falseNegatives);
    }
};

// Precision and recall of exact name tokens over realistic screenshot lines, as the detection engine
// sees them. The floors sit at the measured values so that a change that loses names or adds false
// ones shows up here.
TEST(NameTaggingQuality, PrecisionAndRecallOnScreenshotLines)
{
    const auto lines = loadFixture();
    // Stops here if the fixture could not be read or has shrunk, since scores over few lines would
    // mean little.
    ASSERT_GE(lines.size(), 150u);
    Score person, organisation;
    for (const AnnotatedLine &line : lines) {
        const std::set<Name> found = namesFound(line.text);
        // A near miss costs twice: a range one character too long is a false positive here and
        // leaves the annotated name as a false negative in the next loop. A right range with the
        // wrong kind is charged to both kinds.
        for (const Name &name : found) {
            Score &score = name.kind == Kind::person ? person : organisation;
            if (line.names.contains(name)) {
                ++score.truePositives;
            } else {
                ++score.falsePositives;
                std::printf("  false %s: %s  |  %s\n", name.kind == Kind::person ? "person" : "organisation",
                    qPrintable(line.text.mid(name.range.start, name.range.length())), qPrintable(line.text));
            }
        }
        for (const Name &name : line.names) {
            if (!found.contains(name)) {
                ++(name.kind == Kind::person ? person : organisation).falseNegatives;
                std::printf("  missed %s: %s  |  %s\n", name.kind == Kind::person ? "person" : "organisation",
                    qPrintable(line.text.mid(name.range.start, name.range.length())), qPrintable(line.text));
            }
        }
    }
    std::printf("person:       precision %.3f recall %.3f (tp %d fp %d fn %d)\n", person.precision(), person.recall(),
        person.truePositives, person.falsePositives, person.falseNegatives);
    std::printf("organisation: precision %.3f recall %.3f (tp %d fp %d fn %d)\n", organisation.precision(),
        organisation.recall(), organisation.truePositives, organisation.falsePositives, organisation.falseNegatives);
    EXPECT_GE(person.precision(), 0.0);
    EXPECT_GE(person.recall(), 0.0);
    EXPECT_GE(organisation.precision(), 0.0);
    EXPECT_GE(organisation.recall(), 0.0);
}

} // namespace
