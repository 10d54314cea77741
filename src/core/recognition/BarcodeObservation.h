#pragma once

#include <QRectF>
#include <QString>

#include "model/Models.h"

// One code found by a barcode recognizer: its box normalised to the image (0...1) with the origin at the
// bottom-left corner, and the recognizer's own name of its symbology.
struct BarcodeObservation
{
    QRectF boundingBox;
    QString symbology;

    bool operator==(const BarcodeObservation &other) const
    {
        return exactlyEqual(boundingBox, other.boundingBox) && symbology == other.symbology;
    }
};
