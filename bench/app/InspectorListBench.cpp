// The findings list with 500 findings: what a new list, a toggle and a scroll step cost, painting
// included. Run on the offscreen platform: QT_QPA_PLATFORM=offscreen bench/InspectorListBench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "views/inspector/FindingsListModel.h"
#include "views/inspector/FindingsListView.h"

namespace {

std::vector<DetectedSensitiveItem> findings(int count)
{
    std::vector<DetectedSensitiveItem> items;
    for (int i = 0; i < count; ++i) {
        DetectedSensitiveItem item;
        item.id = QUuid::createUuid();
        item.ruleId = i % 3 == 0 ? QStringLiteral("private_key") : QStringLiteral("email");
        item.ruleName = item.ruleId;
        item.text = i % 3 == 0
            ? QStringLiteral("-----BEGIN PRIVATE KEY----- MIIEvQIBADANBgkqhkiG9w0BAQEFAASC %1").arg(i)
            : QStringLiteral("person%1@example.com").arg(i);
        item.confidence = i % 7 == 3 ? DetectionConfidence::suspected : DetectionConfidence::confirmed;
        items.push_back(item);
    }
    return items;
}

struct ShownList
{
    ShownList()
    {
        view.resize(300, 640);
        view.show();
        QCoreApplication::processEvents();
    }
    void paint()
    {
        QPainter painter(&canvas);
        view.viewport()->render(&painter);
    }
    FindingsListView view;
    QImage canvas { 300, 640, QImage::Format_ARGB32_Premultiplied };
};

// A new image's findings: the rows replaced, all 500 heights measured, the visible rows painted.
void BM_NewListOf500(benchmark::State &state)
{
    ShownList list;
    const auto a = findings(500);
    const auto b = findings(500);
    bool flip = false;
    for (auto _ : state) {
        list.view.findingsModel()->setItems(flip ? a : b);
        list.view.rowRect(0);
        list.paint();
        flip = !flip;
    }
}
BENCHMARK(BM_NewListOf500)->Unit(benchmark::kMillisecond);

// One finding switched on or off in a list of 500: the row updated and the visible rows painted.
void BM_ToggleInListOf500(benchmark::State &state)
{
    ShownList list;
    auto items = findings(500);
    list.view.findingsModel()->setItems(items);
    list.view.rowRect(0);
    for (auto _ : state) {
        items[250].isEnabled = !items[250].isEnabled;
        list.view.findingsModel()->setItems(items);
        list.paint();
    }
}
BENCHMARK(BM_ToggleInListOf500)->Unit(benchmark::kMicrosecond);

// One scroll step (a wheel notch) through a list of 500, painted.
void BM_ScrollStepInListOf500(benchmark::State &state)
{
    ShownList list;
    list.view.findingsModel()->setItems(findings(500));
    list.view.rowRect(0);
    QScrollBar *bar = list.view.verticalScrollBar();
    int step = 60;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        list.paint();
    }
}
BENCHMARK(BM_ScrollStepInListOf500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
