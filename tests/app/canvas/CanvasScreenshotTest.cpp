// Pictures of the image column for checking by eye: the empty state (idle and under a drag), a masked
// corpus screenshot fitted and at 200 % with a highlighted finding, and the progress box, in light and
// dark, English and Chinese. Written only when VEILMARK_SCREENSHOT_DIR names a folder; run under
// xvfb-run with QT_QPA_PLATFORM=xcb to see them as a real window draws them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>

#include "AppCorpusScene.h"
#include "AppScreenshotLooks.h"
#include "AppViewModelHarness.h"
#include "state/LocalizationStore.h"
#include "views/canvas/CanvasHost.h"
#include "views/canvas/ZoomableCanvas.h"

namespace {

class CanvasScreenshots : public ScreenshotLooks
{
protected:
    CanvasScreenshots()
        : ScreenshotLooks(QStringLiteral("canvas"))
    { }
};

TEST_P(CanvasScreenshots, EmptyStateMaskedScreenshotAndProgress)
{
    AppViewModelHarness &harness = *m_harness;
    CanvasHost host(*harness.model);
    host.resize(900, 640);
    host.show();
    save(host, QStringLiteral("empty"));

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(AppCorpusScene::imagePath(QStringLiteral("chat-zh"))) });
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &enter);
    save(host, QStringLiteral("empty-drag"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&host, &leave);

    const QString name = QStringLiteral("editor-dark-env");
    harness.model->processImage(SourceImage(QImage(AppCorpusScene::imagePath(name))), false, true);
    save(host, QStringLiteral("progress"));
    harness.recognizer.finishLatest(AppCorpusScene::truthScene(name));
    ASSERT_FALSE(harness.model->detectedItems().empty());
    save(host, QStringLiteral("masked-fit"));

    host.canvas()->applyAbsoluteZoom(2.0);
    // A short finding, so that its whole box shows.
    const auto &items = harness.model->detectedItems();
    const auto shortest = std::min_element(
        items.begin(), items.end(), [](const DetectedSensitiveItem &a, const DetectedSensitiveItem &b) {
            return a.pixelRect.width() < b.pixelRect.width();
        });
    harness.model->setHighlightedItemID(shortest->id);
    if (QVariantAnimation *scroll = host.canvas()->scrollAnimation())
        scroll->setCurrentTime(scroll->duration());
    save(host, QStringLiteral("masked-200"));
}

INSTANTIATE_TEST_SUITE_P(Looks, CanvasScreenshots, screenshotLooks(), screenshotLookName);

} // namespace
