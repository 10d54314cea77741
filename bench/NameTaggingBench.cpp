#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>

#include "rules/SensitiveRuleEngine.h"

namespace {

// The annotated screenshot lines of the test fixture, markers removed: one call per line, as the
// detection engine makes them.
QStringList fixtureLines()
{
    QFile file(QStringLiteral(VEILMARK_SOURCE_DIR "/tests/fixtures/names/screenshot_lines.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (QString row : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (row.trimmed().isEmpty() || row.startsWith(u'#'))
            continue;
        row.remove(QStringLiteral("[[P:")).remove(QStringLiteral("[[O:")).remove(QStringLiteral("]]"));
        lines.append(row);
    }
    return lines;
}

void findNLPMatchesPerLine(benchmark::State &state)
{
    const QStringList lines = fixtureLines();
    SensitiveRuleEngine::findNLPMatches(lines.value(0), {}, std::nullopt); // lists loaded before timing
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SensitiveRuleEngine::findNLPMatches(lines[i], {}, std::nullopt));
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(findNLPMatchesPerLine);

} // namespace

BENCHMARK_MAIN();
