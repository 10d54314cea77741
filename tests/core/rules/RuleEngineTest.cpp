/*
 * Runs text through SensitiveRuleEngine and checks which matches come back, with what text, range
 * and order. A table gives each built-in rule lines it must match and lines it must ignore, and a
 * separate test ties that table to the engine's own rule list. The remaining groups cover what
 * rules do together: UTF-16 positions, the limit on work per line, category filtering, the contest
 * between overlapping matches, and the two heuristic layers. Most inputs go through scan(), whose
 * defaults apply no category restriction and leave the heuristics on, so a test about plain rules
 * alone has to switch them off.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>

#include "CheckDigits.h"
#include "FakeSecrets.h"
#include "rules/SensitiveRuleEngine.h"

namespace {

using namespace FakeSecrets;
using namespace CheckDigits;
using namespace Qt::StringLiterals;

// An absent category set means no restriction, which differs from an empty set: that one allows
// nothing, as the category tests show.
std::vector<RuleMatch> scan(
    const QString &text, const AllowedCategories &allowed = std::nullopt, bool heuristics = true)
{
    return SensitiveRuleEngine::shared().findMatches(text, allowed, heuristics);
}

// Keeps the engine's order, so comparing the result with a list checks order and number of matches
// as well as the ids.
std::vector<QString> idsOf(const std::vector<RuleMatch> &matches)
{
    std::vector<QString> ids;
    for (const RuleMatch &m : matches)
        ids.push_back(m.rule.id);
    return ids;
}

// ---- The rule table, case by case ---------------------------------------------------------------

// One line of realistic text and what the rule must find in it (nothing: the rule must stay silent).
struct RuleCase
{
    std::string ruleId;
    std::string label;
    QString line;
    // When present, the text must be the whole match, not just part of it; nullopt demands silence
    // from the named rule but says nothing of other rules that may match the same line.
    std::optional<QString> expected;
};

void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.ruleId << " / " << c.label;
}

// Runs once to instantiate the suite and again in the coverage test. Rows also call a generator
// separately for the line and for the expected text, so the FakeSecrets helpers have to return the
// same string for the same arguments.
std::vector<RuleCase> ruleCases()
{
    const QString visa = QStringLiteral("4242 4242 4242 4242");
    const QString notLuhn = QStringLiteral("6222 0212 3456 7891"); // fails Luhn, so it is no card
    const QString iban = withIBANCheck("DE", "370400440532013000");
    // The helper completes 17 digits with the check character, so the number passes validation and
    // the rows that expect a match depend on it.
    const QString residentID = withResidentIDCheck("44030419851107002");
    // Keeps the 17 digits and puts a different last character: 2 if the right one is 1, otherwise
    // 1. The replacement can therefore never equal the valid check character.
    const QString residentIDWrong = residentID.left(17) + (residentID.endsWith('1') ? "2" : "1");
    // Built once because the rows use it whole and also cut to its first two dot-separated parts.
    const QString jwtToken = jwt(3);
    const QString bearer = run(32, 5);

    // Silent rows are near misses, so that a single condition decides. The 16-digit number
    // starting with 34 has a valid Luhn digit, leaving its length for that prefix as the reason to
    // refuse it; "abc.def-ghi_jkl.mno" is 19 characters long but has just 15 letters and digits;
    // the resident number in groups of four looks like a bank account. Matching rows also fix
    // where a match ends, as with the database address that keeps a space before the at sign but
    // is cut at a space after the host. A new row needs a label not yet used for its rule.
    return {
        { "openai_key", "env_assignment", "export OPENAI_API_KEY=" + openAIKey(), openAIKey() },
        { "openai_key", "project_key", "client = OpenAI(api_key=\"" + openAIProjectKey() + "\")",
            openAIProjectKey() },
        { "openai_key", "anthropic_key", "ANTHROPIC_API_KEY: " + anthropicKey(), anthropicKey() },
        { "openai_key", "too_short", "sk" + QStringLiteral("-") + run(19) + " is truncated", std::nullopt },
        { "openai_key", "run_continues_with_dot_is_cut", "k=" + openAIKey(2) + "...", openAIKey(2) },

        { "github_token", "classic_pat", "echo " + githubClassicToken() + " | gh auth login --with-token",
            githubClassicToken() },
        { "github_token", "oauth", "token " + githubOAuthToken(), githubOAuthToken() },
        { "github_token", "fine_grained", "GH_TOKEN=" + githubFineGrainedToken(), githubFineGrainedToken() },
        { "github_token", "classic_35_chars", "gh" + QStringLiteral("p_") + run(35) + " end", std::nullopt },

        { "aws_access_key", "config", "aws_access_key_id = " + awsAccessKeyId(), awsAccessKeyId() },
        { "aws_access_key", "lower_case_tail", "id AK" + QStringLiteral("IA") + run(16).toLower(),
            std::nullopt },
        { "aws_access_key", "glued_to_word", "xAK" + QStringLiteral("IA") + run(16, 1, upperAlphanumeric),
            std::nullopt },

        { "stripe_key", "secret_live", "STRIPE_SECRET=" + stripeKey("sk", "live"), stripeKey("sk", "live") },
        { "stripe_key", "publishable_test", "pk: " + stripeKey("pk", "test"), stripeKey("pk", "test") },
        { "stripe_key", "restricted_live", "use " + stripeKey("rk", "live", 4) + " here",
            stripeKey("rk", "live", 4) },
        { "stripe_key", "unknown_mode", "key " + stripeKey("sk", "prod"), std::nullopt },

        { "slack_token", "bot_token", "SLACK_BOT_TOKEN=" + slackToken(), slackToken() },
        { "slack_token", "unknown_type", "xo" + QStringLiteral("xz-") + run(20), std::nullopt },

        { "google_api_key", "maps_key",
            "<script src=\"https://maps.googleapis.com/maps/api/js?key=" + googleApiKey() + "\">",
            googleApiKey() },
        { "google_api_key", "34_chars", "AI" + QStringLiteral("za") + run(34) + " x", std::nullopt },

        { "jwt_token", "log_line", "refresh ok, new token " + jwtToken + " expires in 3600s", jwtToken },
        { "jwt_token", "two_parts_only", jwtToken.section('.', 0, 1) + " trailing", std::nullopt },

        { "private_key", "rsa_block", "key.pem:\n" + privateKeyBlock("RSA") + "\n", privateKeyBlock("RSA") },
        { "private_key", "unlabelled_block", privateKeyBlock(QString()), privateKeyBlock(QString()) },
        { "private_key", "public_key_block",
            QString(privateKeyBlock("RSA"))
                .replace("PRI"
                         "VATE",
                    "PUBLIC"),
            std::nullopt },

        { "bearer_token", "header_value_only", "Authorization: Bearer " + bearer, bearer },
        { "bearer_token", "lower_case_scheme", "curl -H 'authorization: bearer " + bearer + "'", bearer },
        { "bearer_token", "web_address", "Bearer https://auth.acme.io/oauth/callback/abcdef", std::nullopt },
        { "bearer_token", "web_address_in_capitals", "BEARER HTTP://auth.acme.io/oauth/callback",
            std::nullopt },
        { "bearer_token", "only_15_letters_and_digits", "Bearer abc.def-ghi_jkl.mno", std::nullopt },

        { "credit_card", "visa_groups", "Card: " + visa + " exp 12/27", visa },
        { "credit_card", "mastercard_hyphens", "pay with 5555-5555-5555-4444 now", "5555-5555-5555-4444" },
        { "credit_card", "amex_15", "amex 3782 822463 10005", "3782 822463 10005" },
        { "credit_card", "luhn_fails", "Card: 4242 4242 4242 4241", std::nullopt },
        { "credit_card", "amex_prefix_16_digits", "Card: " + inGroupsOfFour(withLuhnDigit("340000000000000")),
            std::nullopt },

        { "iban", "compact", "IBAN " + iban + " (Berlin)", iban },
        { "iban", "grouped", "IBAN: " + inGroupsOfFour(iban), inGroupsOfFour(iban) },
        { "iban", "wrong_check_digits", "IBAN " + QString(iban).replace(2, 2, "00"), std::nullopt },

        { "bank_account", "grouped_not_a_card", "收款账号 " + notLuhn, notLuhn },
        { "bank_account", "masked", "尾号账户 6222 **** **** 1234 已绑定", "6222 **** **** 1234" },
        { "bank_account", "ungrouped", "账号 6222021234567891", std::nullopt },
        { "bank_account", "resident_id_in_groups", "证件 " + inGroupsOfFour(residentID), std::nullopt },

        { "database_uri", "credentials_with_space_before_at",
            "DATABASE_URL=postgres://app:pa ss@db.acme.io:5432/orders -v",
            "postgres://app:pa ss@db.acme.io:5432/orders" },
        { "database_uri", "no_credentials_cut_at_space", "cache redis://cache.prod.acme.net:6379 timeout=5",
            "redis://cache.prod.acme.net:6379" },
        { "database_uri", "space_only_before_at_runs_to_line_end", "postgres://app:pa ss@db.acme.io/orders",
            "postgres://app:pa ss@db.acme.io/orders" },
        { "database_uri", "cut_at_tab", "redis://cache.acme.io:6379\tdb=0", "redis://cache.acme.io:6379" },
        { "database_uri", "jdbc_localhost", "url: jdbc:mysql://localhost:3306/app",
            "jdbc:mysql://localhost:3306/app" },
        { "database_uri", "srv_stops_at_quote", "uri = \"mongodb+srv://ops:pw@cluster0.acme.io/db\"",
            "mongodb+srv://ops:pw@cluster0.acme.io/db" },
        { "database_uri", "single_label_host", "connect mysql://db:3306/app", std::nullopt },

        { "e164_phone", "us_number", "Call +1 (415) 555-2671 today", "+1 (415) 555-2671" },
        { "e164_phone", "uk_number", "Tel: +44 20 7946 0958", "+44 20 7946 0958" },
        { "e164_phone", "too_few_digits", "ext +1 234 5", std::nullopt },
        { "e164_phone", "leading_zero", "+0 20 7946 0958", std::nullopt },

        { "cn_phone", "chinese_line", "李娜：我的手机号是 13812345678，有事打我", "13812345678" },
        { "cn_phone", "country_code", "tel +86 13812345678", "+86 13812345678" },
        { "cn_phone", "misread_digits", "手机 138l234567O", "138l234567O" },
        { "cn_phone", "second_digit_2", "编号 12812345678", std::nullopt },
        { "cn_phone", "ten_digits", "电话 1381234567", std::nullopt },

        { "cn_id_card", "valid", "身份证号码 " + residentID + " 已验证", residentID },
        { "cn_id_card", "lower_case_x", "ID " + withResidentIDCheck("11010519491231002").toLower(),
            withResidentIDCheck("11010519491231002").toLower() },
        { "cn_id_card", "wrong_check", "身份证号码 " + residentIDWrong, std::nullopt },
        { "cn_id_card", "month_13", "编号 440304198513070021", std::nullopt },

        { "us_ssn", "hyphens", "employee 078-05-1120 on file", "078-05-1120" },
        { "us_ssn", "spaces", "ssn on file: 219 09 9999.", "219 09 9999" },
        { "us_ssn", "area_666", "ref 666-12-3456", std::nullopt },
        { "us_ssn", "area_9xx", "ref 912-12-3456", std::nullopt },
        { "us_ssn", "group_00", "ref 123-00-4567", std::nullopt },
        { "us_ssn", "serial_0000", "ref 123-45-0000", std::nullopt },

        { "labeled_id", "passport_number", "Passport No: E12345678 issued 2019", "E12345678" },
        { "labeled_id", "no_with_full_stop_has_no_boundary", "Passport No. E12345678", std::nullopt },
        { "labeled_id", "chinese_label", "护照号：G12345678", "G12345678" },
        { "labeled_id", "korean_label", "여권번호 M12345678", "M12345678" },
        { "labeled_id", "too_few_digits_no_fallback", "passport AB-CDE-123", std::nullopt },

        { "email", "mixed_line", "请联系 li.na@acme-corp.cn 获取报价", "li.na@acme-corp.cn" },
        { "email", "plus_address", "<ops+alerts@mail.acme.io>", "ops+alerts@mail.acme.io" },
        { "email", "digits_only_local", "QQ 12345678@qq.com", std::nullopt },
        { "email", "retina_asset", "icon@2x.png", std::nullopt },

        { "ipv4_with_port", "with_port", "upstream 10.0.12.7:8080 refused", "10.0.12.7:8080" },
        { "ipv4_with_port", "plain", "from 192.168.1.254 via eth0", "192.168.1.254" },
        { "ipv4_with_port", "octet_out_of_range", "version 999.1.1.1", std::nullopt },

        { "hostname", "internal_host", "ping build-7.staging.acme.io", "build-7.staging.acme.io" },
        { "hostname", "public_service", "open https://api.github.com/repos", std::nullopt },
        { "hostname", "file_name", "edit package.json and tsconfig.json", std::nullopt },
        { "hostname", "example_domain", "see www.example.com", std::nullopt },
    };
}

class BuiltinRule : public ::testing::TestWithParam<RuleCase>
{
};

// The range check applies to matches of all rules on the line, while the count and text are judged
// for the rule under test alone.
TEST_P(BuiltinRule, FindsExactlyWhatItClaims)
{
    const RuleCase &c = GetParam();
    const QString ruleId = QString::fromStdString(c.ruleId);
    std::vector<QString> found;
    for (const RuleMatch &m : scan(c.line)) {
        // Ranges are half-open offsets into the QString, so cutting the line at start for length()
        // units must give back the reported text.
        EXPECT_EQ(c.line.mid(m.range.start, m.range.length()), m.matchedString) << "range and text disagree";
        if (m.rule.id == ruleId)
            found.push_back(m.matchedString);
    }
    if (c.expected) {
        // Has to be fatal: with no match, found[0] on the next line would read past the end of an
        // empty vector.
        ASSERT_EQ(found.size(), 1u) << c.ruleId << " should match once in: " << c.line.toStdString();
        EXPECT_EQ(found[0], *c.expected) << c.ruleId;
    } else {
        // Reading found[0] here is valid because GoogleTest evaluates the streamed message just
        // when the expectation fails, and then the vector holds at least one match.
        EXPECT_TRUE(found.empty()) << c.ruleId << " should not match \"" << found[0].toStdString()
                                   << "\" in: " << c.line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuiltinRule, ::testing::ValuesIn(ruleCases()), [](const ::testing::TestParamInfo<RuleCase> &info) {
        // GoogleTest accepts letters, digits and underscores in a test name and needs names to be
        // unique, so labels must keep to those characters.
        return info.param.ruleId + "_" + info.param.label;
    });

// Adding a built-in rule means raising the count and giving the table at least one matching and
// one silent row for it.
TEST(BuiltinRules, EveryRuleHasCasesBothWays)
{
    std::set<std::string> matching, silent;
    // The conditional picks one of the two sets by reference, so the id is inserted into the set
    // for its kind of case.
    for (const RuleCase &c : ruleCases())
        (c.expected ? matching : silent).insert(c.ruleId);
    const auto &rules = SensitiveRuleEngine::shared().rules();
    // The ids contextual_key, high_entropy and unscanned_line have no table rows, so the loop
    // below would fail if rules() contained them; they are attached to matches made outside the
    // rule list.
    EXPECT_EQ(rules.size(), 21u);
    for (const RedactRule &rule : rules) {
        EXPECT_TRUE(matching.count(rule.id.toStdString()))
            << rule.id.toStdString() << " has no should-match case";
        EXPECT_TRUE(silent.count(rule.id.toStdString()))
            << rule.id.toStdString() << " has no should-not-match case";
    }
}

// ---- Positions ----------------------------------------------------------------------------------

TEST(Positions, CharactersOutsideTheBasicPlaneBeforeAMatch)
{
    const QString token = run(24, 9);
    // Offsets are counted in UTF-16 units. The face takes 2, the flag 4, then come a space, two
    // Chinese characters, a space and the 7 units of "Bearer ", so the token starts at 17.
    // Counting code points would give 14, and counting visible characters 13.
    const QString text
        = QString::fromUtf8("😀🇨🇳 令牌 Bearer ") + token + QString::fromUtf8(" 👍🏽 4242 4242 4242 4242");
    const auto matches = scan(text);
    // Fatal, because the lines below index both matches.
    ASSERT_EQ(idsOf(matches), (std::vector<QString> { "bearer_token", "credit_card" }));
    // The bearer match covers the token alone, not the scheme word in front of it.
    EXPECT_EQ(matches[0].range.start, text.indexOf(token));
    EXPECT_EQ(matches[0].range.length(), token.size());
    EXPECT_EQ(matches[1].range.start, text.indexOf("4242"));
    EXPECT_EQ(matches[1].matchedString, "4242 4242 4242 4242");
}

TEST(Positions, MatchEndingInsideACharacterIsDroppedNotClamped)
{
    // The combining acute accent joins the last digit: a range ending before it would split a character.
    EXPECT_TRUE(scan(QString::fromUtf8("card 4242 4242 4242 4242\u0301 ok")).empty());
    // With a space in between, the accent attaches to that space instead. The last digit is then a
    // complete character, and the card is reported as usual.
    EXPECT_EQ(idsOf(scan(QString::fromUtf8("card 4242 4242 4242 4242 \u0301 ok"))),
        std::vector<QString> { "credit_card" });
}

// ---- Work bound ---------------------------------------------------------------------------------

// "a.a.a.…": the e-mail and host-name patterns retry every position of the run and backtrack over the
// rest of it, which costs the square of its length.
QString dottedLine(int length)
{
    QString line;
    // Even positions get the letter and odd ones the full stop, so length 5 gives "a.a.a" and an
    // even length ends with a full stop.
    for (int i = 0; i < length; ++i)
        line += i % 2 ? u'.' : u'a';
    return line;
}

TEST(WorkBound, LineWhoseScanIsCutShortIsOneMatchOverTheWholeLine)
{
    const QString before = "mail ops@acme-corp.io";
    // Long enough for the scan to be cut short, whereas the same pattern at 768 characters must be
    // scanned to the end, as the next test requires. The engine's limit has to lie between the
    // two.
    const QString dotted = dottedLine(20000);
    const QString after = "cc li.na@acme-corp.cn";
    const QString text = before + "\n" + dotted + "\n" + after;
    const auto matches = scan(text);
    // The unscanned line comes last although it stands between the two addresses in the text. The
    // address after it shows that cutting one line short does not stop the same rule on later
    // lines.
    ASSERT_EQ(idsOf(matches), (std::vector<QString> { "email", "email", "unscanned_line" }));
    EXPECT_EQ(matches[0].matchedString, "ops@acme-corp.io");
    EXPECT_EQ(matches[1].matchedString, "li.na@acme-corp.cn");
    const RuleMatch &unscanned = matches[2];
    // The range is given as start and exclusive end. The first line has 21 characters and a line
    // break, so the range runs from 22 to 20022 and leaves out the breaks on both sides.
    EXPECT_EQ(unscanned.range, (TextRange { before.size() + 1, before.size() + 1 + dotted.size() }));
    EXPECT_EQ(unscanned.matchedString, dotted);
    // The first rule cut short on the line gives its category and priority.
    EXPECT_EQ(unscanned.rule.category, RedactCategory::generalPII);
    EXPECT_EQ(unscanned.rule.priority, 12);

    // With only network rules the host-name scan is the one cut short; the host names of the other lines
    // are found as usual.
    const auto network = scan(text, CategorySet { RedactCategory::network }, true);
    // Guards the back() calls below, which are undefined on an empty vector.
    ASSERT_FALSE(network.empty());
    EXPECT_EQ(network.back().rule.id, "unscanned_line");
    EXPECT_EQ(network.back().range, unscanned.range);
    // The category follows the rule that was cut short: the same line counted as general PII in
    // the unrestricted scan and counts as network here, so a category filter does not hide it.
    EXPECT_EQ(network.back().rule.category, RedactCategory::network);
    const auto networkIds = idsOf(network);
    // All matches but the final unscanned line must be host names, whatever their number.
    EXPECT_EQ(std::count(networkIds.begin(), networkIds.end(), "hostname"), qsizetype(network.size()) - 1);
}

TEST(WorkBound, RealisticLongLinesAreScannedToTheEnd)
{
    // Lines as long as a 3840-px-wide screen holds at 5 px per character, made of what costs the patterns
    // most: a token without an at sign, a dotted path, a JWT, single letters between full stops.
    constexpr int longest = 768;
    const QString token = run(longest, 21, alphanumeric + "._-");
    // The repeated unit has 9 characters: 9 + 85 * 9 = 774, cut to 763, and the 5 characters of
    // ".Main" bring the line to exactly 768.
    const QString path
        = ("com.acme." + QString("com.acme.").repeated(longest / 9)).left(longest - 5) + ".Main";
    // The header with its full stop takes 21 characters, "eyJ" takes 3, and the final full stop
    // with 43 signature characters takes 44. That leaves 700 for the payload run and 768 in total.
    const QString jwt = "eyWuuKaoJkTMEjF1JxO8.eyJ" + run(longest - 21 - 3 - 44, 22, alphanumeric + "_-") + "."
        + run(43, 23);
    const QString text = QStringList { token, path, jwt, dottedLine(longest) }.join('\n');
    const auto matches = scan(text);
    const auto ids = idsOf(matches);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "unscanned_line"), 0);
    // The signature sits at the end of its line, so finding the token shows that the absence of
    // cut-off lines does not come from skipping them.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "jwt_token"), 1);
}

// ---- Category filter ----------------------------------------------------------------------------

const QString mixedScreen = "password = \"" + run(24, 11)
    + "\"\nssh ops@10.0.0.5 -p 22 build-7.staging.acme.io\n" + "card 4242 4242 4242 4242, phone 13812345678, "
    + run(22, 13);

TEST(CategoryFilter, EmptySetAndCustomOnlyFindNothing)
{
    // Heuristics are asked for in both calls, so this also shows that the flag cannot bring
    // matches back when no fitting category is allowed.
    EXPECT_TRUE(scan(mixedScreen, CategorySet {}, true).empty());
    EXPECT_TRUE(scan(mixedScreen, CategorySet { RedactCategory::custom }, true).empty());
}

// The text holds a password assignment, a card number, a phone number and random runs as well, so
// leaving them out is the work of the filter. The heuristic flag is on yet has no effect without
// the secret category.
TEST(CategoryFilter, NetworkOnlyRunsNetworkRulesAndNoHeuristicLayer)
{
    const auto matches = scan(mixedScreen, CategorySet { RedactCategory::network }, true);
    EXPECT_EQ(idsOf(matches), (std::vector<QString> { "ipv4_with_port", "hostname" }));
}

TEST(CategoryFilter, HeuristicLayersNeedSecretsAllowedAndAsked)
{
    // Looks for the ids of either layer, so the test does not depend on which of the two reports a
    // value.
    const auto hasHeuristic = [](const std::vector<RuleMatch> &matches) {
        for (const RuleMatch &m : matches) {
            if (m.rule.id == "contextual_key" || m.rule.id == "high_entropy")
                return true;
        }
        return false;
    };
    // The three calls cover both conditions: allowed and asked, allowed but not asked, asked but
    // not allowed. Only the first may give a heuristic match.
    EXPECT_TRUE(hasHeuristic(scan(mixedScreen, CategorySet { RedactCategory::devSecret }, true)));
    EXPECT_FALSE(hasHeuristic(scan(mixedScreen, CategorySet { RedactCategory::devSecret }, false)));
    EXPECT_FALSE(hasHeuristic(
        scan(mixedScreen, CategorySet { RedactCategory::generalPII, RedactCategory::chinesePII }, true)));
}

TEST(CategoryFilter, EmptyText)
{
    // A default-constructed QString is null as well as empty.
    EXPECT_TRUE(scan(QString()).empty());
}

// ---- Overlap resolution -------------------------------------------------------------------------

TEST(Overlap, SameRangeGoesToHigherPriority)
{
    // credit_card (16) and bank_account (15) both match the four groups.
    const auto matches = scan("卡号 4242 4242 4242 4242", std::nullopt, false);
    // Heuristics are off, so the contest is between the two rules alone, and the loser disappears
    // instead of being listed second.
    EXPECT_EQ(idsOf(matches), std::vector<QString> { "credit_card" });
}

TEST(Overlap, ContainedShorterMatchLoses)
{
    // The e-mail's domain is a host name match of its own, inside the e-mail and shorter.
    EXPECT_EQ(idsOf(scan("mail ops@build-7.acme.io")), std::vector<QString> { "email" });
}

TEST(Overlap, LongerContainingMatchWinsWhateverItsPriority)
{
    // The AWS key (priority 20) lies inside the longer contextual value (priority 8).
    const QString value = "legacy-" + awsAccessKeyId(5);
    const auto matches = scan("secret=" + value);
    ASSERT_EQ(idsOf(matches), std::vector<QString> { "contextual_key" });
    EXPECT_EQ(matches[0].matchedString, value);
}

TEST(Overlap, RuleBeatsContextualValueOverTheSameRange)
{
    // The word "token" makes the address a contextual value too, with exactly the same range, so
    // length cannot decide and priority does.
    const auto matches = scan("token: 10.0.0.12:8080");
    ASSERT_EQ(idsOf(matches), std::vector<QString> { "ipv4_with_port" });
    EXPECT_EQ(matches[0].matchedString, "10.0.0.12:8080");
}

TEST(Overlap, PartialOverlapGoesToHigherPriority)
{
    // The phone number (16) runs into the address (10): each sticks out of the other.
    const auto matches = scan("dial +1 210.0.0.123:8080", std::nullopt, false);
    // The losing address is dropped whole, not trimmed to the part outside the phone number, so
    // its port appears in no match.
    ASSERT_EQ(idsOf(matches), std::vector<QString> { "e164_phone" });
    EXPECT_EQ(matches[0].matchedString, "+1 210.0.0.123");
}

TEST(Overlap, PartialOverlapAtEqualPriorityKeepsTheLonger)
{
    // The phone number takes at most 15 digits and stops inside the social security number; both have
    // priority 16 and the earlier, longer phone match stays.
    const auto matches = scan("+1 555 0100 078-05-1120", std::nullopt, false);
    // The line has 17 digits. The fifteenth is the second 1 of "1120", which is why the match ends
    // in "11". The 21-character phone match beats the 11-character number it cuts into, and the
    // last two digits stay unreported.
    ASSERT_EQ(idsOf(matches), std::vector<QString> { "e164_phone" });
    EXPECT_EQ(matches[0].matchedString, "+1 555 0100 078-05-11");
}

// Built-in rules come first, then contextual values, then high-entropy tokens. The text has them
// in the reverse order, so sorting by position would turn the list around. Callers that need text
// order must sort for themselves.
TEST(Overlap, ResultIsInCollectionOrderNotByPosition)
{
    const QString token = QStringLiteral("aB2tS3xT2rX4iW8uI5qC");
    const auto matches = scan(token + " then password=hunter22 and 10.0.0.1");
    EXPECT_EQ(idsOf(matches), (std::vector<QString> { "ipv4_with_port", "contextual_key", "high_entropy" }));
}

// ---- Heuristic layers ---------------------------------------------------------------------------

struct HeuristicCase
{
    const char *why;
    QString line;
    // The rule name is compared instead of the id because it carries the details: the key as
    // written for a contextual value, the rounded entropy for a random token.
    std::vector<std::pair<QString, QString>> expected; // rule name, matched text
};

void PrintTo(const HeuristicCase &c, std::ostream *os)
{
    *os << c.why;
}

class HeuristicLayer : public ::testing::TestWithParam<HeuristicCase>
{
};

TEST_P(HeuristicLayer, FindsSecretLookingValues)
{
    const HeuristicCase &c = GetParam();
    std::vector<std::pair<QString, QString>> found;
    for (const RuleMatch &m : scan(c.line))
        found.emplace_back(m.rule.name, m.matchedString);
    // Unlike the rule table, this compares the complete list of matches, so an extra hit from any
    // rule fails the case.
    EXPECT_EQ(found, c.expected) << c.why;
}

// No name generator is given, so the cases are numbered by position and the descriptions, which
// contain spaces, show up through PrintTo. Expected values exclude the surrounding quotes.
// "monkey" counts because it contains "key". Twenty distinct characters have an entropy of
// log2(20), about 4.32, shown as 4.3, while 40 alternating letters reach just 1 bit and are
// ignored despite their length. In the last case the contextual value already covers the token, so
// it is not reported a second time as random.
INSTANTIATE_TEST_SUITE_P(Cases, HeuristicLayer,
    ::testing::Values(
        HeuristicCase { "quoted value, key in its written case", "DB_Password = \"Hunter2-Secret!\"",
            { { "智能联想: DB_Password 敏感值", "Hunter2-Secret!" } } },
        HeuristicCase { "exported shell variable", "export SESSION_SALT='pepper-and-salt'",
            { { "智能联想: SESSION_SALT 敏感值", "pepper-and-salt" } } },
        HeuristicCase { "keyword inside a longer word", "monkey: banana42",
            { { "智能联想: monkey 敏感值", "banana42" } } },
        HeuristicCase { "placeholder value", "token: null", {} },
        HeuristicCase { "placeholder in capitals", "auth = HTTPS", {} },
        HeuristicCase { "one-character value", "password: x", {} },
        HeuristicCase { "key without a keyword", "timeout: 30", {} },
        HeuristicCase { "JSON: a quote between the key and the colon", "{\"client_secret\": \"6da8f3a1c2\"}",
            { { "智能联想: client_secret 敏感值", "6da8f3a1c2" } } },
        HeuristicCase { "dictionary literal in single quotes", "{'access_token': 'eyWuuKaoJkTMEjF1JxO8'}",
            { { "智能联想: access_token 敏感值", "eyWuuKaoJkTMEjF1JxO8" } } },
        HeuristicCase { "quoted key without a keyword", "\"timeout\": \"30s\"", {} },
        HeuristicCase { "quoted placeholder", "\"token\": \"null\"", {} },
        HeuristicCase { "Chinese keyword and full-width colon", u"密码：hunter2secret"_s,
            { { u"智能联想: 密码 敏感值"_s, "hunter2secret" } } },
        HeuristicCase { "Chinese keyword inside a longer label", u"数据库密码: Xk29pLm"_s,
            { { u"智能联想: 数据库密码 敏感值"_s, "Xk29pLm" } } },
        HeuristicCase { "Chinese label without a keyword", u"备注：明天见"_s, {} },
        HeuristicCase { "Chinese keyword, one-character value", u"口令：x"_s, {} },
        HeuristicCase { "20 distinct characters", "nonce aB2tS3xT2rX4iW8uI5qC end",
            { { "智能联想: 高熵随机凭据 (Entropy: 4.3)", "aB2tS3xT2rX4iW8uI5qC" } } },
        HeuristicCase { "19 characters", "nonce aB3dE5gH7jK9mN1pQ2s end", {} },
        HeuristicCase { "two characters alternating", "nonce " + QString("ab").repeated(20), {} },
        HeuristicCase { "token overlapping an earlier match", "ape_tcr=cH5qP8dR9tH0bH1fK7aJ",
            { { "智能联想: api_key 敏感值", "aB2tS3xT2rX4iW8uI5qC" } } }));

TEST(Entropy, CountsCharactersNotCodeUnits)
{
    using E = SensitiveRuleEngine;
    // Empty input must give zero rather than a division by its length.
    EXPECT_EQ(E::calculateShannonEntropy(QString()), 0.0);
    // Two characters at one half each give exactly 1 bit, however long the string is.
    EXPECT_DOUBLE_EQ(E::calculateShannonEntropy("abab"), 1.0);
    // Twenty different characters, once each, give log2(20), the highest value possible at that
    // length.
    EXPECT_NEAR(E::calculateShannonEntropy("aB2tS3xT2rX4iW8uI5qC"), 4.3219, 1e-4);
    // e + combining acute is one character; the emoji is one character of two code units
    EXPECT_EQ(E::calculateShannonEntropy(QString::fromUtf8("e\u0301e\u0301")), 0.0);
    // Two characters at one half each give 1 bit. Counted in code units, the emoji's two halves
    // and the letter would be three symbols and give log2(3), about 1.58.
    EXPECT_DOUBLE_EQ(E::calculateShannonEntropy(QString::fromUtf8("😀a")), 1.0);
}

} // namespace
