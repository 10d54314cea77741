// Recognition of one image: three concurrent recognitions (text without and with language correction,
// barcodes) whose results meet only after all three have ended.
#include "recognition/OCRService.h"

#include <algorithm>

#include <QList>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "recognition/BarcodeRecognizer.h"
#include "recognition/TesseractTextRecognizer.h"
#include "recognition/TextRecognizer.h"
#include "recognition/ZXingBarcodeRecognizer.h"

namespace {

// The recognitions of an image mostly wait on the recognizers' own workers, so they get threads of their
// own instead of taking the global pool's from the caller.
QThreadPool &recognitionPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(std::max(3, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace

OCRService &OCRService::shared()
{
    // Never destroyed, and so the Tesseract engines pooled in it never end at exit. Ending an engine
    // hands its dictionaries back to Tesseract's process-wide dictionary cache, which the first engine
    // to load creates and which the exit therefore destroys before anything made earlier, this service
    // among them: engines ending after it read the destroyed cache, and two engines of one language
    // freed the dictionaries they shared twice (a crash at exit, now and then). The system takes their
    // memory back (and the application waits for recognitions still running before it ends).
    static const TesseractTextRecognizer &textRecognizer = *new TesseractTextRecognizer;
    static const ZXingBarcodeRecognizer &barcodeRecognizer = *new ZXingBarcodeRecognizer;
    static OCRService &service = *new OCRService(textRecognizer, barcodeRecognizer);
    return service;
}

OCRService::OCRService(const TextRecognizer &textRecognizer, const BarcodeRecognizer &barcodeRecognizer)
    : m_textRecognizer(textRecognizer)
    , m_barcodeRecognizer(barcodeRecognizer)
{ }

QFuture<RecognitionResult<VisionScene>> OCRService::recognizeScene(const QImage &image) const
{
    auto &pool = recognitionPool();
    auto withoutCorrection = QtConcurrent::run(&pool, [this, image] { return recognizePass(image, false); });
    auto withCorrection = QtConcurrent::run(&pool, [this, image] { return recognizePass(image, true); });
    auto codes = QtConcurrent::run(&pool, [this, image] { return detectBarcodes(image); });

    QList<QFuture<void>> all { QFuture<void>(withoutCorrection), QFuture<void>(withCorrection),
        QFuture<void>(codes) };
    return QtFuture::whenAll(all.begin(), all.end())
        .then([withoutCorrection, withCorrection, codes](
                  const QList<QFuture<void>> &) mutable -> RecognitionResult<VisionScene> {
            auto first = withoutCorrection.result();
            if (!first)
                return first.error();
            auto second = withCorrection.result();
            if (!second)
                return second.error();
            auto merged = mergePasses(first.value(), second.value());
            auto found = codes.result();
            if (!found)
                return found.error();
            return VisionScene { std::move(merged), std::move(found).value() };
        });
}

QFuture<RecognitionResult<std::vector<OCRTextLine>>> OCRService::recognizeLines(const QImage &image) const
{
    return recognizeScene(image).then(
        [](const RecognitionResult<VisionScene> &scene) -> RecognitionResult<std::vector<OCRTextLine>> {
            if (!scene)
                return scene.error();
            return scene.value().lines;
        });
}

QFuture<RecognitionResult<std::vector<DetectedBarcode>>> OCRService::recognizeBarcodes(
    const QImage &image) const
{
    return QtConcurrent::run(&recognitionPool(), [this, image] { return detectBarcodes(image); });
}

void OCRService::waitForRecognitions()
{
    // Every recognition runs on this pool, and hands its result on from the pool's thread that ends it.
    recognitionPool().waitForDone();
}

RecognitionResult<std::vector<OCRTextLine>> OCRService::recognizePass(
    const QImage &image, bool languageCorrection) const
{
    auto observations = m_textRecognizer.recognizeText(image, languageCorrection);
    if (!observations)
        return observations.error();
    return lines(observations.value(), image.size());
}

RecognitionResult<std::vector<DetectedBarcode>> OCRService::detectBarcodes(const QImage &image) const
{
    auto observations = m_barcodeRecognizer.detectBarcodes(image);
    if (!observations)
        return observations.error();
    return barcodes(observations.value(), image.size());
}
