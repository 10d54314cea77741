#include "state/SceneRecognizer.h"

#include "recognition/OCRService.h"

namespace {

class ServiceRecognizer : public SceneRecognizer
{
public:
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
