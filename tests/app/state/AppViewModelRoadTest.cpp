// The road from an image to the masked image, with recognition finished or failed by the test, and
// re-detection on the cached recognition result.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "AppViewModelHarness.h"
#include "state/L10n.h"

namespace {

using H = AppViewModelHarness;

const OCRTextLine kEmail = H::line("contact: alice.smith@example.com", QRectF(20, 20, 300, 20));
const OCRTextLine kToken
    = H::line("GITHUB_TOKEN=ghp_R7cYd2PwQ9sHv4TxLm3Nb8ZeJd6FgA5uRtEh", QRectF(20, 60, 500, 20));
const OCRTextLine kAddress = H::line("server 203.0.113.59:8080", QRectF(20, 100, 260, 20));
const OCRTextLine kPlain = H::line("Deploy notes for Tuesday", QRectF(20, 140, 260, 20));

const VisionScene kScene { { kEmail, kToken, kAddress, kPlain }, {} };

QStringList ruleIds(const AppViewModel &model)
{
    QStringList ids;
    for (const DetectedSensitiveItem &item : model.detectedItems())
        ids.append(item.ruleId);
    return ids;
}

TEST(Road, PublishesTheImageAtOnceAndTheFindingsWhenRecognitionEnds)
{
    H h;
    QSignalSpy items(h.model.get(), &AppViewModel::detectedItemsChanged);
    const QImage image = H::screen();
    h.model->processImage(SourceImage(image), false, true);
    EXPECT_EQ(h.model->originalCGImage(), image);
    EXPECT_TRUE(h.model->isProcessing());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.scanning"));
    EXPECT_EQ(items.count(), 0);
    ASSERT_EQ(h.recognizer.requestCount(), 1u);
    EXPECT_EQ(h.recognizer.image(0), image);

    h.recognizer.finish(0, kScene);
    EXPECT_FALSE(h.model->isProcessing());
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "github_token", "email", "ipv4_with_port" }));
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.done").arg(3));
    ASSERT_FALSE(h.model->redactedCGImage().isNull());
    EXPECT_NE(h.model->redactedCGImage().convertToFormat(QImage::Format_RGB32), image);
    EXPECT_TRUE(h.model->findingsMatchImage());
}

TEST(Road, AnImageWithoutTextPublishesNoFindingsAndTheUnmaskedImage)
{
    H h;
    h.load({ {}, {} });
    EXPECT_TRUE(h.model->detectedItems().empty());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.done").arg(0));
    EXPECT_EQ(h.model->redactedCGImage(), h.model->originalCGImage());

    // With both caches empty a category switch recognises the same image again, keeping the user's masks.
    h.model->addManualMask(QRectF(10, 10, 50, 20));
    h.model->setEnableNetwork(false);
    ASSERT_EQ(h.recognizer.requestCount(), 2u);
    EXPECT_EQ(h.recognizer.image(1), h.model->originalCGImage());
    h.recognizer.finish(1, kScene);
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "github_token", "email", "manual" }));
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.done").arg(2));
}

TEST(Road, ABadImageChangesNothingAndStartsNoRecognition)
{
    H h;
    h.load(kScene);
    const auto before = h.model->detectedItems();
    const QUrl source = QUrl::fromLocalFile("/tmp/shown.png");
    h.model->setSourceFileURL(source);
    bool completed = false;
    h.model->processImage(
        SourceImage(), false, true, [&] { completed = true; }, QUrl());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.badImage"));
    EXPECT_EQ(h.recognizer.requestCount(), 1u);
    EXPECT_EQ(h.model->detectedItems(), before);
    EXPECT_FALSE(h.model->isProcessing());
    EXPECT_FALSE(completed);
    // The source file stays the shown image's.
    EXPECT_EQ(h.model->sourceFileURL(), source);
}

TEST(Road, TheSourceFileChangesOnlyOnceTheImageHasConverted)
{
    H h;
    const QUrl file = QUrl::fromLocalFile("/tmp/new.png");
    h.model->processImage(SourceImage(H::screen()), false, true, {}, file);
    EXPECT_EQ(h.model->sourceFileURL(), file);
    h.model->processImage(SourceImage(H::screen()), false, true, {}, QUrl());
    EXPECT_TRUE(h.model->sourceFileURL().isEmpty());
}

TEST(Road, AFailedRecognitionOfTheSameImageKeepsItsFindings)
{
    H h;
    h.load({ {}, {} });
    h.model->addManualMask(QRectF(10, 10, 50, 20));
    const auto before = h.model->detectedItems();
    const QImage masked = h.model->redactedCGImage();
    h.model->setEnableNetwork(false); // nothing cached: recognition runs again
    h.recognizer.fail(1, "engine gone");
    EXPECT_FALSE(h.model->isProcessing());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.error").arg("engine gone"));
    EXPECT_EQ(h.model->detectedItems(), before);
    EXPECT_EQ(h.model->redactedCGImage(), masked);
}

TEST(Road, AFailedRecognitionOfANewImageLeavesNoEarlierResultPassingForIt)
{
    H h;
    h.load(kScene);
    h.model->toggleItem(h.model->detectedItems().front().id);
    ASSERT_TRUE(h.model->canUndo());
    bool completed = false;
    h.model->processImage(SourceImage(H::screen(640, 200)), false, true, [&] { completed = true; });
    h.recognizer.fail(1, "out of memory");
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.error").arg("out of memory"));
    EXPECT_EQ(h.model->originalCGImage().width(), 640);
    EXPECT_TRUE(h.model->detectedItems().empty());
    EXPECT_TRUE(h.model->redactedCGImage().isNull());
    EXPECT_FALSE(h.model->canUndo());
    EXPECT_FALSE(completed);
    // A later switch tries the recognition of the image shown again.
    h.model->setEnableNetwork(true);
    EXPECT_EQ(h.recognizer.requestCount(), 3u);
}

// However a recognition ends without a result (an error value is tested above), the run ends: the busy state goes and the status says why.
struct UnfinishedCase
{
    const char *name;
    std::function<void(FakeSceneRecognizer &, std::size_t)> end;
    QString description;
};

void PrintTo(const UnfinishedCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnfinishedRecognition : public testing::TestWithParam<UnfinishedCase>
{
};

TEST_P(UnfinishedRecognition, EndsTheBusyStateWithTheErrorStatus)
{
    H h;
    h.load(kScene);
    bool completed = false;
    h.model->processImage(SourceImage(H::screen(640, 200)), false, true, [&] { completed = true; });
    ASSERT_TRUE(h.model->isProcessing());
    GetParam().end(h.recognizer, 1);
    EXPECT_FALSE(h.model->isProcessing());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.error").arg(GetParam().description));
    EXPECT_FALSE(completed);
    EXPECT_EQ(h.model->originalCGImage().width(), 640);
    // The earlier image's findings never pass for the new image's.
    EXPECT_TRUE(h.model->detectedItems().empty());
    EXPECT_TRUE(h.model->redactedCGImage().isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnfinishedRecognition,
    testing::Values(
        UnfinishedCase { "Exception",
            [](FakeSceneRecognizer &r, std::size_t request) {
                r.throwIn(request, std::make_exception_ptr(std::runtime_error("tessdata unreadable")));
            },
            "tessdata unreadable" },
        UnfinishedCase { "UnknownException",
            [](FakeSceneRecognizer &r, std::size_t request) { r.throwIn(request, std::make_exception_ptr(42)); },
            "The recognition stopped with an unexpected error." },
        UnfinishedCase { "Cancellation", [](FakeSceneRecognizer &r, std::size_t request) { r.cancel(request); },
            "The recognition was cancelled." }),
    [](const testing::TestParamInfo<UnfinishedCase> &info) { return std::string(info.param.name); });

TEST(Road, UntilANewImageIsRecognisedTheEarlierFindingsStayButAreNotActedOn)
{
    H h;
    h.load(kScene);
    const auto before = h.model->detectedItems();
    const QImage masked = h.model->redactedCGImage();
    h.model->processImage(SourceImage(H::screen(640, 200)), false, true);
    EXPECT_EQ(h.model->detectedItems(), before);
    EXPECT_EQ(h.model->redactedCGImage(), masked);
    EXPECT_FALSE(h.model->findingsMatchImage());

    // A click on the new image does not switch the old image's findings.
    const QPointF insideEmail = before[1].pixelRect.center();
    h.model->handleCanvasClick(insideEmail);
    EXPECT_EQ(h.model->detectedItems(), before);
    // Nothing of the old image is copied as the new image's result.
    h.model->copyRedactedToPasteboard();
    EXPECT_EQ(h.pasteboard.writeCount, 0);
}

TEST(Road, ALateResultOfAnEarlierImageIsDropped)
{
    H h;
    int firstCompleted = 0;
    h.model->processImage(SourceImage(H::screen()), false, true, [&] { ++firstCompleted; });
    const QImage second = H::screen(640, 200);
    h.model->processImage(SourceImage(second), false, true);
    h.recognizer.finish(1, { { kEmail }, {} });
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "email" }));
    EXPECT_FALSE(h.model->isProcessing());

    h.recognizer.finish(0, kScene);
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "email" }));
    EXPECT_EQ(h.model->originalCGImage(), second);
    EXPECT_EQ(h.model->redactedCGImage().width(), 640);
    EXPECT_EQ(firstCompleted, 0);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.done").arg(1));
}

TEST(Road, ARunReplacedByALaterOneIsCancelledSoItReadsNoFurther)
{
    H h;
    h.model->processImage(SourceImage(H::screen()), false, true);
    EXPECT_FALSE(h.recognizer.cancelledByCaller(0));
    h.model->processImage(SourceImage(H::screen(640, 200)), false, true);
    EXPECT_TRUE(h.recognizer.cancelledByCaller(0));
    EXPECT_FALSE(h.recognizer.cancelledByCaller(1));
    h.recognizer.finish(1, { { kEmail }, {} });
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "email" }));
}

TEST(Road, AnEarlierImageEndingFirstLeavesTheNewerOneBusy)
{
    H h;
    h.model->processImage(SourceImage(H::screen()), false, true);
    h.model->processImage(SourceImage(H::screen(640, 200)), false, true);
    h.recognizer.fail(0, "late failure");
    EXPECT_TRUE(h.model->isProcessing());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.scanning"));
    h.recognizer.finish(1, { { kEmail }, {} });
    EXPECT_FALSE(h.model->isProcessing());
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "email" }));
}

TEST(Road, RedetectionWhileANewImageIsRecognisedLeavesTheEarlierCachesAlone)
{
    H h;
    h.load(kScene);
    h.model->processImage(SourceImage(H::screen(640, 200)), false, true);
    h.model->setEnableNetwork(false);
    // No detection on the earlier image's lines, and no second recognition.
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.scanning"));
    EXPECT_EQ(h.recognizer.requestCount(), 2u);
    // The new image's findings follow the switch as it is when its recognition ends.
    h.recognizer.finish(1, kScene);
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "github_token", "email" }));
}

TEST(Road, MasksAreKeptOnlyByRunsThatPreserveThemAndOnlyThosePresentAtTheStart)
{
    H h;
    h.load({ {}, {} });
    h.model->addManualMask(QRectF(10, 10, 50, 20));
    h.model->setEnableDevSecrets(false); // recognition again, preserving masks
    h.model->addManualMask(QRectF(100, 10, 50, 20)); // drawn while it runs
    h.recognizer.finish(1, { { kEmail }, {} });
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "email", "manual" }));
    EXPECT_EQ(h.model->detectedItems()[1].pixelRect, QRectF(10, 10, 50, 20));

    // A new image drops them.
    h.load({ { kEmail }, {} });
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "email" }));
}

TEST(Road, ANewImageClearsTheHighlightAndTheUndoHistory)
{
    H h;
    h.load(kScene);
    h.model->handleCanvasClick(h.model->detectedItems()[1].pixelRect.center());
    ASSERT_TRUE(h.model->highlightedItemID().has_value());
    ASSERT_TRUE(h.model->canUndo());
    h.load(kScene);
    EXPECT_FALSE(h.model->highlightedItemID().has_value());
    EXPECT_FALSE(h.model->canUndo());
    EXPECT_EQ(h.undoStack.count(), 0);
}

TEST(Road, WithEveryCategorySwitchedOffOnlyWatchlistTermsRemain)
{
    H h({ { "veilmark.uiLanguage", "en" }, { "veilmark.watchlist", QStringList { "Tuesday" } } });
    h.load(kScene);
    h.model->setEnableDevSecrets(false);
    h.model->setEnableChinesePII(false);
    h.model->setEnableGeneralPII(false);
    h.model->setEnableNetwork(false);
    EXPECT_EQ(ruleIds(*h.model), QStringList({ "watchlist" }));
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.filtered").arg(1));
}

TEST(Redetection, CarriesOnOffChoicesOverAndKeepsTheUsersMasksUncounted)
{
    H h;
    h.load(kScene);
    const QUuid email = h.model->detectedItems()[1].id;
    h.model->toggleItem(email);
    h.model->addManualMask(QRectF(300, 200, 40, 20));
    h.model->addManualMask(QRectF(400, 200, 40, 20));
    h.model->handleCanvasClick(h.model->detectedItems()[0].pixelRect.center());
    ASSERT_TRUE(h.model->highlightedItemID().has_value());

    h.model->setSyntheticKeepOriginalEdges(true);
    EXPECT_EQ(
        ruleIds(*h.model), QStringList({ "github_token", "email", "ipv4_with_port", "manual", "manual" }));
    // The same rule finding the same text in the same place keeps the user's choice.
    EXPECT_FALSE(h.model->detectedItems()[1].isEnabled);
    EXPECT_FALSE(h.model->detectedItems()[0].isEnabled);
    EXPECT_TRUE(h.model->detectedItems()[2].isEnabled);
    EXPECT_FALSE(h.model->highlightedItemID().has_value());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.filtered").arg(3));
    EXPECT_FALSE(h.model->canUndo());
    EXPECT_EQ(h.recognizer.requestCount(), 1u);
}

TEST(Redetection, WithoutAnImageOnlyClearsTheHistory)
{
    H h;
    const QString idle = h.model->statusMessage();
    h.model->setEnableNetwork(false);
    EXPECT_EQ(h.model->statusMessage(), idle);
    EXPECT_EQ(h.recognizer.requestCount(), 0u);
}

TEST(Semantic, TheSwitchStartsNoWorkAndTheStatusSaysSo)
{
    H h;
    h.load(kScene);
    h.model->setSemanticStatusMessage("something else");
    h.model->setEnableSemanticSuggestions(false);
    EXPECT_EQ(h.model->semanticStatusMessage(), "something else");
    h.model->setEnableSemanticSuggestions(true);
    EXPECT_EQ(h.model->semanticStatusMessage(), L10n::tr("semantic.unsupported"));
    EXPECT_FALSE(h.model->isSemanticRunning());
    EXPECT_EQ(h.recognizer.requestCount(), 1u);
}

struct FramesCase
{
    const char *name;
    std::vector<QSize> frames;
    int chosen; // index, -1 for none
};

void PrintTo(const FramesCase &c, std::ostream *os)
{
    *os << c.name;
}

class LargestBitmap : public testing::TestWithParam<FramesCase>
{
};

TEST_P(LargestBitmap, TakesTheFrameWithMostPixelsTheFirstOfEqualOnes)
{
    const FramesCase &c = GetParam();
    std::vector<QImage> frames;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        QImage frame(c.frames[i], QImage::Format_RGB32);
        frame.fill(QColor::fromRgb(int(i), 0, 0));
        frames.push_back(frame);
    }
    const QImage chosen = largestBitmap(SourceImage(frames));
    if (c.chosen < 0)
        EXPECT_TRUE(chosen.isNull());
    else
        EXPECT_EQ(chosen, frames[std::size_t(c.chosen)]);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargestBitmap,
    testing::Values(FramesCase { "None", {}, -1 }, FramesCase { "One", { { 4, 4 } }, 0 },
        FramesCase { "LargestLast", { { 4, 4 }, { 8, 2 }, { 10, 10 } }, 2 },
        FramesCase { "EqualPixelCountsKeepTheFirst", { { 8, 2 }, { 4, 4 }, { 2, 8 } }, 0 },
        FramesCase { "LargestFirst", { { 30, 30 }, { 4, 4 } }, 0 }),
    [](const testing::TestParamInfo<FramesCase> &info) { return std::string(info.param.name); });

} // namespace
