// Recognition of one image: three concurrent recognitions (text without and with language correction,
// barcodes) whose results meet only after all three have ended.
#include "recognition/OCRService.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include <QList>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "recognition/BarcodeRecognizer.h"
#include "recognition/TesseractTextRecognizer.h"
#include "recognition/TextRecognizer.h"
#include "recognition/ZXingBarcodeRecognizer.h"

namespace {

// Raised by stopRecognitions: every recognition started before it reads no further line.
std::atomic<quint64> g_stops { 0 };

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
    // The caller cancels the future it holds once it no longer wants the result (its image has been
    // replaced); the text passes ask before each line, and stop.
    auto promise = std::make_shared<QPromise<RecognitionResult<VisionScene>>>();
    const QFuture<RecognitionResult<VisionScene>> scene = promise->future();
    promise->start();
    const TextRecognizer::StopRequest stopRequested
        = [scene, stops = g_stops.load()] { return scene.isCanceled() || g_stops.load() != stops; };

    auto withoutCorrection = QtConcurrent::run(
        &pool, [this, image, stopRequested] { return recognizePass(image, false, stopRequested); });
    auto withCorrection = QtConcurrent::run(
        &pool, [this, image, stopRequested] { return recognizePass(image, true, stopRequested); });
    auto codes = QtConcurrent::run(&pool, [this, image] { return detectBarcodes(image); });

    QList<QFuture<void>> all { QFuture<void>(withoutCorrection), QFuture<void>(withCorrection),
        QFuture<void>(codes) };
    QtFuture::whenAll(all.begin(), all.end())
        .then([promise, withoutCorrection, withCorrection, codes](const QList<QFuture<void>> &) mutable {
            try {
                promise->addResult(sceneOf(withoutCorrection.result(), withCorrection.result(), codes.result()));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    return scene;
}

RecognitionResult<VisionScene> OCRService::sceneOf(const RecognitionResult<std::vector<OCRTextLine>> &first,
    const RecognitionResult<std::vector<OCRTextLine>> &second,
    const RecognitionResult<std::vector<DetectedBarcode>> &found)
{
    if (!first)
        return first.error();
    if (!second)
        return second.error();
    auto merged = mergePasses(first.value(), second.value());
    if (!found)
        return found.error();
    return VisionScene { std::move(merged), found.value() };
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

void OCRService::warmUp() const
{
    // Nobody waits for it but the recognitions that need its engines, which wait for those alone.
    (void)QtConcurrent::run(&recognitionPool(), [this] { m_textRecognizer.warmUp(); });
}

void OCRService::stopRecognitions()
{
    ++g_stops;
}

void OCRService::waitForRecognitions()
{
    // Every recognition runs on this pool, and hands its result on from the pool's thread that ends it.
    recognitionPool().waitForDone();
}

RecognitionResult<std::vector<OCRTextLine>> OCRService::recognizePass(
    const QImage &image, bool languageCorrection, const TextRecognizer::StopRequest &stopRequested) const
{
    auto observations = m_textRecognizer.recognizeTextUntilStopped(image, languageCorrection, stopRequested);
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
