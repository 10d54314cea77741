/*
 * Drives OCRService with fake text and barcode recognizers, so each test decides what the two text
 * passes and the barcode pass return and when. A scene is built from all three results: the text
 * passes merge into one list of lines and the barcodes form a second list. Any failed pass fails
 * the whole scene. The later tests hold passes back with gates to check that a scene finishes only
 * once every pass has ended, and that the passes overlap in time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeRecognizers.h"
#include "recognition/OCRService.h"

namespace {

const QImage kImage(400, 200, QImage::Format_RGB32);

// The box is given in fractions of the image with y counted from the bottom edge, unlike the pixel
// rectangles the service returns.
TextObservation observation(const QString &text, QRectF box)
{
    return TextObservation { box, { RecognizedText { text, {}, std::nullopt } } };
}

TEST(SceneRecognition, MergesBothTextPassesAndAddsTheBarcodes)
{
    FakeTextRecognizer text;
    // Same line in both passes (the Chinese reading wins the merge), plus a line only the second pass saw.
    text.withoutCorrection = std::vector<TextObservation> { observation("Latin", QRectF(0, 0.8, 0.5, 0.1)) };
    text.withCorrection
        = std::vector<TextObservation> { observation(QString::fromUtf16(u"中文"), QRectF(0, 0.8, 0.5, 0.1)),
              observation("lower", QRectF(0, 0.1, 0.5, 0.1)) };
    FakeBarcodeRecognizer codes;
    codes.result
        = std::vector<BarcodeObservation> { BarcodeObservation { QRectF(0.5, 0.25, 0.25, 0.5), "QRCode" } };
    const OCRService service(text, codes);

    const auto scene = service.recognizeScene(kImage).result();
    ASSERT_TRUE(scene.hasValue());
    ASSERT_EQ(scene.value().lines.size(), 2u);
    EXPECT_EQ(scene.value().lines[0].text, QString::fromUtf16(u"中文"));
    // Top edge: (1 - 0.8 - 0.1) * 200 = 20; width: 0.5 * 400 = 200; height: 0.1 * 200 = 20.
    EXPECT_TRUE(exactlyEqual(scene.value().lines[0].pixelRect, QRectF(0, 20, 200, 20)));
    EXPECT_EQ(scene.value().lines[1].text, "lower");
    ASSERT_EQ(scene.value().barcodes.size(), 1u);
    EXPECT_TRUE(scene.value().barcodes[0].isQR);

    const auto lines = service.recognizeLines(kImage).result();
    ASSERT_TRUE(lines.hasValue());
    EXPECT_EQ(lines.value(), scene.value().lines);
    const auto barcodes = service.recognizeBarcodes(kImage).result();
    ASSERT_TRUE(barcodes.hasValue());
    EXPECT_EQ(barcodes.value(), scene.value().barcodes);
}

// Finding nothing is a success with empty lists, not an error.
TEST(SceneRecognition, NothingFoundGivesTwoEmptyLists)
{
    const FakeTextRecognizer text;
    const FakeBarcodeRecognizer codes;
    const auto scene = OCRService(text, codes).recognizeScene(kImage).result();
    ASSERT_TRUE(scene.hasValue());
    EXPECT_TRUE(scene.value().lines.empty());
    EXPECT_TRUE(scene.value().barcodes.empty());
}

struct FailureCase
{
    const char *name;
    bool failWithout;
    bool failWith;
    bool failBarcodes;
    const char *reported;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class SceneFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(SceneFailure, ReportsTheFirstFailureInTheOrderWithoutWithBarcodes)
{
    const FailureCase &c = GetParam();
    FakeTextRecognizer text;
    FakeBarcodeRecognizer codes;
    // A result left unset keeps the fake's default, which succeeds, so only the flagged passes
    // fail.
    if (c.failWithout)
        text.withoutCorrection = RecognitionError { "without" };
    if (c.failWith)
        text.withCorrection = RecognitionError { "with" };
    if (c.failBarcodes)
        codes.result = RecognitionError { "barcodes" };
    const OCRService service(text, codes);

    const auto scene = service.recognizeScene(kImage).result();
    ASSERT_FALSE(scene.hasValue());
    EXPECT_EQ(scene.error().message, c.reported);
    // Asking for lines alone still fails when only the barcode pass failed, with the same message
    // as the scene.
    const auto lines = service.recognizeLines(kImage).result();
    ASSERT_FALSE(lines.hasValue());
    EXPECT_EQ(lines.error().message, c.reported);
}

// The first pass failing alone is missing here; the gated test below covers it.
INSTANTIATE_TEST_SUITE_P(Recognition, SceneFailure,
    ::testing::Values(FailureCase { "textWithoutCorrectionAndBarcodes", true, false, true, "without" },
        FailureCase { "onlyBarcodes", false, false, true, "barcodes" },
        FailureCase { "onlyTextWithCorrection", false, true, false, "with" },
        FailureCase { "bothTextPasses", true, true, false, "without" },
        FailureCase { "all", true, true, true, "without" },
        FailureCase { "textWithCorrectionAndBarcodes", false, true, true, "with" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SceneRecognition, AFailureIsReportedOnlyAfterEveryRecognitionEnded)
{
    Gate slowPass;
    Gate slowBarcodes;
    FakeTextRecognizer text;
    text.withoutCorrection = RecognitionError { "without" };
    text.gateWithCorrection = &slowPass;
    FakeBarcodeRecognizer codes;
    codes.gate = &slowBarcodes;
    const OCRService service(text, codes);

    auto scene = service.recognizeScene(kImage);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // EXPECT rather than ASSERT: returning here would destroy the gates while passes still wait on
    // them.
    EXPECT_FALSE(scene.isFinished());
    slowPass.open();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(scene.isFinished());
    slowBarcodes.open();
    const auto result = scene.result();
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().message, "without");
}

TEST(SceneRecognition, RecognitionsOfOneImageRunConcurrently)
{
    // Each recognition waits for a gate that only another one opens: run one after the other, they
    // would never end.
    Gate withoutStarted;
    Gate withStarted;
    struct Opening : FakeTextRecognizer
    {
        Gate *opensWithout = nullptr;
        Gate *opensWith = nullptr;
        // Each pass opens its own gate before waiting for the other's; in the reverse order both
        // would wait forever.
        RecognitionResult<std::vector<TextObservation>> recognizeText(
            const QImage &image, bool correction) const override
        {
            (correction ? opensWith : opensWithout)->open();
            (correction ? gateWithCorrection : gateWithoutCorrection)->wait();
            return FakeTextRecognizer::recognizeText(image, correction);
        }
    } text;
    text.opensWithout = &withoutStarted;
    text.opensWith = &withStarted;
    text.gateWithoutCorrection = &withStarted;
    text.gateWithCorrection = &withoutStarted;
    FakeBarcodeRecognizer codes;
    // The uncorrected pass waits on this gate too, so one open() has to release both waiters.
    codes.gate = &withStarted;
    // The temporary service lives until the end of this statement, by which time result() has
    // waited for the scene.
    const auto scene = OCRService(text, codes).recognizeScene(kImage).result();
    EXPECT_TRUE(scene.hasValue());
}

} // namespace
