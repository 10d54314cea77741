// The real road on a screenshot of the corpus: recognition (Tesseract, ZXing), detection and rendering
// through processImage, as the application runs it.
#include <gtest/gtest.h>

#include <cmath>

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "AppTestSettings.h"
#include "FakePasteboard.h"
#include "FakeScheduler.h"
#include "state/AppViewModel.h"

namespace {

const QString kScreens = QStringLiteral(VEILMARK_TEST_FIXTURES "/screens/");

// Waits on the event loop until the model has published (or failed); gives up after a generous time so
// that a hang fails the test instead of the whole run.
bool waitUntilPublished(AppViewModel &model)
{
    QEventLoop loop;
    QObject::connect(&model, &AppViewModel::isProcessingChanged, &loop, [&] {
        if (!model.isProcessing())
            loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    guard.start(std::chrono::minutes(5));
    return loop.exec() == 0;
}

// The pixels a mask may touch: the finding's rectangle grown to whole pixels.
QRect pixelBounds(const QRectF &rect)
{
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    return QRect(
        QPoint(left, top), QPoint(int(std::ceil(rect.right())) - 1, int(std::ceil(rect.bottom())) - 1));
}

TEST(EndToEnd, TheMaskedImageDiffersFromTheOriginalExactlyInsideEnabledFindings)
{
    AppTestSettings settings({ { "veilmark.uiLanguage", "en" } });
    FakePasteboard pasteboard;
    FakeScheduler scheduler;
    AppViewModel model(AppViewModel::Services { nullptr, &pasteboard, &scheduler, nullptr });

    QFile file(kScreens + "form-customer.png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    model.processImage(SourceImage::fromData(file.readAll()), false, true);
    ASSERT_TRUE(model.isProcessing());
    ASSERT_TRUE(waitUntilPublished(model));
    ASSERT_TRUE(model.findingsMatchImage()) << qPrintable(model.statusMessage());

    std::vector<QRect> enabled;
    for (const DetectedSensitiveItem &item : model.detectedItems()) {
        if (item.isEnabled)
            enabled.push_back(pixelBounds(item.pixelRect));
    }
    ASSERT_GE(enabled.size(), 5u) << "too few findings to judge the road";

    const QImage original = model.originalCGImage().convertToFormat(QImage::Format_ARGB32);
    const QImage masked = model.redactedCGImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(masked.size(), original.size());
    std::vector<int> changedInside(enabled.size(), 0);
    int changedOutside = 0;
    for (int y = 0; y < original.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(original.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(masked.constScanLine(y));
        for (int x = 0; x < original.width(); ++x) {
            if (a[x] == b[x])
                continue;
            bool inside = false;
            for (std::size_t i = 0; i < enabled.size(); ++i) {
                if (enabled[i].contains(x, y)) {
                    ++changedInside[i];
                    inside = true;
                }
            }
            changedOutside += inside ? 0 : 1;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    for (std::size_t i = 0; i < enabled.size(); ++i)
        EXPECT_GT(changedInside[i], enabled[i].width() * enabled[i].height() / 2) << "finding " << i;

    // The planted e-mail address is among the masked findings.
    QFile truthFile(kScreens + "form-customer.truth.json");
    ASSERT_TRUE(truthFile.open(QIODevice::ReadOnly));
    const QJsonArray planted
        = QJsonDocument::fromJson(truthFile.readAll()).object().value("planted").toArray();
    bool emailMasked = false;
    for (const QJsonValue &value : planted) {
        const QJsonObject entry = value.toObject();
        if (entry.value("kind").toString() != "email")
            continue;
        const QJsonArray box = entry.value("boxes").toArray().first().toArray();
        const QRectF truth(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
        for (const DetectedSensitiveItem &item : model.detectedItems())
            emailMasked |= item.isEnabled && item.pixelRect.contains(truth);
    }
    EXPECT_TRUE(emailMasked);
}

} // namespace
