// How many planted values of the rendered screenshot corpus the whole road reads exactly and masks
// completely, scene by scene, and how many of the values the rules confirm are masked completely (names
// are only suspected and never masked without the user, so they are left out of that row). The floors
// are the figures reached so far: recognition may improve, it must not silently fall.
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
    int confirmedMasked;
};

const std::map<QString, Floor> &floors()
{
    static const std::map<QString, Floor> table = {
        // scene                      read  masked  confirmed masked
        { "chat-en-2x", { 14, 11, 11 } },
        { "chat-ja-ko", { 9, 4, 4 } },
        { "chat-zh", { 14, 10, 10 } },
        { "desktop-admin-4k", { 66, 61, 54 } },
        { "desktop-ide-1080p", { 25, 23, 23 } },
        { "editor-dark-env", { 19, 18, 18 } },
        { "editor-light-config-2x", { 13, 12, 12 } },
        { "editor-solarized-script", { 10, 9, 9 } },
        { "editor-split-wrapped", { 14, 8, 8 } },
        { "form-customer", { 9, 6, 6 } },
        { "form-zh-2x", { 8, 6, 6 } },
        { "notes-qr", { 7, 6, 6 } },
        { "terminal-logs-2x", { 31, 28, 28 } },
        { "terminal-private-key", { 1, 2, 2 } },
        { "terminal-shell", { 22, 19, 19 } },
        { "vim-wrapped-2x", { 8, 6, 6 } },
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
    int confirmed = 0;
    int confirmedMasked = 0;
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
        std::cout << "[ corpus   ] " << qPrintable(scene.name) << ": confirmed values fully masked "
                  << figures.confirmedMasked << "/" << figures.confirmed << std::endl;
        EXPECT_GE(figures.read, floor->second.read);
        EXPECT_GE(figures.masked, floor->second.masked);
        EXPECT_GE(figures.confirmedMasked, floor->second.confirmedMasked);
        planted += figures.planted;
        read += figures.read;
        masked += figures.masked;
        confirmed += figures.confirmed;
        confirmedMasked += figures.confirmedMasked;
    }
    std::cout << "[ corpus   ] all scenes: read exactly " << read << "/" << planted << ", fully masked "
              << masked << "/" << planted << std::endl;
    std::cout << "[ corpus   ] all scenes: confirmed values fully masked " << confirmedMasked << "/"
              << confirmed << std::endl;
}

} // namespace
