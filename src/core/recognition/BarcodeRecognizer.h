#pragma once

#include <vector>

#include <QImage>

#include "recognition/BarcodeObservation.h"
#include "recognition/RecognitionResult.h"

// Finds barcodes and two-dimensional codes of every symbology it supports. Safe to call from several
// threads at once.
class BarcodeRecognizer
{
public:
    virtual ~BarcodeRecognizer() = default;

    virtual RecognitionResult<std::vector<BarcodeObservation>> detectBarcodes(const QImage &image) const = 0;
};
