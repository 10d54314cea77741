// Cost of detection on recognised screen text, and of merging two recognition passes.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "detection/DetectionEngine.h"
#include "recognition/OCRService.h"

namespace {

// One screenful of what people screenshot: an editor with code and config, a terminal, a chat and a
// form. A few values in it are sensitive; most lines are ordinary.
const QStringList &screenTemplate()
{
    static const QStringList lines = {
        "import os",
        "from app.settings import load_config",
        "",
        "DATABASE_URL = \"postgres://app:Xk29-pLm@db01.corp:5432/orders\"",
        "REDIS_HOST=cache.internal",
        "STRIPE_KEY=sk_test_9Rb2Kx7QmV4pL8sZt3Wy6Nc1Hd",
        "def handler(event, context):",
        "    user = event.get(\"user\", {})",
        "    if not user:",
        "        return {\"status\": 401}",
        "    token = request.headers[\"Authorization\"]",
        "    log.info(\"request from %s\", user[\"email\"])",
        "    return process(user)",
        "$ curl -H \"Authorization: Bearer 8f3kZ0qLm2Vx7RtY9wBn4Hc\" https://api.example.com/v1/items",
        "HTTP/1.1 200 OK",
        "Content-Type: application/json; charset=utf-8",
        "2026-12-17 09:14:03 INFO  connected to 10.20.30.40:6379",
        "2026-12-17 09:14:04 WARN  retry build.acme-tools.io (timeout 30s)",
        "[main 4c1d2e9] Fix flaky test in payment module",
        " 3 files changed, 41 insertions(+), 12 deletions(-)",
        "张伟: 明天上午十点开会，记得带上合同",
        "李娜: 好的，我的手机号是 13800138000",
        "Alice Johnson: can you send me the invoice?",
        "Bob: sure, sending to alice.johnson@example.net now",
        "王芳: 身份证号 110101199003074517",
        "Carol: card ending 4242, full number 4242 4242 4242 4242",
        "Name: Maria Garcia",
        "Phone: +44 20 7946 0958",
        "IBAN: GB82 WEST 1234 5698 7654 32",
        "SSN: 123-45-6789",
        "Settings    Cancel    Open    Save",
        "Monday, December 14 - Team sync",
        "README.md  package.json  src/  tests/",
        "    \"version\": \"2.4.1\",",
        "    \"dependencies\": { \"react\": \"^18.2.0\" }",
        "AWS_ACCESS_KEY_ID=AKIAIOSFODNN7EXAMPL3",
        "export OPENAI_API_KEY=sk-proj-Qw3rTy7uIoP9aSdFgHjKl2ZxCvBnM",
        "# TODO: move secrets to the vault before release",
        "Build succeeded in 12.4s",
        "联系人：陈静 电话：13912345678 邮箱：chen.jing@example.org",
    };
    return lines;
}

std::vector<OCRTextLine> screenLines(int count)
{
    std::vector<OCRTextLine> lines;
    lines.reserve(size_t(count));
    const QStringList &source = screenTemplate();
    for (int i = 0; i < count; ++i) {
        const QString &text = source[i % source.size()];
        lines.push_back(
            OCRTextLine { text, QRectF(0, 20.0 * i, 9.0 * double(text.size()), 18), std::nullopt });
    }
    return lines;
}

void BM_Detect(benchmark::State &state)
{
    const auto lines = screenLines(int(state.range(0)));
    qsizetype bytes = 0;
    for (const auto &line : lines)
        bytes += line.text.toUtf8().size() + 1;
    for (auto _ : state) {
        auto items = DetectionEngine::detect(lines, std::nullopt, { "Falcon" }, {}, false);
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_Detect)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// One recognised line of 40,000 characters, "a.a.a.…", whose scan the work bound cuts short.
void BM_DetectDottedLine(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < int(state.range(0)); ++i)
        text += i % 2 ? u'.' : u'a';
    const std::vector<OCRTextLine> lines { OCRTextLine {
        text, QRectF(0, 0, 4.0 * double(text.size()), 18), std::nullopt } };
    for (auto _ : state) {
        auto items = DetectionEngine::detect(lines, std::nullopt, { "Falcon" }, {}, false);
        benchmark::DoNotOptimize(items);
    }
    state.counters["utf16_units"] = double(text.size());
}
BENCHMARK(BM_DetectDottedLine)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_MergePasses(benchmark::State &state)
{
    // Two passes over the same 300 lines, the second slightly offset as a second reading would be.
    const auto first = screenLines(int(state.range(0)));
    auto second = first;
    for (auto &line : second)
        line.pixelRect.translate(1.5, 1.0);
    for (auto _ : state) {
        auto merged = OCRService::mergePasses(first, second);
        benchmark::DoNotOptimize(merged);
    }
    state.counters["lines"] = double(first.size());
}
BENCHMARK(BM_MergePasses)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
