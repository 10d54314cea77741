#pragma once

#include <optional>
#include <vector>

#include <QFuture>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>

#include "model/Models.h"
#include "recognition/BarcodeObservation.h"
#include "recognition/RecognitionResult.h"
#include "recognition/TextObservation.h"
#include "recognition/TextRecognizer.h"

class BarcodeRecognizer;

// Text and barcode recognition of one pixel image, and the rules that choose one reading per line and
// merge the two text passes (without and with language correction).
class OCRService
{
public:
    static OCRService &shared();

    // A service on other recognizers than the platform's (tests give it fakes). They must outlive it.
    OCRService(const TextRecognizer &textRecognizer, const BarcodeRecognizer &barcodeRecognizer);

    OCRService(const OCRService &) = delete;
    OCRService &operator=(const OCRService &) = delete;

    // ---- Recognition ----------------------------------------------------------------------------

    // Text without and with language correction and barcodes, recognised concurrently. The future
    // finishes only after all three have ended; on failure it holds the error of the first failing
    // recognition in that order, and no partial scene. Cancelling it stops the text passes at their next
    // line (the caller no longer wants the result: its image has been replaced).
    QFuture<RecognitionResult<VisionScene>> recognizeScene(const QImage &image) const;
    // The lines of recognizeScene.
    QFuture<RecognitionResult<std::vector<OCRTextLine>>> recognizeLines(const QImage &image) const;
    QFuture<RecognitionResult<std::vector<DetectedBarcode>>> recognizeBarcodes(const QImage &image) const;
    // Starts loading, in the background, what every recognition needs (the text recognizer's engines), so
    // that the first image does not wait for it.
    void warmUp() const;
    // Stops every recognition started so far on any service at its next line; each ends with an error.
    static void stopRecognitions();
    // Returns once every recognition started so far on any service has ended and handed on its result.
    // The application waits so before it tears down what the results would be delivered to.
    static void waitForRecognitions();

    // ---- Conversion of observations to image pixels ---------------------------------------------

    // One line per observation that has a reading, in observation order.
    static std::vector<OCRTextLine> lines(const std::vector<TextObservation> &observations, QSize imageSize);
    // The left pixel edge of the glyph under each UTF-16 code unit of the reading, or nothing when a
    // glyph box is missing or the boxes sit at too few distinct positions to be trusted.
    static std::optional<std::vector<double>> glyphMinXs(
        const RecognizedText &reading, double imageWidth, double imageHeight);
    // Codes of at least 20 x 20 pixels, padded and clipped to the image, in observation order.
    static std::vector<DetectedBarcode> barcodes(
        const std::vector<BarcodeObservation> &observations, QSize imageSize);

    // ---- Reading choice and pass merge ----------------------------------------------------------

    // Any scalar in U+4E00...U+9FFF.
    static bool containsCJK(QStringView text);
    // The reading carries a marker of a secret, a link, contact data or a long number.
    static bool isHighValueOCR(const QString &text);
    static int lineScore(const QString &text);
    // True when `candidate` is to replace `current`.
    static bool preferLine(const OCRTextLine &candidate, const OCRTextLine &current);
    // Index of the chosen reading among a line's candidate readings (most confident first; only the first
    // 8 are considered), or nothing when there is none.
    static std::optional<std::size_t> pickCandidate(const std::vector<QString> &topCandidates);
    // Whether two recognised boxes are the same physical line (symmetric).
    static bool isSameLine(const QRectF &a, const QRectF &b);
    // One line per physical line, sorted by top edge; `first` is the pass without language correction.
    static std::vector<OCRTextLine> mergePasses(
        const std::vector<OCRTextLine> &first, const std::vector<OCRTextLine> &second);

private:
    RecognitionResult<std::vector<OCRTextLine>> recognizePass(
        const QImage &image, bool languageCorrection, const TextRecognizer::StopRequest &stopRequested) const;
    static RecognitionResult<VisionScene> sceneOf(const RecognitionResult<std::vector<OCRTextLine>> &first,
        const RecognitionResult<std::vector<OCRTextLine>> &second,
        const RecognitionResult<std::vector<DetectedBarcode>> &found);
    RecognitionResult<std::vector<DetectedBarcode>> detectBarcodes(const QImage &image) const;

    const TextRecognizer &m_textRecognizer;
    const BarcodeRecognizer &m_barcodeRecognizer;
};
