#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "recognition/TextRecognizer.h"

// Text recognition with Tesseract's LSTM models, one road of stages called in order from the .cpp.
// Lines are found from the ink first and each is read on its own, in parallel, by engines that are
// loaded once per process and reused for every later line and image, as many as the cores the process
// may use allow within a cap. Simplified Chinese with English reads every line; lines that show kana or
// hangul, and Chinese lines read with little confidence, are read again with Japanese, Korean or
// Traditional Chinese, keeping the better reading; those engines load when a line first asks for them.
// Language packs that are not installed are skipped.
//
// Tesseract runs OpenMP inside: a process that uses this class must start with OMP_THREAD_LIMIT=1 in its
// environment (see ensureSingleThreadedOpenMP).
class TesseractTextRecognizer : public TextRecognizer
{
public:
    // Language packs from $TESSDATA_PREFIX, else from the usual system places.
    TesseractTextRecognizer();
    explicit TesseractTextRecognizer(const QString &dataPath);
    ~TesseractTextRecognizer() override;

    TesseractTextRecognizer(const TesseractTextRecognizer &) = delete;
    TesseractTextRecognizer &operator=(const TesseractTextRecognizer &) = delete;

    RecognitionResult<std::vector<TextObservation>> recognizeText(
        const QImage &image, bool languageCorrection) const override;
    RecognitionResult<std::vector<TextObservation>> recognizeTextUntilStopped(
        const QImage &image, bool languageCorrection, const StopRequest &stopRequested) const override;

    // Loads the engines every image reads with and returns once they are loaded; a recognition started
    // meanwhile waits only for those it needs that are still loading. Call it on a thread of its own.
    void warmUp() const override;

    // The Tesseract language codes found installed, in the order of the recognition languages.
    QStringList installedLanguages() const;

    // The tessdata directory used when none is given.
    static QString defaultDataPath();

private:
    class Road;
    std::unique_ptr<Road> m_road;
};
