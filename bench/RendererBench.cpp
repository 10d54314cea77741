// Masked rendering of a 4K screenshot with 40 masks per style, measured against one deep copy of the
// same image in the same run: the counter "copies" is the render time divided by the copy time.
//
//   build/bench/RendererBench --benchmark_min_time=2

#include <algorithm>
#include <chrono>
#include <random>

#include <benchmark/benchmark.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include "render/ImageRedactionRenderer.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kMasks = 40;

using Clock = std::chrono::steady_clock;

// Light window chrome, a sidebar, a dark code panel and many lines of text in two fonts.
const QImage &screenshot()
{
    static const QImage image = [] {
        QImage canvas(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
        canvas.fill(QColor(246, 247, 249));
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(0, 0, kWidth, 72, QColor(228, 230, 235));
        painter.fillRect(0, 72, 620, kHeight - 72, QColor(236, 238, 242));
        painter.fillRect(2300, 200, 1400, 1700, QColor(30, 32, 38));

        QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        std::mt19937 random(7);
        const QString words[]
            = { "token", "sk-live-51HqLx2eZvKYlo2C", "alice@example.com", "192.168.10.24:8080", "password",
                  "4111 1111 1111 1111", "export", "AKIAIOSFODNN7EXAMPLE", "+86 138 0013 8000", "const" };
        for (int y = 110; y < kHeight - 20; y += 34) {
            for (int column = 0; column < 3; ++column) {
                const int x = column == 0 ? 40 : column == 1 ? 680 : 2340;
                const bool code = column == 2 && y > 220 && y < 1880;
                QFont font = code ? mono : sans;
                font.setPixelSize(code ? 22 : 20);
                painter.setFont(font);
                painter.setPen(code ? QColor(200, 220, 255) : QColor(30, 30, 35));
                QString line;
                for (int w = 0; w < (column == 0 ? 3 : 8); ++w)
                    line += words[random() % 10] + ' ';
                painter.drawText(x, y, line);
            }
        }
        return canvas;
    }();
    return image;
}

// Masks the size of text lines and of a few larger fields, spread over the image.
const std::vector<DetectedSensitiveItem> &masks()
{
    static const std::vector<DetectedSensitiveItem> items = [] {
        std::vector<DetectedSensitiveItem> list;
        std::mt19937 random(11);
        const int heights[] = { 18, 22, 26, 30, 36, 48 };
        for (int i = 0; i < kMasks; ++i) {
            const double height = heights[random() % 6];
            const double width = 160 + random() % 480;
            const double x = random() % int(kWidth - width);
            const double y = 90 + random() % int(kHeight - 100 - height);
            list.push_back(DetectedSensitiveItem { QUuid::createUuid(), "email", "email",
                RedactCategory::generalPII, "alice@example.com", "ali**@example.com",
                QRectF(x, y, width, height), true, 50, QUuid::createUuid(), DetectionConfidence::confirmed });
        }
        return list;
    }();
    return items;
}

double measuredCopySeconds = 0;

double copySeconds()
{
    if (measuredCopySeconds > 0)
        return measuredCopySeconds;
    std::vector<double> samples;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        QImage copy = screenshot().copy();
        benchmark::DoNotOptimize(copy.constBits());
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void BM_DeepCopy(benchmark::State &state)
{
    const QImage &image = screenshot();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QImage copy = image.copy();
        benchmark::DoNotOptimize(copy.constBits());
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    measuredCopySeconds = total / double(state.iterations());
    state.counters["copies"] = 1.0;
}

void BM_Render(benchmark::State &state, MaskStyle style)
{
    const QImage &image = screenshot();
    const auto &items = masks();
    const double copy = copySeconds();
    const auto &renderer = ImageRedactionRenderer::shared();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<QImage> result
            = renderer.renderRedactedImage(image, items, style, RedactionStrength::standard);
        benchmark::DoNotOptimize(result->constBits());
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["copies"] = total / double(state.iterations()) / copy;
}

BENCHMARK(BM_DeepCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, solid, MaskStyle::solid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, blur, MaskStyle::blur)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, pixelate, MaskStyle::pixelate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, synthetic, MaskStyle::synthetic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    screenshot();
    masks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
