#pragma once

#include "recognition/BarcodeRecognizer.h"

// Barcodes and two-dimensional codes of every format ZXing reads; its format names are the symbologies.
class ZXingBarcodeRecognizer : public BarcodeRecognizer
{
public:
    RecognitionResult<std::vector<BarcodeObservation>> detectBarcodes(const QImage &image) const override;
};
