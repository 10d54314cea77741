// The onboarding stage is drawn about sixty times a second while the card is shown: one frame must
// stay well inside the 16 ms between frames, on the slow machines too. Run on the offscreen platform:
// QT_QPA_PLATFORM=offscreen bench/OnboardingStageBench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "kit/Theme.h"
#include "views/onboarding/OnboardingFrame.h"
#include "views/onboarding/OnboardingStagePainter.h"

namespace {

// One loop of a page drawn frame by frame into an image the size of the stage.
void stageFrame(benchmark::State &state)
{
    const int page = int(state.range(0));
    QImage image(640, 348, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    for (auto _ : state) {
        const double t = (frame++ % 360) / 360.0;
        image.fill(Qt::gray);
        QPainter painter(&image);
        OnboardingStagePainter::paint(painter, image.rect(), OnboardingFrame::at(page, t),
            Theme::Fixed::onboardingAccent(), Theme::Appearance::light);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(stageFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
