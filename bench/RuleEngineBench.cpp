#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "../tests/support/FakeSecrets.h"
#include "rules/SensitiveRuleEngine.h"

namespace {

QString number(long long value)
{
    return QString::number(value);
}

// Valid check characters, so the identity number survives its validator like a real one would.
QString residentID(int i)
{
    static const int weights[] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    const QString body = QStringLiteral("110105") + number(1980 + i % 30) + QStringLiteral("0")
        + number(1 + i % 9) + number(10 + i % 18) + number(100 + i % 900);
    int sum = 0;
    for (int k = 0; k < 17; ++k)
        sum += body[k].digitValue() * weights[k];
    return body + QStringLiteral("10X98765432")[sum % 11];
}

// One line of what a developer's screen shows: source code, logs, chat (Chinese and English),
// configuration with the occasional secret, e-mail headers, addresses and host names.
QString screenLine(int i)
{
    const QString mm = number(10 + i % 50), ss = number(10 + (i * 7) % 50);
    const std::vector<std::function<QString()>> templates = {
        [&] {
            return "    const retryDelayMs = computeBackoff(attempt, " + number(i) + ", options.maxDelay);";
        },
        [&] {
            return "2024-05-17 10:" + mm + ":" + ss + " INFO  [worker-" + number(i % 16)
                + "] GET /api/v2/orders/" + number(100000 + i) + " 200 " + number(i % 90) + "ms client=10.0."
                + number(i % 255) + "." + number((i * 3) % 255) + ":443";
        },
        [&] {
            return QStringLiteral("张伟: 今天下午三点的会议改到 2 号会议室，记得带上第") + number(i % 52)
                + QStringLiteral("周的周报。");
        },
        [&] {
            return "Alice: can you check build-" + number(i) + ".staging.acme.io? it keeps timing out since "
                + number(i % 12) + "pm";
        },
        [&] { return "redis_host: cache-" + number(i % 8) + ".prod.acme.net"; },
        [&] { return "    if (response.statusCode >= 500) { logger.warn(\"upstream failed\", attempt); }"; },
        [&] { return "From: Wang Fang <fang.wang" + number(i) + "@mail.acme-corp.cn>"; },
        [&] {
            return QStringLiteral("请在提交前运行单元测试，并确认所有用例通过（第 ") + number(i)
                + QStringLiteral(" 次构建）。");
        },
        [&] { return "timeout: " + number(30 + i % 10) + "  # seconds"; },
        [&] {
            return "2024-05-17 10:" + mm + ":" + ss + " WARN  [auth] refresh failed for user " + number(i)
                + " from 192.168.1." + number(i % 250) + " via gateway.internal";
        },
        [&] {
            return "    userProfileCache.set(userId, await fetchProfile(userId, { includeAvatar: true }));";
        },
        [&] {
            return QStringLiteral("李娜: 收到，我的手机号是 1") + number(38)
                + number(10000000 + i * 7919 % 89999999) + QStringLiteral("，有事打我。");
        },
        [&] {
            return "export DATABASE_URL=postgres://app:pw" + number(i) + "@db-" + number(i % 4)
                + ".corp.internal:5432/orders";
        },
        [&] { return "    return items.filter(item => item.price > threshold).map(item => item.id);"; },
        [&] {
            return "Bob: deployed v1." + number(i % 20) + "." + number(i % 7)
                + " to https://status.acme.io, "
                  "see the dashboard";
        },
        [&] { return "api_key = \"" + FakeSecrets::run(32, unsigned(i)) + "\""; },
        [&] { return "2024-05-17 10:" + mm + ":" + ss + " ERROR [db] connection reset by peer (errno=104)"; },
        [&] { return QStringLiteral("王芳: 报销单已提交，审批人请查收邮件。"); },
        [&] { return "    let total = orders.reduce((sum, o) => sum + o.amount, 0);"; },
        [&] { return "Authorization: Bearer " + FakeSecrets::run(40, unsigned(i) + 7); },
        [&] { return "server_name api.acme.io www.acme.io;  listen 8443 ssl;"; },
        [&] {
            return QStringLiteral("身份证号：") + residentID(i)
                + QStringLiteral("  联系邮箱 li.na@acme-corp.cn");
        },
        [&] { return "    # TODO: move this into settings.yaml before release " + number(i); },
        [&] { return "Carol: the card ending 4242 was declined again, customer id " + number(700000 + i); },
        [&] { return "github: " + FakeSecrets::githubClassicToken(unsigned(i)); },
    };
    return templates[size_t(i) % templates.size()]();
}

QString screenText(int lines)
{
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << screenLine(i);
    return out.join(u'\n');
}

void findMatchesOnScreen(benchmark::State &state)
{
    const QString text = screenText(int(state.range(0)));
    const SensitiveRuleEngine &engine = SensitiveRuleEngine::shared();
    size_t matches = 0;
    for (auto _ : state) {
        const auto found = engine.findMatches(text, std::nullopt, true);
        matches = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * int64_t(sizeof(QChar)));
    state.counters["utf16_units"] = double(text.size());
    state.counters["matches"] = double(matches);
}

// One line of 10,000 or 40,000 characters, "a.a.a.…": the e-mail and host-name patterns backtrack over the
// rest of the run from every position, so without a bound on their work this line alone takes seconds.
void findMatchesOnDottedLine(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < int(state.range(0)); ++i)
        text += i % 2 ? u'.' : u'a';
    const SensitiveRuleEngine &engine = SensitiveRuleEngine::shared();
    size_t matches = 0;
    for (auto _ : state) {
        const auto found = engine.findMatches(text, std::nullopt, true);
        matches = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["utf16_units"] = double(text.size());
    state.counters["matches"] = double(matches);
}

} // namespace

BENCHMARK(findMatchesOnScreen)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(findMatchesOnDottedLine)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
