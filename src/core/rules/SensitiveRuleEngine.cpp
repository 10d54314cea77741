#include "rules/SensitiveRuleEngine.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <tuple>

#include <QtConcurrent/QtConcurrentMap>

#include "text/CharacterBoundaryIndex.h"

namespace {

using Validator = bool (*)(const QString &);

struct BuiltinRule
{
    const char *id;
    const char *name;
    RedactCategory category;
    int priority;
    const char *pattern; // ICU syntax, run with no flags
    Validator validator; // nullptr: every match of the pattern counts
};

constexpr RedactCategory devSecret = RedactCategory::devSecret;
constexpr RedactCategory chinesePII = RedactCategory::chinesePII;
constexpr RedactCategory generalPII = RedactCategory::generalPII;
constexpr RedactCategory network = RedactCategory::network;
using E = SensitiveRuleEngine;

// The built-in rules in registration order, which is also the order in which they run and in which
// their matches are collected. Each row: id, name, category, priority / pattern / validator.
// clang-format off
const BuiltinRule builtinRules[] = {
    {"openai_key",     "OpenAI / Anthropic Key", devSecret,  20,
     R"re((?:sk-[a-zA-Z0-9_-]{20,}|sk-proj-[a-zA-Z0-9_-]{20,}|sk-ant-[a-zA-Z0-9_-]{20,})(?![a-zA-Z0-9_-]))re",
     nullptr},
    {"github_token",   "GitHub Token",           devSecret,  20,
     R"re(ghp_[a-zA-Z0-9]{36}|gho_[a-zA-Z0-9]{36}|github_pat_[a-zA-Z0-9_]{40,})re",
     nullptr},
    {"aws_access_key", "AWS Access Key",         devSecret,  20,
     R"re(\bAKIA[0-9A-Z]{16}\b)re",
     nullptr},
    {"stripe_key",     "Stripe API Key",         devSecret,  20,
     R"re(\b(?:sk|pk|rk)_(?:live|test)_[0-9a-zA-Z]{24,}\b)re",
     nullptr},
    {"slack_token",    "Slack Token",            devSecret,  20,
     R"re(\bxox[baprs]-[0-9a-zA-Z-]{10,}\b)re",
     nullptr},
    {"google_api_key", "Google API Key",         devSecret,  20,
     R"re(\bAIza[0-9A-Za-z-_]{35}\b)re",
     nullptr},
    {"jwt_token",      "JWT Token",              devSecret,  20,
     R"re(eyJ[a-zA-Z0-9_|-]{8,}\.eyJ[a-zA-Z0-9_|-]{8,}\.[a-zA-Z0-9_|-]{4,})re",
     nullptr},
    {"private_key",    "私钥证书",               devSecret,  20,
     R"re(-----BEGIN [A-Z ]*PRIVATE KEY-----[\s\S]*?-----END [A-Z ]*PRIVATE KEY-----)re",
     nullptr},
    {"bearer_token",   "Bearer Token",           devSecret,  20,
     R"re((?i)\bBearer\s+((?!https?:)[a-zA-Z0-9_\-\.]{16,256}))re",
     &E::isPlausibleBearerToken},
    {"credit_card",    "支付卡号",               generalPII, 16,
     R"re((?<!\d)\d(?:[\s-]?\d){12,18}(?!\d))re",
     &E::isPaymentCardPAN},
    {"iban",           "IBAN",                   generalPII, 16,
     R"re((?i)\b[A-Z]{2}\d{2}(?:[ ]?[A-Z0-9]{4}){2,7}(?:[ ]?[A-Z0-9]{1,4})?\b)re",
     &E::isValidIBAN},
    {"bank_account",   "分组账号",               generalPII, 15,
     R"re((?<!\d)\d{4}(?:[\s-]\d{4}){2,3}(?:[\s-]\d{1,4})?(?!\d)|(?<!\d)\d{4}(?:\s*\*{3,8}){2,3}\s*\d{3,6}(?!\d))re",
     &E::isPlausibleBankAccount},
    {"database_uri",   "数据库/服务连接串",      devSecret,  18,
     R"re(\b(?:jdbc:(?:mysql|postgresql|sqlserver|oracle)|mongodb\+srv|postgresql|postgres|mysql|mariadb|mongodb|rediss|redis|amqps|amqp|mssql|sqlserver|oracle|cockroachdb|cassandra|neo4j|clickhouse):\/\/[^\n"'<>\\]+)re",
     &E::isPlausibleConnectionString},
    {"e164_phone",     "国际电话",               chinesePII, 16,
     R"re(\+[1-9](?:[\s.\-()]*\d){7,14})re",
     &E::isPlausibleE164},
    {"cn_phone",       "中国大陆手机号",         chinesePII, 17,
     R"re((?:\+?86[- ]?)?1[3-9][\dOIl|]{9}\b)re",
     &E::isPlausibleMainlandMobile},
    {"cn_id_card",     "中国身份证号 (18位)",    chinesePII, 16,
     R"re(\b[1-9]\d{5}(?:18|19|20)\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])\d{3}[\dXx]\b)re",
     &E::validateChineseIDCard},
    {"us_ssn",         "美国社会安全号",         chinesePII, 16,
     R"re((?<!\d)(?!000|666|9\d{2})\d{3}[-\s](?!00)\d{2}[-\s](?!0000)\d{4}(?!\d))re",
     &E::isPlausibleUSSSN},
    {"labeled_id",     "有标签证件号",           chinesePII, 12,
     R"re((?i)(?:\b(?:passport(?:\s*(?:no\.?|number|num|#))?|ssn|nric|itin|aadhaar|nric\/fin|my\s*number|mynumber|rrn)\b|身份证号?|护照号?|社保号|身分證號?|マイナンバー|個人番号|パスポート(?:番号)?|주민등록번호|주민번호|여권번호)[:：#\s]+([A-Za-z0-9][A-Za-z0-9\-]{4,18})\b)re",
     &E::isPlausibleLabeledID},
    {"email",          "电子邮箱",               generalPII, 12,
     R"re([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})re",
     &E::isPlausibleEmail},
    {"ipv4_with_port", "IP 地址 / 端口",         network,    10,
     R"re(\b(?:(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\.){3}(?:25[0-5]|2[0-4]\d|[01]?\d\d?)(?::\d{2,5})?\b)re",
     nullptr},
    {"hostname",       "主机名 / 域名",          network,    11,
     R"re(\b(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)+[A-Za-z]{2,24}\b)re",
     &E::isPlausibleHostname},
};
// clang-format on

// Key-value assignments whose key names a secret; group 1 is the key, group 3 the value. The key may be
// quoted (JSON, YAML and dictionary literals put a quote between it and the colon) and may be written in
// CJK ideographs, as ten of the keywords are, with a full-width colon after it. What follows the key is
// never a key character, so giving key characters back can never make a match: the key is taken
// possessively, which finds exactly the same matches without backtracking over the rest of a run of key
// characters from every start in it (a Chinese sentence is one long run).
const char *const contextualPattern
    = R"re((?i)(?:export\s+)?([A-Za-z0-9_\-\.\x{4E00}-\x{9FFF}]{2,40}+)['"]?\s*[:=：]\s*(['"]?)([^\s'"#\r\n]+)\2)re";
// Long runs of token characters, judged afterwards by their entropy.
// Its upper bound is SensitiveRuleEngine::kHighEntropyMaxCharacters.
const char *const entropyTokenPattern = R"re(\b[A-Za-z0-9_\-\/\+=]{16,80}\b)re";

Regex compileHeuristicPattern(const char *pattern)
{
    auto compiled = Regex::compile(QString::fromUtf8(pattern));
    if (!compiled)
        qFatal("联想层内置正则编译失败");
    return *std::move(compiled);
}

// Only these two rules report the secret itself in capture group 1, after a label or scheme word.
bool reportsCaptureGroup(const QString &ruleId)
{
    return ruleId == u"bearer_token" || ruleId == u"labeled_id";
}

// The connection-string pattern runs to the end of the line. The string ends at the first white space
// after the credentials' "@" (a password may hold a space), or at its first white space without them.
qsizetype connectionStringEnd(QStringView matched)
{
    const auto characters = Text::characters(matched);
    auto searchFrom = characters.begin();
    const auto at = std::find(characters.begin(), characters.end(), u"@");
    if (at != characters.end())
        searchFrom = std::next(at);
    const auto space = std::find_if(searchFrom, characters.end(), Text::isWhiteSpaceCharacter);
    return space == characters.end() ? matched.size() : space->data() - matched.data();
}

// All surviving matches of one rule in a scan of the text: the capture-group rules report group 1, the
// connection string is cut, and the validator has the last word.
std::vector<RuleMatch> matchesOfRule(const RedactRule &rule, const Regex::Scan &scan, const QString &text,
    const CharacterBoundaryIndex &boundaries)
{
    const auto accepts
        = [&](const QString &candidate) { return !rule.validator || rule.validator(candidate); };
    std::vector<RuleMatch> results;
    for (const Regex::Match &match : scan.matches) {
        if (reportsCaptureGroup(rule.id) && match.groups.size() > 1 && match.groups[1].participated()) {
            const Regex::Group &group = match.groups[1];
            if (const auto range = boundaries.characterRange(group.start, group.end)) {
                const QString candidate = text.mid(range->start, range->length());
                if (accepts(candidate))
                    results.push_back({ rule, *range, candidate });
                continue;
            }
        }
        auto range = boundaries.characterRange(match.whole().start, match.whole().end);
        if (!range)
            continue;
        if (rule.id == u"database_uri")
            range->end
                = range->start + connectionStringEnd(QStringView(text).mid(range->start, range->length()));
        const QString candidate = text.mid(range->start, range->length());
        if (accepts(candidate))
            results.push_back({ rule, *range, candidate });
    }
    return results;
}

} // namespace

const SensitiveRuleEngine &SensitiveRuleEngine::shared()
{
    static const SensitiveRuleEngine instance;
    return instance;
}

SensitiveRuleEngine::SensitiveRuleEngine()
    : m_contextualRegex(compileHeuristicPattern(contextualPattern))
    , m_entropyTokenRegex(compileHeuristicPattern(entropyTokenPattern))
    , m_sensitiveKeywords({ "secret", "key", "token", "password", "passwd", "pass", "pwd", "auth", "private",
          "credential", "cert", "salt", "hash", "dsn", "database", "db_url", "redis", "access", "signing",
          "signature", "sign", "webhook", "session", "cookie", "bearer", "api_key", "apikey", "access_token",
          "refresh_token", "app_secret", "client_secret", "私钥", "密码", "密钥", "凭证", "签名", "授权",
          "口令", "账户", "账号", "卡号" })
{
    registerBuiltinRules();
    for (const RedactRule &rule : m_rules) {
        // A rule whose pattern does not compile stays registered and simply never matches.
        if (auto compiled = Regex::compile(rule.pattern))
            m_compiledRegexes.insert(rule.id, *std::move(compiled));
    }
    // The connection-string check has a pattern of its own; compile it now, not during a search.
    connectionHostRegex();
}

void SensitiveRuleEngine::registerBuiltinRules()
{
    for (const BuiltinRule &row : builtinRules) {
        RedactRule rule { QString::fromUtf8(row.id), QString::fromUtf8(row.name), row.category,
            QString::fromUtf8(row.pattern), row.priority, {} };
        if (row.validator)
            rule.validator = row.validator;
        m_rules.push_back(std::move(rule));
    }
}

std::vector<RuleMatch> SensitiveRuleEngine::findMatches(const QString &text,
    const AllowedCategories &allowedCategories, bool includeHeuristicLayers,
    const std::vector<qsizetype> &joins) const
{
    const CharacterBoundaryIndex boundaries(text);

    // Each rule scans the whole text on its own, so the scans run side by side on the thread pool; their
    // matches are then collected in registration order, exactly as one scan after the other would.
    struct Scan
    {
        const RedactRule *rule = nullptr; // nullptr: the contextual layer
        const Regex *regex = nullptr;
        std::vector<RuleMatch> matches;
        std::vector<CutLine> cutLines;
    };
    std::vector<Scan> scans;
    for (const RedactRule &rule : m_rules) {
        if (!isAllowed(allowedCategories, rule.category))
            continue;
        const auto compiled = m_compiledRegexes.constFind(rule.id);
        if (compiled != m_compiledRegexes.cend())
            scans.push_back({ &rule, &*compiled, {}, {} });
    }
    const bool runHeuristics
        = isAllowed(allowedCategories, RedactCategory::devSecret) && includeHeuristicLayers;
    if (runHeuristics)
        scans.push_back({});
    QtConcurrent::blockingMap(scans, [&](Scan &scan) {
        if (!scan.rule) {
            scan.matches = detectContextualKeyValues(text, joins, scan.cutLines);
            return;
        }
        const Regex::Scan found = scan.regex->scan(text, joins);
        collectCutLines(text, found, scan.rule->category, scan.rule->priority, scan.cutLines);
        scan.matches = matchesOfRule(*scan.rule, found, text, boundaries);
    });

    std::vector<RuleMatch> results;
    std::vector<CutLine> cutLines;
    for (Scan &scan : scans) {
        std::move(scan.matches.begin(), scan.matches.end(), std::back_inserter(results));
        cutLines.insert(cutLines.end(), scan.cutLines.begin(), scan.cutLines.end());
    }

    if (runHeuristics) {
        std::vector<TextRange> claimed;
        claimed.reserve(results.size());
        for (const RuleMatch &match : results)
            claimed.push_back(match.range);
        auto highEntropy = detectHighEntropyStrings(text, claimed, joins, cutLines);
        std::move(highEntropy.begin(), highEntropy.end(), std::back_inserter(results));
    }

    results = mergeOverlappingResults(std::move(results));
    if (cutLines.empty())
        return results;

    // A line whose scan was cut short is masked whole, once, under the first rule or layer cut short on
    // it; nothing on it could be checked.
    std::vector<RuleMatch> unscanned;
    std::set<std::pair<qsizetype, qsizetype>> seen;
    for (const CutLine &line : cutLines) {
        if (!seen.insert({ line.range.start, line.range.end }).second)
            continue;
        const RedactRule rule { kUnscannedLineRuleId, QStringLiteral("过长未能检查的行"), line.category,
            QString(), line.priority, {} };
        unscanned.push_back({ rule, line.range, text.mid(line.range.start, line.range.length()) });
    }
    std::erase_if(results, [&](const RuleMatch &match) {
        return std::any_of(unscanned.begin(), unscanned.end(), [&](const RuleMatch &line) {
            return line.range.start <= match.range.start && match.range.end <= line.range.end;
        });
    });
    std::move(unscanned.begin(), unscanned.end(), std::back_inserter(results));
    return results;
}

void SensitiveRuleEngine::collectCutLines(const QString &text, const Regex::Scan &scan,
    RedactCategory category, int priority, std::vector<CutLine> &into)
{
    for (const Regex::Group &line : scan.cutLines) {
        qsizetype end = line.end;
        while (end > line.start && text[end - 1] == u'\r')
            --end;
        // Line feeds are character boundaries; without a carriage return before them, so are the ends.
        if (end > line.start)
            into.push_back({ TextRange { line.start, end }, category, priority });
    }
}

std::vector<RuleMatch> SensitiveRuleEngine::mergeOverlappingResults(std::vector<RuleMatch> candidates)
{
    // A candidate is added only once every kept match it interacts with has lost, so kept matches never
    // interact with one another: ordered by end they are also ordered by start, and the kept matches that
    // interact with a candidate form one run of that order. Comparing a candidate with that run decides
    // exactly what comparing it with every kept match would, without making the merge quadratic.
    // Each candidate joins the kept list at its own turn, so the kept list is in collection order.
    using Entry = std::tuple<qsizetype, qsizetype, size_t>; // end, start, index of the candidate
    std::set<Entry> keptByEnd;
    std::vector<bool> isKept(candidates.size(), false);
    std::vector<qsizetype> characters(candidates.size());
    std::vector<std::set<Entry>::iterator> losers;

    for (size_t n = 0; n < candidates.size(); ++n) {
        const qsizetype a = candidates[n].range.start;
        const qsizetype b = candidates[n].range.end;
        const int priority = candidates[n].rule.priority;
        characters[n] = Text::characterCount(candidates[n].matchedString);
        bool add = true;
        losers.clear();
        const Entry firstEndingAfterStart { a, std::numeric_limits<qsizetype>::max(), SIZE_MAX };
        for (auto it = keptByEnd.upper_bound(firstEndingAfterStart); it != keptByEnd.end(); ++it) {
            const auto [d, c, e] = *it;
            if (c >= b)
                break;
            const int keptPriority = candidates[e].rule.priority;
            const bool containment = (c <= a && b <= d) || (a <= c && d <= b);
            bool keptLoses;
            if (containment) // the longer match wins; priority only breaks a tie in length
                keptLoses = characters[e] < characters[n]
                    || (characters[e] == characters[n] && keptPriority < priority);
            else if (priority != keptPriority)
                keptLoses = keptPriority < priority;
            else
                keptLoses = characters[e] < characters[n];
            if (keptLoses)
                losers.push_back(it);
            else
                add = false;
        }
        for (const auto &loser : losers) {
            isKept[std::get<2>(*loser)] = false;
            keptByEnd.erase(loser);
        }
        if (add) {
            isKept[n] = true;
            keptByEnd.insert({ b, a, n });
        }
    }

    std::vector<RuleMatch> result;
    result.reserve(keptByEnd.size());
    for (size_t n = 0; n < candidates.size(); ++n) {
        if (isKept[n])
            result.push_back(std::move(candidates[n]));
    }
    return result;
}
