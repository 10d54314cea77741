#include "state/SceneRecognizer.h"

#include <QCoreApplication>

#include "recognition/OCRService.h"

namespace {

class ServiceRecognizer : public SceneRecognizer
{
public:
    ServiceRecognizer()
    {
        OCRService::shared().warmUp();
        // Nothing may still be loading or reading when the process's static objects go, the recognition
        // engines' own among them: whatever still runs when the application object ends stops and ends
        // first (the application's window stops them sooner, while its view model still stands).
        qAddPostRoutine([] {
            OCRService::stopRecognitions();
            OCRService::waitForRecognitions();
        });
    }

    QFuture<RecognitionResult<VisionScene>> recognizeScene(const QImage &image) override
    {
        return OCRService::shared().recognizeScene(image);
    }
};

} // namespace

SceneRecognizer &SceneRecognizer::platform()
{
    static ServiceRecognizer recognizer;
    return recognizer;
}

void SceneRecognizer::waitForPlatformRecognitions()
{
    OCRService::waitForRecognitions();
}

void SceneRecognizer::stopPlatformRecognitions()
{
    OCRService::stopRecognitions();
}
