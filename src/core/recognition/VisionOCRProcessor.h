#pragma once

#include <vector>

#include <QFuture>
#include <QImage>

#include "model/Models.h"
#include "recognition/RecognitionResult.h"

// Recognition and detection of one image in a single call: the scene's lines and barcodes through the
// detection pipeline with the given categories, no watchlist and no keeping of original fragments.
class VisionOCRProcessor
{
public:
    static VisionOCRProcessor &shared();

    VisionOCRProcessor(const VisionOCRProcessor &) = delete;
    VisionOCRProcessor &operator=(const VisionOCRProcessor &) = delete;

    // A recognition error passes through unchanged.
    QFuture<RecognitionResult<std::vector<DetectedSensitiveItem>>> analyzeImage(
        const QImage &image, const AllowedCategories &allowedCategories) const;

private:
    VisionOCRProcessor() = default;
};
