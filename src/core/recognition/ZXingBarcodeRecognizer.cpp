/*
 * Searches a grayscale copy of an image for codes and reports each valid one by format name and
 * upright normalised box; finding none gives an empty list, not an error.
 */
#include "recognition/ZXingBarcodeRecognizer.h"

#include <algorithm>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

RecognitionResult<std::vector<BarcodeObservation>> ZXingBarcodeRecognizer::detectBarcodes(
    const QImage &image) const
{
    if (image.isNull())
        return RecognitionError { QStringLiteral("The image has no pixels to search for codes.") };

    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows the pixels of `gray`, which must outlive the reading; rows may be padded,
    // hence the explicit stride.
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const ZXing::Results results = ZXing::ReadBarcodes(view, ZXing::DecodeHints());

    // Held as doubles so the divisions below keep their fractions.
    const double width = gray.width();
    const double height = gray.height();
    std::vector<BarcodeObservation> observations;
    for (const ZXing::Result &result : results) {
        if (!result.isValid())
            continue;
        const auto &corners = result.position();
        // A tilted code has no upright edges, so the box spans the corners' extremes: with height
        // 200, maxY 150 puts its bottom at 1 - 150/200 = 0.25.
        int minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const auto &corner : corners) {
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
        }
        // ZXing gives the corners in pixels from the top-left corner.
        const QRectF box(minX / width, 1.0 - maxY / height, (maxX - minX) / width, (maxY - minY) / height);
        observations.push_back(
            BarcodeObservation { box, QString::fromLatin1(ZXing::ToString(result.format())) });
    }
    return observations;
}
