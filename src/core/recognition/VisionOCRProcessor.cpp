/*
 * Chains detection onto the future of scene recognition, so one image yields either the detected
 * items or the recognition's error.
 */
#include "recognition/VisionOCRProcessor.h"

#include "detection/DetectionEngine.h"
#include "recognition/OCRService.h"

VisionOCRProcessor &VisionOCRProcessor::shared()
{
    static VisionOCRProcessor processor;
    return processor;
}

QFuture<RecognitionResult<std::vector<DetectedSensitiveItem>>> VisionOCRProcessor::analyzeImage(
    const QImage &image, const AllowedCategories &allowedCategories) const
{
    // The continuation may run after this call has returned, so it captures its own copy of the
    // categories.
    return OCRService::shared().recognizeScene(image).then(
        [allowedCategories](const RecognitionResult<VisionScene> &scene)
            -> RecognitionResult<std::vector<DetectedSensitiveItem>> {
            if (!scene)
                return scene.error();
            return DetectionEngine::detect(
                scene.value().lines, allowedCategories, {}, scene.value().barcodes, false);
        });
}
