#include <ostream>

#include <gtest/gtest.h>

#include "detection/DetectionEngine.h"

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace DetectionEngine;
using namespace Qt::StringLiterals;

OCRTextLine line(const QString &text)
{
    return OCRTextLine { text, QRectF(0, 0, 100, 20), std::nullopt };
}

std::vector<std::pair<qsizetype, qsizetype>> offsets(const Aggregation &aggregation)
{
    std::vector<std::pair<qsizetype, qsizetype>> result;
    for (const LineSpan &span : aggregation.spans)
        result.emplace_back(span.utf16Start, span.utf16End);
    return result;
}

TEST(Aggregation, SeparatorSitsBetweenLinesAndEmptyLinesKeepTheirPlace)
{
    const Aggregation joined = aggregate({ line("ab"), line(""), line("cd") }, "\n");
    EXPECT_EQ(joined.text, "ab\n\ncd");
    EXPECT_EQ(
        offsets(joined), (std::vector<std::pair<qsizetype, qsizetype>> { { 0, 2 }, { 3, 3 }, { 4, 6 } }));
    EXPECT_EQ(joined.spans[2].line.text, "cd");

    EXPECT_EQ(offsets(aggregate({ line("ab"), line("cd") }, ", ")),
        (std::vector<std::pair<qsizetype, qsizetype>> { { 0, 2 }, { 4, 6 } }));
    EXPECT_EQ(aggregate({}, "\n"), Aggregation {});
}

TEST(Aggregation, CharacterOutsideTheBasicPlaneCountsTwoUnits)
{
    const Aggregation joined = aggregate({ line(u"a😀b"_s), line("c") }, "\n");
    EXPECT_EQ(offsets(joined), (std::vector<std::pair<qsizetype, qsizetype>> { { 0, 4 }, { 5, 6 } }));
    EXPECT_EQ(joined.text.mid(5, 1), "c");
    EXPECT_EQ(offsets(aggregate({ line(u"😀"_s), line("c") }, "")),
        (std::vector<std::pair<qsizetype, qsizetype>> { { 0, 2 }, { 2, 3 } }));
}

TEST(Aggregation, GluedLinesKeepTheirUntrimmedText)
{
    const Aggregation glued = aggregateGluingContinuations({ line("mysql://root:pw  "), line("  @host") });
    EXPECT_EQ(glued.text, "mysql://root:pw    @host");
    EXPECT_EQ(offsets(glued), (std::vector<std::pair<qsizetype, qsizetype>> { { 0, 17 }, { 17, 24 } }));
    EXPECT_EQ(aggregateGluingContinuations({}), Aggregation {});
}

TEST(Aggregation, GluingDecisionLooksAtThePreviousLineAlone)
{
    // "phone 138" + "0013" glues; "0013" alone is no unfinished mobile number, although the glued
    // "phone 1380013" would be.
    const Aggregation glued = aggregateGluingContinuations({ line("phone 138"), line("0013"), line("8000") });
    EXPECT_EQ(glued.text, "phone 1380013\n8000");
    EXPECT_EQ(
        offsets(glued), (std::vector<std::pair<qsizetype, qsizetype>> { { 0, 9 }, { 9, 13 }, { 14, 18 } }));
}

// The three parts of {"alg":"HS256","typ":"JWT"}.{"sub":"1234567890","name":"John
// Doe","iat":1516239022}.<signature>
const QString wrappedJwtLine1 = "jwt: eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkw";
const QString wrappedJwtLine2 = "IiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MDIyfQ.SflKxwRJSMeK";
const QString wrappedJwtLine3 = "KF2QT4fwpMeJf36POk6yJV_adQssw5c";

TEST(Aggregation, SecretTokenRunningOnOverThreeLinesStaysOneValue)
{
    // The second line alone holds no token start, but the token glued so far runs on to its end.
    EXPECT_FALSE(shouldGlueLines(wrappedJwtLine2, wrappedJwtLine3));
    const Aggregation jwt = aggregateGluingContinuations(
        { line(wrappedJwtLine1), line(wrappedJwtLine2), line(wrappedJwtLine3) });
    EXPECT_EQ(jwt.text, wrappedJwtLine1 + wrappedJwtLine2 + wrappedJwtLine3);

    const QString key = "OPENAI_API_KEY=sk-proj-" + QString(40, 'a');
    const Aggregation vendor
        = aggregateGluingContinuations({ line(key), line(QString(50, 'b')), line("ccc\","), line("next") });
    EXPECT_EQ(vendor.text, key + QString(50, 'b') + "ccc\",\nnext");

    // A line glued for another reason starts no token of its own.
    const Aggregation phone = aggregateGluingContinuations({ line("phone 138"), line("0013"), line("8000") });
    EXPECT_EQ(phone.text, "phone 1380013\n8000");
}

struct GlueCase
{
    const char *name;
    QString previous;
    QString next;
    bool glued;
};

void PrintTo(const GlueCase &c, std::ostream *os)
{
    *os << c.name;
}

class Gluing : public testing::TestWithParam<GlueCase>
{
};

TEST_P(Gluing, DecidesByTheFirstTestThatApplies)
{
    const GlueCase &c = GetParam();
    EXPECT_EQ(shouldGlueLines(c.previous, c.next), c.glued)
        << c.previous.toStdString() << " | " << c.next.toStdString();
}

const QString jwtHeader = "eyJhbGciOiJub25lIn0"; // {"alg":"none"}
const QString jwtPayload = "eyJzdWIiOiIxIn0"; // {"sub":"1"}, begins like a header
const QString emptyPayload = "e30"; // {}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, Gluing, testing::Values(
    GlueCase{"EmptyPrevious", "  \t", "@host", false},
    GlueCase{"EmptyNext", "mysql://root:pw", " ", false},

    GlueCase{"OpenCredentialsGlueToAtLine", "DATABASE_URL postgres://admin:s3cret", "@db.internal:5432/app", true},
    GlueCase{"UriEndingInAtGluesToHost", "mongodb+srv://u:p@", "cluster0.mongodb.net", true},
    GlueCase{"HttpsNextLineNeverGlued", "mysql://root:pw", "HTTPS://example.com", false},
    GlueCase{"HttpNextLineNeverGlued", "mysql://root:pw", "http://example.com", false},
    GlueCase{"CjkNextLineNeverGlued", "mail alice@exa", u"mple中文"_s, false},
    GlueCase{"NewAssignmentNeverGlued", "mysql://root:pw", "user_name=x", false},
    GlueCase{"NewAssignmentWithSpacesNeverGlued", "mail alice@exa", "token  = x", false},
    GlueCase{"SingleLetterIsNoAssignment", "mysql://root:pw", "a=b", true},
    GlueCase{"UriWithSpaceAfterSchemeIsClosed", "redis://:pw x", "@host", false},
    GlueCase{"UriContinuationMustBeAscii", "redis://:pw", u"ä@host"_s, false},
    GlueCase{"UriContinuationWithoutSpaces", "redis://:pw", "@host x", false},
    GlueCase{"FinishedUriNoContinuation", "postgres://u:p@db.example.com/app", "@x", false},
    GlueCase{"FinishedUriGluedByEmailTest", "redis://u:p@cachehost/0", "backup", true},

    GlueCase{"JwtPayloadStartsTwoPieces", "jwt " + jwtHeader + "." + jwtPayload, "NTY3ODkwIn0.abc", true},
    GlueCase{"JwtCompleteTokenFromPayloadStillGlues",
             jwtHeader + "." + jwtPayload + ".SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c", "abcdef", true},
    GlueCase{"JwtContinuationNeedsSixCharacters",
             jwtHeader + "." + jwtPayload + ".SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c", "abcde", false},
    GlueCase{"JwtThreePiecesShortSignature", jwtHeader + "." + emptyPayload + ".abcdefghi", "defghijk", true},
    GlueCase{"JwtThreePiecesTenCharacterSignature", jwtHeader + "." + emptyPayload + ".abcdefghij", "defghijk", false},
    GlueCase{"JwtFourPieces", jwtHeader + "." + emptyPayload + ".abc.def", "defghijk", false},

    GlueCase{"PhoneRunOfSevenGluesToFourDigits", "138 0013", "8000", true},
    GlueCase{"PhoneWordEndingInLReadsAsOne", "tel 138 0013", "8000", false},
    GlueCase{"PhoneSingleDigit", "No. 1", "3800138000", false},
    GlueCase{"PhoneCompleteNumber", "13800138000", "1", false},
    GlueCase{"PhoneSecondDigitBelowThree", "12 345", "6789", false},
    GlueCase{"PhoneContinuationMayStartWithO", "138 0013", "O000", true},
    GlueCase{"PhoneContinuationMustStartLikeADigit", "138 0013", "x000", false},
    GlueCase{"PhoneWithPlusAndFewDigits", "+86 138", "0013 8000", true},
    GlueCase{"PhoneWithPlusAndFourteenDigits", "+1234567890123 4", "5", true},
    GlueCase{"PhoneWithPlusAndFifteenDigits", "+12345678901234 5", "6", false},
    GlueCase{"PhoneWithPlusAndManyDigitsFallsBackToRun", "+12345678901234 ext 13", "800", true},

    GlueCase{"EmailCutBeforeAnyDot", "mail: alice@exam", "ple.com", true},
    GlueCase{"EmailCutInOneLetterLabel", "alice@example.c", "om", true},
    GlueCase{"EmailWithTwoLetterLabel", "alice@example.co", "m", false},
    GlueCase{"EmailFinishedBeforeTrailingDot", "alice@example.com.", "next", false},
    GlueCase{"EmailOneLetterLabelBeforeTrailingDot", "alice@example.c.", "om", true},
    GlueCase{"EmailLabelWithDigitBeforeEllipsis", u"alice@example.c0…"_s, "x", true},
    GlueCase{"EmailContinuationWithAt", "alice@exam", "foo@bar", false},
    GlueCase{"EmailSpaceAfterAt", "alice@ex am", "ple", false},

    GlueCase{"ProjectKeyCutShort", "OPENAI_API_KEY: sk-proj-abcdefghijklmnopqrs", "TUVWXYZ012", true},
    GlueCase{"ProjectKeyAtFullLengthGluesToItsTail", "sk-proj-abcdefghijklmnopqrst", "TUVWXYZ012", true},
    GlueCase{"AnthropicKeyMeasuredByItsOwnPrefix", "sk-ant-abcdefghijklmnopqrst", "TUVWXYZ012", true},
    GlueCase{"PlainKeyCutShort", "sk-abcdefghijklmnopqrst", "TUVWXYZ012", true},
    GlueCase{"PlainKeyAtFullLengthGluesToItsTail", "sk-abcdefghijklmnopqrstu", "TUVWXYZ012", true},
    GlueCase{"ClassicTokenCutShort", "ghp_" + QString(35, 'a'), "TUVWXYZ012", true},
    GlueCase{"OAuthTokenAtItsFixedLengthIsComplete", "gho_" + QString(36, 'a'), "TUVWXYZ012", false},
    GlueCase{"AwsKeyCutShort", "AKIA" + QString(15, 'A'), "TUVWXYZ012", true},
    GlueCase{"AwsKeyAtItsFixedLengthIsComplete", "AKIA" + QString(16, 'A'), "TUVWXYZ012", false},
    GlueCase{"FineGrainedTokenCutShort", "github_pat_" + QString(38, 'a'), "TUVWXYZ012", true},
    GlueCase{"FineGrainedTokenAtFullLengthGluesToItsTail", "github_pat_" + QString(39, 'a'), "TUVWXYZ012", true},
    GlueCase{"LongKeyWrappedAfterFiftyCharacters", "team account key: sk-ant-api03-" + QString(38, 'x'),
             "8hI2upLYjQYHQKtgjFj2xgdnXCAA", true},
    GlueCase{"LongKeyTailOfTwoCharacters", "sk-" + QString(30, 'x'), "Xy", true},
    GlueCase{"LongKeyTailWithClosingQuoteAndComma", "OPENAI_API_KEY=\"sk-proj-" + QString(40, 'x'), "Xy3\",", true},
    GlueCase{"LongKeyNextLineIsProse", "sk-proj-" + QString(40, 'x'), "then we deploy", false},
    GlueCase{"LongKeyNextLineIsAnotherKey", "sk-proj-" + QString(40, 'x'), "ANTHROPIC_API_KEY: sk-ant-x", false},
    GlueCase{"LongKeyNextLineStartsWithAQuote", "sk-proj-" + QString(40, 'x'), "\"abc\"", false},
    GlueCase{"SecretContinuationTooShort", "sk-abcdefgh", "TUVWXYZ", false},
    GlueCase{"SecretContinuationWithSpace", "sk-abcdefgh", "TUVW XYZ012", false},
    GlueCase{"SecretNotAtLineEnd", "sk-abcdefgh and more", "TUVWXYZ012", false}
), [](const testing::TestParamInfo<GlueCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(Gluing, ConnectionUriIsUnfinishedWhileCredentialsOrHostAreOpen)
{
    const std::vector<std::pair<QString, bool>> cases = {
        { "jdbc:mysql://user", true },
        { "POSTGRESQL://u:p", true },
        { "postgres://user:pa/ss@", true }, // ends with "@" even though a "/" came before
        { "postgres://u:p@host:", true },
        { "postgres://u:p@host/", true },
        { "postgres://u:p@host", true },
        { "postgres://u:p@host/db", false },
        { "redis://'x", false },
        { "https://u:p", false },
    };
    for (const auto &[text, unfinished] : cases)
        EXPECT_EQ(isUnfinishedURI(text), unfinished) << text.toStdString();
}

TEST(TrailingDigitRun, CollectsLookalikesSkipsSpacesAndHyphens)
{
    const std::vector<std::pair<QString, QString>> cases = {
        { "phone 138-0013", "1380013" },
        { "l38 OOl3", "1380013" },
        { "x|2", "12" },
        { "o12", "12" }, // a lower-case o is no digit lookalike at the end of a line
        { "12a", "" },
        { "", "" },
        { u"号码١٢"_s, u"١٢"_s },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(trailingDigitRun(text), expected) << text.toStdString();
}

TEST(TextWidth, WideCharactersAndIdeographs)
{
    EXPECT_TRUE(containsCJK(u"abc中"));
    EXPECT_TRUE(containsCJK(u"\u4E00"));
    EXPECT_TRUE(containsCJK(u"\u9FFF"));
    EXPECT_FALSE(containsCJK(u"\u4DFF"));
    EXPECT_FALSE(containsCJK(u"가ｱ〇"));

    EXPECT_EQ(visualColumns(u"ab中"), 4.0);
    EXPECT_DOUBLE_EQ(visualColumns(u"ab中", 1.68), 3.68);
    EXPECT_EQ(visualColumns(u"e\u0301"), 1.0);
    EXPECT_EQ(visualColumns(u"😀"), 2.0);
    EXPECT_EQ(visualColumns(u""), 0.0);
    EXPECT_EQ(visualColumnWidth(u"\u2E80"), 1.0); // only what lies above it is wide
    EXPECT_EQ(visualColumnWidth(u"\u2E81", 3.0), 3.0);
}

} // namespace
