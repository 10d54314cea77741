#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

#include "recognition/RecognitionResult.h"
#include "recognition/TextObservation.h"

// Recognises the text lines of a pixel image. Implementations are safe to call from several threads at
// once and keep no state that changes the result of a later call.
class TextRecognizer
{
public:
    virtual ~TextRecognizer() = default;

    // The lines in the recognizer's own order. Without language correction the reading follows the
    // pixels alone; with it, the recognizer may prefer the words of its languages.
    virtual RecognitionResult<std::vector<TextObservation>> recognizeText(
        const QImage &image, bool languageCorrection) const = 0;

    // Answers, from any thread, whether the result is still wanted.
    using StopRequest = std::function<bool()>;
    // As recognizeText, but a recognizer that reads line by line asks `stopRequested` before each line and
    // stops with an error once it answers yes: the image has been replaced, or the application is ending.
    virtual RecognitionResult<std::vector<TextObservation>> recognizeTextUntilStopped(
        const QImage &image, bool languageCorrection, const StopRequest &stopRequested) const
    {
        if (stopRequested && stopRequested())
            return RecognitionError { QStringLiteral("The recognition was stopped.") };
        return recognizeText(image, languageCorrection);
    }

    // Prepares, before the first recognition, what every recognition needs (loads its engines), and
    // returns once it is ready. Blocks: call it on a thread of its own.
    virtual void warmUp() const { }
};
