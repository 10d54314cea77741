#pragma once

#include <vector>

#include <QImage>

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
};
