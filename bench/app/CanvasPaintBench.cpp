// Painting the image canvas with a 3840 x 2160 screenshot in a 1200 x 800 pane: one whole repaint of
// the visible part (background, shadow, image, highlight box) at fit and at 100 %, a repaint while
// scrolling at 100 %, and the first paint at fit after a new picture arrives (which makes its reduced
// copies). The picture itself is only ever drawn where it shows.
//
//   build/bench/CanvasPaintBench --benchmark_min_time=1
//
// Time is wall-clock; CPU is that of the whole process (the raster engine spreads large image draws
// over threads).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "state/AppViewModel.h"
#include "state/SettingsStore.h"
#include "views/canvas/CanvasImage.h"
#include "views/canvas/ZoomableCanvas.h"

namespace {

const QImage &screenshot()
{
    static const QImage image(
        QStringLiteral(VEILMARK_SOURCE_DIR "/tests/fixtures/screens/desktop-admin-4k.png"));
    return image;
}

// A view model showing the screenshot with one highlighted finding, and a canvas on it; settings stay
// in memory.
struct Scene
{
    Scene()
    {
        SettingsStore::setStandard(&settings);
        model = std::make_unique<AppViewModel>();
        model->setOriginalCGImage(screenshot());
        model->setRedactedCGImage(screenshot());
        model->addManualMask(QRectF(1800, 1000, 300, 40));
        model->setHighlightedItemID(model->detectedItems().back().id);
        canvas = std::make_unique<ZoomableCanvas>(*model);
        canvas->setImage(screenshot());
        canvas->resize(1200, 800);
        canvas->show();
        QApplication::processEvents();
        target = QImage(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Scene()
    {
        canvas.reset();
        model.reset();
        SettingsStore::setStandard(nullptr);
    }

    void paint() { canvas->viewport()->render(&target); }

    InMemorySettingsStore settings;
    std::unique_ptr<AppViewModel> model;
    std::unique_ptr<ZoomableCanvas> canvas;
    QImage target;
};

void BM_CanvasPaintFit(benchmark::State &state)
{
    Scene scene;
    scene.canvas->fitToPane();
    scene.paint();
    for (auto _ : state)
        scene.paint();
    state.counters["scale%"] = CanvasGeometry::percentLabel(scene.canvas->currentLayout().scale);
}

void BM_CanvasPaintActualSize(benchmark::State &state)
{
    Scene scene;
    scene.canvas->applyAbsoluteZoom(1.0);
    scene.canvas->horizontalScrollBar()->setValue(1400);
    scene.canvas->verticalScrollBar()->setValue(700);
    scene.paint();
    for (auto _ : state)
        scene.paint();
}

void BM_CanvasScrollActualSize(benchmark::State &state)
{
    Scene scene;
    scene.canvas->applyAbsoluteZoom(1.0);
    QScrollBar *bar = scene.canvas->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step += 40) % bar->maximum());
        scene.paint();
    }
}

void BM_CanvasPaint200(benchmark::State &state)
{
    Scene scene;
    scene.canvas->applyAbsoluteZoom(2.0);
    scene.canvas->horizontalScrollBar()->setValue(3000);
    scene.canvas->verticalScrollBar()->setValue(1800);
    scene.paint();
    for (auto _ : state)
        scene.paint();
}

// A new picture of the same size: its reduced copies are made on its first paint at fit.
void BM_CanvasFirstPaintFit(benchmark::State &state)
{
    Scene scene;
    scene.canvas->fitToPane();
    QImage copies[2] = { screenshot().copy(), screenshot().copy() };
    int which = 0;
    for (auto _ : state) {
        scene.canvas->setImage(copies[which ^= 1]);
        scene.paint();
    }
}

// The image layer alone, without the widget around it.
void BM_ImageLayerFit(benchmark::State &state)
{
    QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
    CanvasImage image;
    image.setImage(screenshot());
    const QRectF frame(24, 24, 1152, 648);
    for (auto _ : state) {
        QPainter painter(&target);
        image.paint(painter, frame, QRectF(0, 0, 1200, 800));
    }
}

BENCHMARK(BM_CanvasPaintFit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CanvasPaintActualSize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CanvasScrollActualSize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CanvasPaint200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CanvasFirstPaintFit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ImageLayerFit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
