#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "views/canvas/CanvasImage.h"

namespace {

const QImage &screenshot()
{
    static const QImage image(
        QStringLiteral(VEILMARK_SOURCE_DIR "/tests/fixtures/screens/desktop-admin-4k.png"));
    return image;
}

void paintAt(benchmark::State &state, qreal scale)
{
    QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
    CanvasImage image;
    image.setImage(screenshot());
    const QRectF frame(-400, -300, screenshot().width() * scale, screenshot().height() * scale);
    for (auto _ : state) {
        QPainter painter(&target);
        image.paint(painter, frame, QRectF(0, 0, 1200, 800));
    }
}

void BM_Image100(benchmark::State &state)
{
    paintAt(state, 1.0);
}
void BM_ImageFit(benchmark::State &state)
{
    paintAt(state, 0.29);
}
void BM_Image200(benchmark::State &state)
{
    paintAt(state, 2.0);
}
BENCHMARK(BM_Image100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Image200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
