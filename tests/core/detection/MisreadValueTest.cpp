// Secrets whose frame the recognizer misread stay masked: drawn lines as the recognizer might report
// them, through the whole detection engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "FakeSecrets.h"
#include "detection/DetectionEngine.h"

namespace {

using namespace Qt::StringLiterals;

// A table case's name as a test name: what is not a letter or digit becomes an underscore.
const auto caseName = [](const auto &info) {
    QString name = QString::fromLatin1(info.param.name);
    for (QChar &c : name)
        if (!c.isLetterOrNumber())
            c = u'_';
    return name.toStdString();
};

// Rows of a monospaced screen: 8 px per character, 20 px apart, 18 px tall, starting at x = `left`
// (or at the given column).
struct Row
{
    QString text;
    int column = 0;
};

std::vector<OCRTextLine> drawn(const std::vector<Row> &rows, double left = 10)
{
    std::vector<OCRTextLine> lines;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        lines.push_back(OCRTextLine { row.text,
            QRectF(left + 8.0 * row.column, 10 + 20.0 * double(i), 8.0 * double(row.text.size()), 18),
            std::nullopt });
    }
    return lines;
}

std::vector<DetectedSensitiveItem> detect(const std::vector<OCRTextLine> &lines)
{
    return DetectionEngine::detect(lines, std::nullopt, {}, {}, false);
}

// The characters [from, to) of a line lie under enabled findings (their middle points, at mid-height).
bool masked(const std::vector<DetectedSensitiveItem> &items, const OCRTextLine &line, qsizetype from = 0,
    qsizetype to = -1)
{
    if (to < 0)
        to = line.text.size();
    const double perCharacter = line.pixelRect.width() / double(line.text.size());
    for (qsizetype i = from; i < to; ++i) {
        const QPointF point(
            line.pixelRect.left() + perCharacter * (double(i) + 0.5), line.pixelRect.center().y());
        const bool covered = std::any_of(items.begin(), items.end(), [&](const DetectedSensitiveItem &item) {
            return item.isEnabled && item.pixelRect.contains(point);
        });
        if (!covered)
            return false;
    }
    return true;
}

// Nothing of the line lies under an enabled finding.
bool untouched(const std::vector<DetectedSensitiveItem> &items, const OCRTextLine &line)
{
    return std::none_of(items.begin(), items.end(), [&](const DetectedSensitiveItem &item) {
        return item.isEnabled && item.pixelRect.intersects(line.pixelRect.adjusted(2, 2, -2, -2));
    });
}

std::vector<DetectedSensitiveItem> withRule(
    const std::vector<DetectedSensitiveItem> &items, const QString &ruleId)
{
    std::vector<DetectedSensitiveItem> found;
    std::copy_if(items.begin(), items.end(), std::back_inserter(found),
        [&](const auto &item) { return item.ruleId == ruleId; });
    return found;
}

const QString base64Alphabet = FakeSecrets::alphanumeric + "+/";
const QString keyLabel = FakeSecrets::joined({ "PRI", "VATE KEY" });

QString boundary(const QString &word, const QString &label, const QString &privateKey = keyLabel)
{
    return "-----" + word + " " + (label.isEmpty() ? QString() : label + " ") + privateKey + "-----";
}

// Body rows of a key: `full` rows of `width` characters and a shorter last one.
std::vector<QString> keyBody(int full, int width = 64)
{
    std::vector<QString> rows;
    for (int i = 0; i < full; ++i)
        rows.push_back(FakeSecrets::run(width, unsigned(40 + i), base64Alphabet));
    rows.push_back(FakeSecrets::run(width / 3, 99, base64Alphabet) + "==");
    return rows;
}

// ---- Key blocks ---------------------------------------------------------------------------------

struct KeyBlockCase
{
    const char *name;
    QString begin; // empty: no begin line drawn
    QString end; // empty: no end line drawn
    int maskedFrom; // the first drawn row that must be masked (0 is the prompt above the block)
    int maskedTo; // one past the last
};

void PrintTo(const KeyBlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class MisreadKeyBlock : public ::testing::TestWithParam<KeyBlockCase>
{
};

TEST_P(MisreadKeyBlock, MasksEveryRowOfTheBlock)
{
    const KeyBlockCase &c = GetParam();
    std::vector<Row> rows { { "$ cat id_key" } };
    if (!c.begin.isEmpty())
        rows.push_back({ c.begin });
    for (const QString &body : keyBody(5))
        rows.push_back({ body });
    if (!c.end.isEmpty())
        rows.push_back({ c.end });
    rows.push_back({ "$ echo done" });
    const auto lines = drawn(rows);
    const auto items = detect(lines);
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i >= c.maskedFrom && i < c.maskedTo)
            EXPECT_TRUE(masked(items, lines[size_t(i)])) << c.name << ": row " << i << " readable";
        else
            EXPECT_TRUE(untouched(items, lines[size_t(i)])) << c.name << ": row " << i << " masked";
    }
    for (const auto &item : withRule(items, "private_key"))
        EXPECT_EQ(item.confidence, DetectionConfidence::confirmed);
}

INSTANTIATE_TEST_SUITE_P(Detection, MisreadKeyBlock,
    ::testing::Values(
        // Read right: the rule finds the block, as it always did.
        KeyBlockCase { "read right", boundary("BEGIN", "RSA"), boundary("END", "RSA"), 1, 9 },
        KeyBlockCase {
            "end label with a five for S", boundary("BEGIN", "RSA"), boundary("END", "R5A"), 1, 9 },
        KeyBlockCase { "begin with zero, one and eight", boundary("8EGIN", "0PENSSH", "PR1VATE KEY"),
            boundary("END", "OPENSSH"), 1, 9 },
        KeyBlockCase { "lower-case l for I in the end line", boundary("BEGIN", "EC"),
            boundary("END", "EC", "PRlVATE KEY"), 1, 9 },
        KeyBlockCase { "dashes read as long dashes and ideographs",
            u"\u2014\u2014BEGIN OPENSSH "_s + keyLabel + u"\u4E00\u4E00\u4E00"_s,
            u"\u2014\u2014END OPENSSH "_s + keyLabel + u"\u4E00\u4E00\u4E00"_s, 1, 9 },
        KeyBlockCase { "one long dash and an at sign for G",
            u"\u2014BE@IN RSA "_s + keyLabel + u"\u2014\u2014\u2014"_s,
            u"\u4E00\u4E00\u4E00END RSA "_s + keyLabel + u"\u2014\u2014\u2014"_s, 1, 9 },
        // No end line read at all: the body is masked to its last row.
        KeyBlockCase { "begin only", boundary("BEGIN", ""), "", 1, 8 },
        KeyBlockCase { "begin only, one long dash and an at sign for G",
            u"\u2014BE@IN RSA "_s + keyLabel + u"\u2014\u2014\u2014"_s, "", 1, 8 },
        // An end line too garbled to be read as one: it is dashes after the body, so it goes too.
        KeyBlockCase {
            "end beyond reading", boundary("BEGIN", "RSA"), "-----EMD RSA PRIVATE KEV-----", 1, 9 },
        // No begin line read: the body is masked up to its first row from the end line.
        KeyBlockCase { "end only", "", boundary("END", "RSA"), 1, 8 }),
    caseName);

TEST(Detection, KeyBoundaryWithoutBodyRowsMasksNothing)
{
    // A boundary quoted in prose or documentation, with no key under it.
    for (const std::vector<Row> &rows :
        std::vector<std::vector<Row>> { { { boundary("BEGIN", "RSA") }, { "paste the key below this line" } },
            { { boundary("BEGIN", "R5A") }, { "..." } },
            { { "Keys look like this:" }, { boundary("8EGIN", "") }, { "MIIE" }, { "" } } }) {
        const auto lines = drawn(rows);
        const auto items = detect(lines);
        EXPECT_TRUE(withRule(items, "private_key").empty()) << qPrintable(rows[0].text);
    }
}

TEST(Detection, KeyBodyRowsStopAtTheFirstRowThatIsNoBody)
{
    // The body is followed, without an end line, by a shell prompt and a long token-like line.
    std::vector<Row> rows { { boundary("BEGIN", "RSA") } };
    for (const QString &body : keyBody(3))
        rows.push_back({ body });
    rows.push_back({ "$ ssh-add -l" });
    rows.push_back({ FakeSecrets::run(64, 7, base64Alphabet) });
    const auto lines = drawn(rows);
    const auto items = detect(lines);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(masked(items, lines[i])) << i;
    EXPECT_TRUE(untouched(items, lines[5]));
}

// ---- A value split by a space --------------------------------------------------------------------

// A line holding a value and what follows it; `value` and `run` are where they stand in the line.
struct SplitCase
{
    const char *name;
    QString before; // up to the value
    QString value;
    QString after; // the space and the run after the value
    QString ruleId; // the rule that confirms the value
    bool takesRun; // the value takes in the run after it
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitValue : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitValue, TakesInTheRunOnlyWhereTheRecognizerSplitIt)
{
    const SplitCase &c = GetParam();
    const auto lines = drawn({ { c.before + c.value + c.after } });
    const auto items = detect(lines);
    const qsizetype valueStart = c.before.size();
    const qsizetype runStart = valueStart + c.value.size() + 1;
    const QString run = c.after.trimmed();
    const qsizetype runEnd = runStart + run.size();

    EXPECT_TRUE(masked(items, lines[0], valueStart, valueStart + c.value.size())) << c.name;
    EXPECT_EQ(masked(items, lines[0], runStart, runEnd), c.takesRun) << c.name;
    const auto found = withRule(items, c.ruleId);
    ASSERT_EQ(found.size(), 1u) << c.name;
    EXPECT_EQ(found[0].text.toStdString(), (c.takesRun ? c.value + " " + run : c.value).toStdString())
        << c.name;
    if (c.takesRun) {
        EXPECT_TRUE(withRule(items, "high_entropy").empty()) << c.name;
    }
}

const QString projectPrefix = FakeSecrets::joined({ "s", "k-", "pr", "oj-" });

INSTANTIATE_TEST_SUITE_P(Detection, SplitValue,
    ::testing::Values(SplitCase { "key value split after its prefix", "OPENAI_API_KEY=",
                          projectPrefix + "uqb6CL", " " + FakeSecrets::run(40, 3), "contextual_key", true },
        SplitCase { "bearer token split in two", "Authorization: Bearer ", FakeSecrets::run(18, 4),
            " " + FakeSecrets::run(30, 5), "bearer_token", true },
        // Read right, or not a split value: nothing changes.
        SplitCase { "a word after the value", "api_key=", "abc123XYZ", " and the rest of the sentence",
            "contextual_key", false },
        SplitCase { "a word-like identifier after the value", "secret=", "Xy7Qp2Lm",
            " StateOfTheArtInfrastructure", "contextual_key", false },
        SplitCase { "a token of another alphabet", "token=", "a1b2.c3d4.e5f6",
            " " + FakeSecrets::run(30, 6) + "+/" + FakeSecrets::run(6, 7), "contextual_key", false },
        SplitCase { "a column gap, not a space", "api_key=", "abc123XYZ", "    " + FakeSecrets::run(30, 8),
            "contextual_key", false },
        SplitCase { "a complete key of fixed length", "", FakeSecrets::awsAccessKeyId(),
            " " + FakeSecrets::run(40, 9, base64Alphabet), "aws_access_key", false }),
    caseName);

// ---- Wrapped values --------------------------------------------------------------------------------

struct WrapCase
{
    const char *name;
    std::vector<Row> rows;
    int valueRow; // the row the value starts on
    qsizetype valueStart; // where the value starts in that row
    int continuedRows; // how many rows under it continue it
};

void PrintTo(const WrapCase &c, std::ostream *os)
{
    *os << c.name;
}

class WrappedConfirmedValue : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrappedConfirmedValue, TakesInTheRowsThatContinueIt)
{
    const WrapCase &c = GetParam();
    const auto lines = drawn(c.rows);
    const auto items = detect(lines);
    EXPECT_TRUE(masked(items, lines[size_t(c.valueRow)], c.valueStart)) << c.name;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == c.valueRow)
            continue;
        if (i > c.valueRow && i <= c.valueRow + c.continuedRows)
            EXPECT_TRUE(masked(items, lines[size_t(i)])) << c.name << ": row " << i << " readable";
        else
            EXPECT_TRUE(untouched(items, lines[size_t(i)])) << c.name << ": row " << i << " masked";
    }
    for (const auto &item : items) {
        if (item.isEnabled)
            continue;
        for (int i = c.valueRow + 1; i <= c.valueRow + c.continuedRows; ++i)
            EXPECT_FALSE(item.pixelRect.intersects(lines[size_t(i)].pixelRect))
                << c.name << ": suspected on row " << i;
    }
}

// A JSON web token drawn over three rows of 60 columns after "token: ", its first row misread at the end
// (the header's last character and the full stop after it lost), so no rule recognises it whole.
std::vector<Row> misreadJWTRows()
{
    const QString header = FakeSecrets::joined({ "ey", "J" });
    const QString first = "token: " + header + FakeSecrets::run(48, 11) + "Jg";
    const QString second = header + FakeSecrets::run(57, 12);
    const QString third = FakeSecrets::run(20, 13) + "." + FakeSecrets::run(22, 14);
    return { { first }, { second }, { third }, { "exit 0" } };
}

INSTANTIATE_TEST_SUITE_P(Detection, WrappedConfirmedValue,
    ::testing::Values(WrapCase { "token misread at the end of its first row", misreadJWTRows(), 0, 7, 2 },
        WrapCase { "key=value wrapped twice",
            { { "SESSION_SECRET=" + FakeSecrets::run(45, 21) }, { FakeSecrets::run(60, 22) },
                { FakeSecrets::run(12, 23) + "\"," }, { "PORT=8080" } },
            0, 15, 2 },
        // Not a wrap: nothing changes.
        WrapCase { "value row short of the wrap column",
            { { "# rotated every night by the deploy job, see the runbook for more" },
                { "SESSION_SECRET=" + FakeSecrets::run(30, 24) }, { FakeSecrets::run(40, 25) } },
            1, 15, 0 },
        WrapCase { "row below indented",
            { { "SESSION_SECRET=" + FakeSecrets::run(45, 26) }, { FakeSecrets::run(40, 27), 4 } }, 0, 15, 0 },
        WrapCase { "a word on the row below", { { "password: " + FakeSecrets::run(50, 28) }, { "Thanks" } },
            0, 10, 0 },
        WrapCase { "a new assignment on the row below",
            { { "SESSION_SECRET=" + FakeSecrets::run(45, 29) }, { "OTHER_SETTING=enabled" } }, 0, 15, 0 },
        WrapCase { "a line number on the row below",
            { { "3 SESSION_SECRET=" + FakeSecrets::run(45, 30) }, { "4 X-Maps-Key: none" } }, 0, 17, 0 }),
    caseName);

// Drawn lines of one screen row each: text, left column, row.
struct Cell
{
    QString text;
    int column;
    int row;
};

std::vector<OCRTextLine> drawnCells(const std::vector<Cell> &cells)
{
    std::vector<OCRTextLine> lines;
    for (const Cell &cell : cells)
        lines.push_back({ cell.text,
            QRectF(10 + 8.0 * cell.column, 10 + 20.0 * cell.row, 8.0 * double(cell.text.size()), 18),
            std::nullopt });
    return lines;
}

TEST(Detection, ConnectionStringWrappedInAPaneBesideAnother)
{
    // The editor breaks a connection string after a full stop and goes on under the text, right of the
    // line number; the query string holds "?", "=" and "&". The left pane's lines stand between the rows.
    struct Case
    {
        const char *name;
        QString below;
        bool taken;
    };
    const std::vector<Case> cases = {
        { "query string on the row below", "mongodb.net/invoices?retryWrites=true&w=majority", true },
        { "text after a space on the row below", "localhost:5432 is the default", false },
    };
    for (const Case &c : cases) {
        const auto lines = drawnCells({ { "9 - 09:40 a key was pasted in #incidents:", 0, 0 },
            { "16  @mongo = mongodb+srv://svc:" + FakeSecrets::run(14, 31) + "@invoices.q9z3m.", 70, 0 },
            { "see the runbook for the rotation", 3, 1 }, { c.below, 74, 1 },
            { "17  ## Follow-ups", 70, 2 } });
        const auto items = detect(lines);
        EXPECT_TRUE(masked(items, lines[1], 13)) << c.name;
        EXPECT_EQ(masked(items, lines[3]), c.taken) << c.name;
        for (size_t i : { 0, 4 })
            EXPECT_TRUE(untouched(items, lines[i])) << c.name << ": line " << i;
    }
}

TEST(Detection, PhoneNumberWrappedBeforeItsLastDigits)
{
    struct Case
    {
        const char *name;
        QString below;
        int column;
        bool taken; // the digits on the row below are part of the number
        QString beside = "Accept-Language: en"; // the other pane's text on the number's row
    };
    const std::vector<Case> cases = {
        { "last digits before words", "0258 until 18:00.", 2, true },
        // The text runs on from the number to the other pane's line number, which is no part of it.
        { "a line number beside the number's row", "0258 until 18:00.", 2, true, "3 Accept-Language: en" },
        { "a line number in the gutter", "4", 0, false },
        { "digits that would make the number too long", "02581234 until 18:00.", 2, false },
    };
    for (const Case &c : cases) {
        // A pane beside the text stands between its rows in reading order; the window's title spans
        // both panes; a wrapped connection string further down is joined across its rows.
        const auto lines = drawnCells({ { "3 Reported by Mateo, reachable on +44 20 7946", 0, 0 },
            { c.beside, 70, 0 }, { c.below, c.column, 1 }, { "Accept: */*", 70, 1 },
            { "5 ## Timeline", 0, 2 }, { "6 the old DSN was postgres://", 0, 3 },
            { "svc:" + FakeSecrets::run(14, 33) + "@db01.corp:5432/shop", 2, 4 },
            { "incident-4411.md - ops-notes", 40, -1 } });
        const auto items = detect(lines);
        const qsizetype digits = c.below.indexOf(u' ') < 0 ? c.below.size() : c.below.indexOf(u' ');
        EXPECT_TRUE(masked(items, lines[0], lines[0].text.indexOf(u'+'))) << c.name;
        EXPECT_EQ(masked(items, lines[2], 0, digits), c.taken) << c.name;
        EXPECT_FALSE(masked(items, lines[2], digits + 1, digits + 2)) << c.name;
        for (size_t i : { 1, 3, 4, 7 })
            EXPECT_TRUE(untouched(items, lines[i])) << c.name << ": line " << i;
        EXPECT_TRUE(masked(items, lines[6])) << c.name;
    }
}

TEST(Detection, IdentityNumberUnderItsFieldLabel)
{
    struct Case
    {
        const char *name;
        QString label;
        QString value;
        bool found;
    };
    const std::vector<Case> cases = {
        { "passport number under its label", "Passport number", "367626700", true },
        { "a label of something else", "Order number", "367626700", false },
        { "a sentence above the number", "Passport number and visa copy go in the attached", "367626700",
            false },
        { "no number under the label", "Passport number", "pending", false },
    };
    for (const Case &c : cases) {
        // Two fields side by side; the values stand a little right of their labels, in their inputs.
        const auto lines = drawnCells({ { "SSN", 0, 0 }, { c.label, 40, 0 }, { "861-79-1546", 1, 1 },
            { c.value, 41, 1 }, { "Address", 0, 2 } });
        const auto items = detect(lines);
        const auto found = withRule(items, "labeled_id");
        EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.name;
        EXPECT_EQ(masked(items, lines[3]), c.found) << c.name;
        EXPECT_TRUE(untouched(items, lines[1])) << c.name;
        EXPECT_TRUE(untouched(items, lines[4])) << c.name;
    }
}

TEST(Detection, AddressWrappedBeforeItsAtSign)
{
    struct Case
    {
        const char *name;
        std::vector<Cell> cells; // the row above (its last cell ends at the wrap column), the value's row
        bool taken; // the last cell of the row above is part of the value
    };
    const QString key = FakeSecrets::githubClassicToken(3);
    const std::vector<Case> cases = {
        { "name of the address at the end of the row above",
            { { "5 vendor invoices must come from", 0, 0 }, { "svc-billing-reconci", 50, 0 },
                { "liation@northwind-labs.io", 2, 1 } },
            true },
        { "value row indented",
            { { "5 vendor invoices must come from", 0, 0 }, { "svc-billing-reconci", 50, 0 },
                { "liation@northwind-labs.io", 8, 1 } },
            false },
        { "words above a key", { { "5 rotate the key we use for the deploy notes", 0, 0 }, { key, 2, 1 } },
            false },
    };
    for (const Case &c : cases) {
        std::vector<Cell> cells = c.cells;
        cells.push_back({ "6 Shenzhen warehouse", 0, 2 });
        const auto lines = drawnCells(cells);
        const auto items = detect(lines);
        const size_t value = c.cells.size() - 1;
        EXPECT_TRUE(masked(items, lines[value])) << c.name;
        EXPECT_EQ(masked(items, lines[value - 1]), c.taken) << c.name;
        if (!c.taken) {
            EXPECT_TRUE(untouched(items, lines[value - 1])) << c.name;
        }
        EXPECT_TRUE(untouched(items, lines[0]) || value == 1) << c.name;
        EXPECT_TRUE(untouched(items, lines.back())) << c.name;
    }
}

// ---- Separators read as look-alikes ---------------------------------------------------------------

struct SeparatorCase
{
    const char *name;
    QString line;
    QString ruleId;
    QString found; // the value the rule finds; empty: none
};

TEST(Detection, SeparatorReadAsALookAlikeKeepsTheMatch)
{
    const QString password = FakeSecrets::run(14, 31);
    const std::vector<SeparatorCase> cases = {
        { "Q for @ before an address", "ssh deployQ10.20.30.40 -p 22", "ipv4_with_port", "10.20.30.40" },
        { "registered sign for @ before an address", u"ssh deploy®10.20.30.40"_s, "ipv4_with_port",
            "10.20.30.40" },
        { "space inside ://", "uri = mongodb+srv: //svc:" + password + "@cluster0.x7k2p.mongodb.net/db",
            "database_uri", "mongodb+srv: //svc:" + password + "@cluster0.x7k2p.mongodb.net/db" },
        { "scheme that lost a letter, a space inside ://",
            "MONGO_URI=mongodb+rv: //svc:" + password + "@cluster0.x7k2p.mongodb.net/db", "database_uri",
            "mongodb+rv: //svc:" + password + "@cluster0.x7k2p.mongodb.net/db" },
        { "scheme that lost a letter", "dsn postgrs://svc:" + password + "@db01.corp:5432/shop",
            "database_uri", "postgrs://svc:" + password + "@db01.corp:5432/shop" },
        { "registered sign in an e-mail address", u"mail li.na®acme-corp.cn today"_s, "email",
            u"li.na®acme-corp.cn"_s },
        { "Q in a lower-case e-mail address", "cc opsQnorthwind-labs.io", "email", "opsQnorthwind-labs.io" },
        { "Q for @ before the host of a connection string", "redis://:" + password + "Qcache.corp:6379/4",
            "database_uri", "redis://:" + password + "Qcache.corp:6379/4" },
        // Read right, or no look-alike of a separator: nothing changes.
        { "read right", "ssh deploy@10.20.30.40", "ipv4_with_port", "10.20.30.40" },
        { "a quarter before a number", "Q3 revenue grew by 10.20 percent", "ipv4_with_port", "" },
        { "a file name with a capital Q", "<script src=\"jQuery.min.js\">", "email", "" },
        { "a Q inside a password", "redis://:2En-c2Q2uAXNo82X8Ag", "database_uri", "" },
        { "a scheme that is not one a letter short", "see http://docs.example.org/db", "database_uri", "" },
    };
    for (const SeparatorCase &c : cases) {
        const auto lines = drawn({ { c.line } });
        const auto found = withRule(detect(lines), c.ruleId);
        if (c.found.isEmpty()) {
            EXPECT_TRUE(found.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(found.size(), 1u) << c.name;
        if (found.size() != 1u)
            continue;
        EXPECT_EQ(found[0].text.toStdString(), c.found.toStdString()) << c.name;
        EXPECT_TRUE(found[0].isEnabled) << c.name;
        const qsizetype at = c.line.indexOf(c.found);
        EXPECT_TRUE(masked(detect(lines), lines[0], at, at + c.found.size())) << c.name;
    }
}

// ---- Identifiers read with a look-alike around them -------------------------------------------------

TEST(Detection, IdentifierReadWithALookAlikeKeepsTheMatch)
{
    const std::vector<SeparatorCase> cases = {
        { "O for 0 in the check digits of an IBAN", "Payout IBAN NLO2 INGB 6629 9447 46", "iban",
            "NLO2 INGB 6629 9447 46" },
        { "O for 0 next to digits of an IBAN", "FR14 2004 1010 0505 0001 3MO2 6O6 (Lyon)", "iban",
            "FR14 2004 1010 0505 0001 3MO2 6O6" },
        { "full stop after No before a passport number",
            "they also want Passport No. 357325611, I'll ask her", "labeled_id", "357325611" },
        { "traditional identity label read in simplified characters but one",
            u"我的身分证号 : A210431548，文件明天寄出。"_s, "labeled_id", "A210431548" },
        { "identity number right after an ideograph", u"她的身份证号是110105199003078166对吧"_s, "cn_id_card",
            "110105199003078166" },
        // Read right, or nothing a look-alike would explain: nothing changes.
        { "IBAN read right", "Payout IBAN NL02 INGB 6629 9447 46", "iban", "NL02 INGB 6629 9447 46" },
        { "check digits wrong with the zero read", "Payout IBAN NLO2 INGB 6629 9447 47", "iban", "" },
        { "letter O of a bank code read right", "ref GB47 LOYD 3096 1700 7094 39", "iban",
            "GB47 LOYD 3096 1700 7094 39" },
        { "passport number still to come", "Passport No. pending, ask her again", "labeled_id", "" },
        { "number after an ideograph failing its check", u"订单号是110105199003078167对吧"_s, "cn_id_card",
            "" },
    };
    for (const SeparatorCase &c : cases) {
        // Ideographs are drawn two columns wide.
        const double columns = DetectionEngine::visualColumns(c.line);
        const std::vector<OCRTextLine> lines { { c.line, QRectF(10, 10, 8.0 * columns, 18), std::nullopt } };
        const auto items = detect(lines);
        const auto found = withRule(items, c.ruleId);
        if (c.found.isEmpty()) {
            EXPECT_TRUE(found.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(found.size(), 1u) << c.name;
        if (found.size() != 1u)
            continue;
        EXPECT_EQ(found[0].text.toStdString(), c.found.toStdString()) << c.name;
        EXPECT_TRUE(found[0].isEnabled) << c.name;
        const qsizetype at = c.line.indexOf(c.found);
        const double from = 10 + 8.0 * DetectionEngine::visualColumns(c.line.left(at));
        const double to = from + 8.0 * DetectionEngine::visualColumns(c.found);
        EXPECT_LE(found[0].pixelRect.left(), from + 1) << c.name;
        EXPECT_GE(found[0].pixelRect.right(), to - 1) << c.name;
    }
}

} // namespace

namespace {

// ---- Wrapped tokens beside another column -----------------------------------------------------------

TEST(Detection, TokenWrappedBesideAnotherPaneIsOneValue)
{
    // A JSON web token soft-wrapped over three rows of the left pane; the right pane's lines stand
    // between its rows in reading order.
    const QString header = FakeSecrets::joined({ "ey", "J" });
    const std::vector<QString> left = { header + FakeSecrets::run(33, 41) + ".",
        header + FakeSecrets::run(57, 42), FakeSecrets::run(20, 43) + "." + FakeSecrets::run(22, 44) };
    const std::vector<QString> right = { "12", "\"amount\": 129900", "13 }" };
    std::vector<OCRTextLine> lines;
    for (size_t i = 0; i < left.size(); ++i) {
        const double top = 10 + 20.0 * double(i);
        lines.push_back({ left[i], QRectF(10, top, 8.0 * double(left[i].size()), 18), std::nullopt });
        lines.push_back({ right[i], QRectF(700, top, 8.0 * double(right[i].size()), 18), std::nullopt });
    }
    const auto items = detect(lines);
    EXPECT_EQ(withRule(items, "jwt_token").size(), 1u);
    for (size_t i = 0; i < lines.size(); i += 2)
        EXPECT_TRUE(masked(items, lines[i])) << "left row " << i / 2 << " readable";
    for (size_t i = 1; i < lines.size(); i += 2)
        EXPECT_TRUE(untouched(items, lines[i])) << "right row " << i / 2 << " masked";
}

TEST(Detection, TokenWrappedFromTheEndOfARowReadBeforeItsStart)
{
    // The row holds a label and, after a wide gap, the start of a connection string that wraps to the
    // row below; the recognizer read the far line first (its top lies a little higher).
    const QString password = FakeSecrets::run(19, 51);
    struct Case
    {
        const char *name;
        QString start; // of the connection string, at the end of the row
        QString below;
        double left;
        bool taken; // the line under the row continues the connection string
    };
    const std::vector<Case> cases = {
        { "the rest of the string under the row's start", "redis://:" + password, "Ey4@cache.corp:6379/4",
            316, true },
        { "an icon in a column left of the row", "postgres://svc:" + password + "@db01.corp:5432", "oo", 10,
            false },
    };
    for (const Case &c : cases) {
        std::vector<OCRTextLine> lines { { c.start, QRectF(780, 9, 8.0 * double(c.start.size()), 18),
                                             std::nullopt },
            { "queue workers", QRectF(300, 10, 8.0 * 13, 18), std::nullopt },
            { c.below, QRectF(c.left, 30, 8.0 * double(c.below.size()), 18), std::nullopt },
            { "old CI user, delete its access key", QRectF(300, 50, 8.0 * 34, 18), std::nullopt } };
        const auto items = detect(lines);
        EXPECT_TRUE(masked(items, lines[0]) || !c.taken) << c.name;
        if (c.taken) {
            EXPECT_TRUE(masked(items, lines[2])) << c.name;
        } else {
            EXPECT_TRUE(untouched(items, lines[2])) << c.name;
        }
        EXPECT_TRUE(untouched(items, lines[1])) << c.name;
        EXPECT_TRUE(untouched(items, lines[3])) << c.name;
    }
}

TEST(Detection, LineNumbersUnderAKeyAreNoPartOfIt)
{
    // Line numbers in a gutter, each its own line, below a key that ends its row.
    std::vector<OCRTextLine> lines { { "14", QRectF(10, 10, 16, 18), std::nullopt },
        { "OPENAI_API_KEY=" + FakeSecrets::openAIProjectKey(5), QRectF(40, 10, 8.0 * 63, 18),
            std::nullopt } };
    for (int n = 15; n < 19; ++n) {
        lines.push_back({ QString::number(n), QRectF(10, 10 + 20.0 * (n - 14), 16, 18), std::nullopt });
        lines.push_back({ "# see below", QRectF(40, 10 + 20.0 * (n - 14), 88, 18), std::nullopt });
    }
    const auto items = detect(lines);
    EXPECT_TRUE(masked(items, lines[1], 15));
    // The number right after the key in reading order is glued to it as a possible key tail; the
    // numbers under that one are not.
    for (size_t i = 3; i < lines.size(); ++i)
        EXPECT_TRUE(untouched(items, lines[i])) << qPrintable(lines[i].text);
}

TEST(Detection, LineNumberOnTheValuesOwnRowIsNoPartOfIt)
{
    // The gutter's number stands a little lower than its row's text, so it is read after it; it is no
    // wrap of the value, which goes on below.
    const QString key = "OPENAI_API_KEY=" + FakeSecrets::openAIProjectKey(5);
    const QString uri = "DATABASE_URL=postgres://svc:" + FakeSecrets::run(12, 6) + "@db01.corp:5432Vpayments";
    for (const QString &text : { key, uri }) {
        const std::vector<OCRTextLine> lines { { text, QRectF(40, 10, 8.0 * double(text.size()), 18),
                                                   std::nullopt },
            { "8", QRectF(10, 12, 8, 14), std::nullopt } };
        const auto items = detect(lines);
        EXPECT_TRUE(masked(items, lines[0], text.indexOf(u'=') + 1)) << qPrintable(text);
        EXPECT_TRUE(untouched(items, lines[1])) << qPrintable(text);
    }
}

} // namespace

namespace {

// ---- Tokens whose frame was read as look-alikes -------------------------------------------------------

struct TokenLookAlikeCase
{
    const char *name;
    std::vector<Row> rows;
    QString ruleId;
    std::vector<std::pair<int, qsizetype>> masked; // rows the rule's findings cover, from that character on
};

void PrintTo(const TokenLookAlikeCase &c, std::ostream *os)
{
    *os << c.name;
}

class TokenReadWithALookAlike : public ::testing::TestWithParam<TokenLookAlikeCase>
{
};

TEST_P(TokenReadWithALookAlike, StaysMaskedOverEveryRow)
{
    const TokenLookAlikeCase &c = GetParam();
    const auto lines = drawn(c.rows);
    const auto items = detect(lines);
    const auto found = withRule(items, c.ruleId);
    if (c.masked.empty()) {
        EXPECT_TRUE(found.empty()) << c.name;
        return;
    }
    for (int i = 0; i < int(lines.size()); ++i) {
        const auto row
            = std::find_if(c.masked.begin(), c.masked.end(), [&](const auto &m) { return m.first == i; });
        if (row != c.masked.end()) {
            EXPECT_TRUE(masked(found, lines[size_t(i)], row->second))
                << c.name << ": row " << i << " readable";
            // The rows of one value are masked by one rectangle around them all; a value on one row only
            // from where it starts.
            EXPECT_FALSE(c.masked.size() == 1 && row->second > 0 && masked(items, lines[size_t(i)], 0, 1))
                << c.name << ": row " << i << " masked before the value";
        } else {
            EXPECT_TRUE(untouched(items, lines[size_t(i)])) << c.name << ": row " << i << " masked";
        }
    }
    for (const auto &item : found)
        EXPECT_TRUE(item.isEnabled) << c.name;
}

const QString jwtHeader = FakeSecrets::joined({ "ey", "J" });
const QString misreadHeader = FakeSecrets::joined({ "ey", "I" });
const QString fineGrainedPrefix = FakeSecrets::joined({ "git", "hub_", "pat_" });
const QString redisPassword = FakeSecrets::run(19, 61);

INSTANTIATE_TEST_SUITE_P(Detection, TokenReadWithALookAlike,
    ::testing::Values(
        TokenLookAlikeCase { "payload of a wrapped token read with I for J",
            { { "found her session, revoking it now:" },
                { jwtHeader + FakeSecrets::run(33, 62) + "." + misreadHeader + FakeSecrets::run(40, 63) },
                { FakeSecrets::run(30, 64) + "." + FakeSecrets::run(43, 65) }, { "exit 0" } },
            "jwt_token", { { 1, 0 }, { 2, 0 } } },
        TokenLookAlikeCase { "a bracket for J inside a wrapped token",
            { { jwtHeader + FakeSecrets::run(33, 66) + "." },
                { jwtHeader + FakeSecrets::run(12, 67) + "]" + FakeSecrets::run(44, 68) },
                { FakeSecrets::run(20, 69) + "." + FakeSecrets::run(43, 70) }, { "exit 0" } },
            "jwt_token", { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        TokenLookAlikeCase { "a space inside a row of a wrapped token",
            { { jwtHeader + FakeSecrets::run(33, 71) + "." }, { jwtHeader + FakeSecrets::run(57, 72) },
                { FakeSecrets::run(20, 73) + " " + FakeSecrets::run(14, 74) + "."
                    + FakeSecrets::run(30, 75) },
                { "exit 0" } },
            "jwt_token", { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        TokenLookAlikeCase { "a space inside :// at the end of a row",
            { { "7 - 09:20 the old DSN was postgres: //" },
                { "checkout:" + FakeSecrets::run(14, 76) + "@db01.corp:5432/checkout", 2 },
                { "8 - 09:31 rolled back" } },
            "database_uri", { { 0, 26 }, { 1, 0 } } },
        TokenLookAlikeCase { "a scheme with a misread letter at the end of a row",
            { { "6 queue workers Pedis://:" + redisPassword }, { "exa@cache.corp:6379/4", 2 },
                { "7 old CI user" } },
            "database_uri", { { 0, 16 }, { 1, 0 } } },
        TokenLookAlikeCase { "a scheme with a misread letter on one row",
            { { "cache at Pedis://:" + redisPassword + "@cache.corp:6379/4" } }, "database_uri",
            { { 0, 9 } } },
        TokenLookAlikeCase { "a cent sign for the last letter of a wrapped key",
            { { "release bot: " + fineGrainedPrefix + FakeSecrets::run(35, 77) },
                { FakeSecrets::run(47, 78) + u"\u00A2"_s }, { "summariser prototype" } },
            "github_token", { { 0, 13 }, { 1, 0 } } },
        // Read right, or no look-alike of a token's character: nothing changes.
        TokenLookAlikeCase { "wrapped token read right",
            { { jwtHeader + FakeSecrets::run(33, 79) + "." + jwtHeader + FakeSecrets::run(40, 80) },
                { FakeSecrets::run(30, 81) + "." + FakeSecrets::run(43, 82) }, { "exit 0" } },
            "jwt_token", { { 0, 0 }, { 1, 0 } } },
        TokenLookAlikeCase { "other schemes",
            { { "broker mqtt://queue.corp:1883 and ftp://files.corp/pub" } }, "database_uri", {} },
        TokenLookAlikeCase {
            "a cent sign in prose", { { "the SMS gateway charges 5¢ per message" } }, "github_token", {} },
        TokenLookAlikeCase { "words after a space under an unfinished key",
            { { "release bot: " + fineGrainedPrefix + FakeSecrets::run(35, 83) },
                { FakeSecrets::run(20, 84) + " Thanks" } },
            "github_token", {} }),
    caseName);

TEST(Detection, TokenWrappedBesideAnotherPaneGoesOnPastItsLineNumbers)
{
    // A JSON web token soft-wrapped over four rows of the left pane; the right pane's line numbers stand
    // between its rows in reading order, and the number beside the third row reads as an unfinished phone
    // number to a row that begins with an O or a digit.
    struct Case
    {
        const char *name;
        QString last; // the token's last row
        bool taken;
    };
    const std::vector<Case> cases = {
        { "signature beginning with an O", "O" + FakeSecrets::run(42, 85), true },
        { "signature beginning with a digit", "0" + FakeSecrets::run(42, 86), true },
        { "prose under the token", "0 errors since the rollback", false },
    };
    for (const Case &c : cases) {
        const QString header = FakeSecrets::joined({ "ey", "J" });
        const auto lines = drawnCells({ { header + FakeSecrets::run(33, 87) + ".", 0, 0 }, { "12", 80, 0 },
            { header + FakeSecrets::run(57, 88), 0, 1 }, { "13", 80, 1 },
            { FakeSecrets::run(40, 89) + ".", 0, 2 }, { "14", 80, 2 }, { c.last, 0, 3 },
            { "15 ## Reporting", 80, 3 } });
        const auto items = detect(lines);
        const auto found = withRule(items, "jwt_token");
        EXPECT_EQ(found.empty(), !c.taken) << c.name;
        for (size_t i : { 0, 2, 4 })
            EXPECT_EQ(masked(found, lines[i]), c.taken) << c.name << ": line " << i;
        EXPECT_EQ(masked(found, lines[6]), c.taken) << c.name;
        for (size_t i : { 1, 3, 5, 7 })
            EXPECT_TRUE(untouched(items, lines[i])) << c.name << ": line " << i;
    }
}

} // namespace
