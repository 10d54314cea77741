// The whole recognition of real pixels: the platform recognizers (Tesseract, ZXing) behind the service.
#include <gtest/gtest.h>

#include <atomic>

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "recognition/OCRService.h"
#include "recognition/TesseractTextRecognizer.h"
#include "recognition/VisionOCRProcessor.h"
#include "recognition/engines/TesseractEnginePool.h"
#include "recognition/engines/TesseractLineReader.h"

namespace {

const QString kKeyLine = QStringLiteral("GITHUB_TOKEN=ghp_R7cYd2PwQ9sHv4TxLm3Nb8ZeJd6FgA5uRtEh");
const QRect kQRArea(850, 150, 200, 200);

// A screenshot-like picture: a line of code, a key, a Chinese line with a phone number, and a QR code.
QImage screen()
{
    QImage image(1100, 380, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(24);
    painter.setFont(mono);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(30, 60, QStringLiteral("def connect(host, port):"));
    painter.drawText(30, 110, kKeyLine);
    QFont chinese(QStringLiteral("Noto Sans CJK SC"));
    chinese.setPixelSize(26);
    painter.setFont(chinese);
    painter.drawText(30, 170, QString::fromUtf16(u"联系电话 13812345678"));

    const ZXing::BitMatrix code = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                      .setMargin(2)
                                      .encode(std::string("otpauth://totp/veilmark?secret=JBSWY3DPEHPK3PXP"),
                                          kQRArea.width(), kQRArea.height());
    for (int y = 0; y < code.height(); ++y) {
        for (int x = 0; x < code.width(); ++x) {
            if (code.get(x, y))
                painter.fillRect(kQRArea.x() + x, kQRArea.y() + y, 1, 1, Qt::black);
        }
    }
    return image;
}

// A terminal of many short lines of Latin text, each a region of its own.
constexpr int kManyLines = 40;
QImage manyLines()
{
    QImage image(900, 40 + 32 * kManyLines, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(20);
    painter.setFont(mono);
    painter.setPen(QColor(30, 30, 30));
    for (int i = 0; i < kManyLines; ++i)
        painter.drawText(20, 40 + 32 * i, QStringLiteral("line %1 INFO request served in %2 ms from cache").arg(i + 1).arg(7 * i + 3));
    return image;
}

const OCRTextLine *lineContaining(const VisionScene &scene, const QString &text)
{
    for (const OCRTextLine &line : scene.lines) {
        if (line.text.contains(text))
            return &line;
    }
    return nullptr;
}

TEST(RecognitionEndToEnd, ReadsCodeAKeyChineseTextAndAQRCode)
{
    const auto result = OCRService::shared().recognizeScene(screen()).result();
    ASSERT_TRUE(result.hasValue()) << qPrintable(result.error().message);
    const VisionScene &scene = result.value();

    const OCRTextLine *key = lineContaining(scene, QStringLiteral("ghp_"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text, kKeyLine) << qPrintable(key->text);
    // The key's glyph positions run left to right across its box.
    ASSERT_TRUE(key->utf16MinX.has_value());
    EXPECT_EQ(qsizetype(key->utf16MinX->size()), key->text.size());
    EXPECT_NEAR(key->utf16MinX->front(), key->pixelRect.left(), 3);
    EXPECT_TRUE(std::is_sorted(key->utf16MinX->begin(), key->utf16MinX->end()));
    EXPECT_NEAR(key->pixelRect.top(), 92, 6);

    EXPECT_NE(lineContaining(scene, QStringLiteral("connect(host")), nullptr);
    const OCRTextLine *phone = lineContaining(scene, QStringLiteral("13812345678"));
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(OCRService::containsCJK(phone->text));

    ASSERT_EQ(scene.barcodes.size(), 1u);
    EXPECT_TRUE(scene.barcodes[0].isQR);
    EXPECT_EQ(scene.barcodes[0].symbology, "QRCode");
    EXPECT_TRUE(scene.barcodes[0].pixelRect.contains(QRectF(kQRArea.adjusted(8, 8, -8, -8))));
    // The code is no text.
    for (const OCRTextLine &line : scene.lines)
        EXPECT_FALSE(line.pixelRect.intersects(QRectF(kQRArea.adjusted(8, 8, -8, -8))))
            << qPrintable(line.text);
}

TEST(RecognitionEndToEnd, ABlankImageGivesAnEmptyScene)
{
    QImage blank(640, 360, QImage::Format_RGB32);
    blank.fill(QColor(40, 44, 52));
    const auto result = OCRService::shared().recognizeScene(blank).result();
    ASSERT_TRUE(result.hasValue());
    EXPECT_TRUE(result.value().lines.empty());
    EXPECT_TRUE(result.value().barcodes.empty());
}

TEST(RecognitionEndToEnd, AnImageWithoutPixelsIsAnError)
{
    const auto result = OCRService::shared().recognizeScene(QImage()).result();
    EXPECT_FALSE(result.hasValue());
}

TEST(RecognitionEndToEnd, AnalyzeImageFindsTheSecretsOfTheScene)
{
    const auto findings = VisionOCRProcessor::shared().analyzeImage(screen(), std::nullopt).result();
    ASSERT_TRUE(findings.hasValue()) << qPrintable(findings.error().message);
    const auto has = [&](const QString &ruleId) {
        return std::any_of(findings.value().begin(), findings.value().end(),
            [&](const DetectedSensitiveItem &item) { return item.ruleId == ruleId; });
    };
    EXPECT_TRUE(has(QStringLiteral("github_token")));
    EXPECT_TRUE(has(QStringLiteral("barcode")));

    // No category allowed: nothing but what ignores the switches (there is no watchlist here).
    const auto none = VisionOCRProcessor::shared().analyzeImage(screen(), CategorySet {}).result();
    ASSERT_TRUE(none.hasValue());
    for (const DetectedSensitiveItem &item : none.value())
        EXPECT_NE(item.ruleId, QStringLiteral("github_token"));

    EXPECT_FALSE(VisionOCRProcessor::shared().analyzeImage(QImage(), std::nullopt).result().hasValue());
}

TEST(RecognitionEndToEnd, WaitingForRecognitionsReturnsOnceTheirResultsAreHandedOn)
{
    std::atomic<bool> handedOn { false };
    const QFuture<void> delivered = OCRService::shared().recognizeScene(screen()).then(
        [&handedOn](const RecognitionResult<VisionScene> &) { handedOn = true; });
    OCRService::waitForRecognitions();
    EXPECT_TRUE(handedOn);
    EXPECT_TRUE(delivered.isFinished());
}

TEST(RecognitionEndToEnd, ReadingAnImageAgainLoadsNoEngine)
{
    const TesseractTextRecognizer recognizer;
    for (const bool correction : { false, true })
        ASSERT_TRUE(recognizer.recognizeText(screen(), correction).hasValue());
    const std::uint64_t loads = TesseractLineReader::counts().engineLoads;
    for (const bool correction : { false, true })
        ASSERT_TRUE(recognizer.recognizeText(screen(), correction).hasValue());
    EXPECT_EQ(TesseractLineReader::counts().engineLoads, loads);
}

TEST(RecognitionEndToEnd, LatinLinesAreEachReadOncePerPass)
{
    const TesseractTextRecognizer recognizer;
    for (const bool correction : { false, true }) {
        const std::uint64_t before = TesseractLineReader::counts().readings;
        const auto lines = recognizer.recognizeText(manyLines(), correction);
        ASSERT_TRUE(lines.hasValue());
        EXPECT_EQ(lines.value().size(), std::size_t(kManyLines));
        EXPECT_EQ(TesseractLineReader::counts().readings - before, std::uint64_t(kManyLines));
    }
}

// A run whose result is no longer wanted reads none of the lines it has not begun: only those the
// workers were already reading when it was told end.
TEST(RecognitionEndToEnd, AStoppedRunReadsNoneOfItsRemainingLines)
{
    const TesseractTextRecognizer recognizer;
    const int workers = TesseractLineReader(TesseractLineReader::defaultDataPath())
                            .enginesPerPass(TesseractEnginePool::availableCores())
                            .lines;
    const std::uint64_t before = TesseractLineReader::counts().readings;
    const auto stopped = recognizer.recognizeTextUntilStopped(
        manyLines(), false, [&] { return TesseractLineReader::counts().readings > before; });
    EXPECT_FALSE(stopped.hasValue());
    EXPECT_LE(TesseractLineReader::counts().readings - before, std::uint64_t(workers));
}

TEST(RecognitionEndToEnd, ACancelledOrStoppedSceneEndsWithoutReadingItsOtherLines)
{
    for (const bool quitting : { false, true }) {
        SCOPED_TRACE(quitting ? "stopped at exit" : "cancelled by its caller");
        const std::uint64_t before = TesseractLineReader::counts().readings;
        QFuture<RecognitionResult<VisionScene>> scene = OCRService::shared().recognizeScene(manyLines());
        while (TesseractLineReader::counts().readings == before && !scene.isFinished())
            QThread::usleep(200);
        if (quitting)
            OCRService::stopRecognitions();
        else
            scene.cancel();
        OCRService::waitForRecognitions();
        EXPECT_TRUE(scene.isFinished());
        if (quitting) {
            ASSERT_EQ(scene.resultCount(), 1);
            EXPECT_FALSE(scene.result().hasValue());
        }
        // Both passes together hold 2 x 40 lines; only those begun before the stop are read.
        EXPECT_LT(TesseractLineReader::counts().readings - before, std::uint64_t(kManyLines) / 2);
    }
}

// The shared service keeps its engines loaded until the process ends, and the process must end cleanly
// with them: they once ended after Tesseract's own dictionary cache was gone, and two engines of one
// language freed the dictionaries they shared twice. Run in a process of its own whose allocator fills
// freed memory, so that a second free crashes at once instead of now and then. (A pass reads with two
// engines only where the process may use four cores or more.)
TEST(RecognitionEndToEnd, AProcessEndsCleanlyWithTheSharedEnginesLoaded)
{
    if (qEnvironmentVariableIsSet("VEILMARK_RECOGNIZE_THEN_EXIT")) {
        ASSERT_TRUE(OCRService::shared().recognizeScene(screen()).result().hasValue());
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VEILMARK_RECOGNIZE_THEN_EXIT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=RecognitionEndToEnd.AProcessEndsCleanlyWithTheSharedEnginesLoaded") });
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the process crashed as it ended";
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();
}

} // namespace
