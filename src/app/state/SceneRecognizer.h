#pragma once

#include <QFuture>
#include <QImage>

#include "model/Models.h"
#include "recognition/RecognitionResult.h"

// The recognition of one pixel image as the view model needs it: text lines and barcodes, finished
// (or failed) on background threads. The application uses the core's service; tests finish or fail a
// recognition when they choose.
class SceneRecognizer
{
public:
    virtual ~SceneRecognizer() = default;
    virtual QFuture<RecognitionResult<VisionScene>> recognizeScene(const QImage &image) = 0;

    // The platform's recognition (OCRService::shared()). Made first, it starts loading the recognition
    // engines every image needs in the background, so that the first image does not wait for them.
    static SceneRecognizer &platform();
    // Stops every recognition of the platform's started so far at its next line; each ends with an error.
    static void stopPlatformRecognitions();
    // Returns once every recognition of the platform's started so far has ended and handed on its result.
    static void waitForPlatformRecognitions();
};
