// How many planted values of the rendered screenshot corpus the whole road reads exactly and masks
// completely, scene by scene. The floors are the figures reached so far: recognition may improve, it
// must not silently fall.
#include <gtest/gtest.h>

#include <map>

#include <QImage>

#include "CorpusMeasure.h"
#include "detection/DetectionEngine.h"
#include "recognition/OCRService.h"

namespace {

struct Floor
{
    int read;
    int masked;
};

const std::map<QString, Floor> &floors()
{
    static const std::map<QString, Floor> table = {
        // scene                      read  masked
        { "chat-en-2x", { 12, 11 } },
        { "chat-ja-ko", { 6, 4 } },
        { "chat-zh", { 14, 10 } },
        { "desktop-admin-4k", { 65, 61 } },
        { "desktop-ide-1080p", { 20, 23 } },
        { "editor-dark-env", { 10, 17 } },
        { "editor-light-config-2x", { 9, 12 } },
        { "editor-solarized-script", { 6, 9 } },
        { "editor-split-wrapped", { 10, 8 } },
        { "form-customer", { 9, 6 } },
        { "form-zh-2x", { 8, 6 } },
        { "notes-qr", { 6, 6 } },
        { "terminal-logs-2x", { 30, 28 } },
        { "terminal-private-key", { 1, 2 } },
        { "terminal-shell", { 20, 19 } },
        { "vim-wrapped-2x", { 6, 6 } },
    };
    return table;
}

// One test over all scenes, in one process: the recognition engines load once.
TEST(RecognitionCorpus, ReadsAndMasksAtLeastTheFloorInEveryScene)
{
    const auto corpus = CorpusMeasure::loadCorpus();
    ASSERT_EQ(corpus.size(), floors().size());
    int planted = 0;
    int read = 0;
    int masked = 0;
    for (const CorpusMeasure::Scene &scene : corpus) {
        SCOPED_TRACE(scene.name.toStdString());
        const auto floor = floors().find(scene.name);
        ASSERT_NE(floor, floors().end()) << "no floor for " << qPrintable(scene.name);

        const QImage image(scene.imagePath);
        ASSERT_FALSE(image.isNull());
        const auto recognised = OCRService::shared().recognizeScene(image).result();
        ASSERT_TRUE(recognised.hasValue()) << qPrintable(recognised.error().message);
        const auto findings = DetectionEngine::detect(
            recognised.value().lines, std::nullopt, {}, recognised.value().barcodes, false);
        const auto figures = CorpusMeasure::measure(scene, recognised.value(), findings);

        std::cout << "[ corpus   ] " << qPrintable(scene.name) << ": read exactly " << figures.read << "/"
                  << figures.planted << ", fully masked " << figures.masked << "/" << figures.planted
                  << std::endl;
        EXPECT_GE(figures.read, floor->second.read);
        EXPECT_GE(figures.masked, floor->second.masked);
        planted += figures.planted;
        read += figures.read;
        masked += figures.masked;
    }
    std::cout << "[ corpus   ] all scenes: read exactly " << read << "/" << planted << ", fully masked "
              << masked << "/" << planted << std::endl;
}

} // namespace
