// Conversion of the recognizers' normalised, bottom-left boxes to image pixels with the origin at the
// top-left corner, and the choice of which glyph positions to trust.
#include "recognition/OCRService.h"

#include <algorithm>
#include <cmath>

#include "model/Geometry.h"
#include "text/Text.h"

namespace {

// Scales a normalised rectangle to whole-pixel image dimensions; the origin stays bottom-left.
QRectF imageRectForNormalizedRect(const QRectF &normalized, int width, int height)
{
    return QRectF(normalized.x() * width, normalized.y() * height, normalized.width() * width,
        normalized.height() * height);
}

QRectF flippedToTopLeft(const QRectF &bottomLeft, int imageHeight)
{
    // A box's top edge sits at y + height when measured from the bottom, so that sum is taken from
    // the image height: in an image 100 high, a box at y 10 with height 20 gets its top at 70.
    return QRectF(bottomLeft.x(), imageHeight - (bottomLeft.y() + bottomLeft.height()), bottomLeft.width(),
        bottomLeft.height());
}

constexpr double kMinimumBarcodeSide = 20;
constexpr double kBarcodePadding = 0.08;

} // namespace

// Observations without a chosen candidate are skipped, so the result can be shorter than the input
// and its indices need not match.
std::vector<OCRTextLine> OCRService::lines(const std::vector<TextObservation> &observations, QSize imageSize)
{
    const int width = imageSize.width();
    const int height = imageSize.height();
    std::vector<OCRTextLine> result;
    result.reserve(observations.size());
    for (const TextObservation &observation : observations) {
        // The strings below keep the order of the candidates, because the index from pickCandidate
        // is used to look up the reading here. It considers at most eight as well.
        const auto candidates = observation.topCandidates(8);
        std::vector<QString> strings;
        strings.reserve(candidates.size());
        for (const RecognizedText &candidate : candidates)
            strings.push_back(candidate.string);
        const auto chosen = pickCandidate(strings);
        if (!chosen)
            continue;
        const RecognizedText &reading = candidates[*chosen];
        const QRectF rect
            = flippedToTopLeft(imageRectForNormalizedRect(observation.boundingBox, width, height), height);
        result.push_back(OCRTextLine { reading.string, rect, glyphMinXs(reading, width, height) });
    }
    return result;
}

// Gives one left edge in pixels per UTF-16 code unit of the text, or nothing at all: a partial
// list is never returned.
std::optional<std::vector<double>> OCRService::glyphMinXs(
    const RecognizedText &reading, double imageWidth, double imageHeight)
{
    const QString &text = reading.string;
    if (text.size() < 2)
        return std::nullopt;

    const int width = int(imageWidth);
    const int height = int(imageHeight);
    std::vector<double> xs;
    xs.reserve(std::size_t(text.size()));
    qsizetype steps = 0;
    std::optional<double> previous;
    const auto bounds = Text::characterBoundaries(text);
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        const TextRange range { bounds[i - 1], bounds[i] };
        const auto box = reading.boundingBox(range);
        // One character without a box voids the whole line, since a gap would shift every later
        // position.
        if (!box || !box.value())
            return std::nullopt;
        const double x = imageRectForNormalizedRect(*box.value(), width, height).x();
        // A character of several code units repeats its edge, so a surrogate pair adds x twice and
        // xs can be indexed like the text.
        xs.insert(xs.end(), std::size_t(range.length()), x);
        if (previous && std::abs(x - *previous) > 1.0)
            ++steps;
        previous = x;
    }

    const auto count = qsizetype(xs.size());
    if (count != text.size())
        return std::nullopt;
    // Positions that hardly move do not tell glyphs apart. Below 20 units two moves of more than a
    // pixel are needed, which takes three characters; from there a tenth, rounded down, so 57
    // units need 5.
    const bool trusted = count < 20 ? steps >= 2 : steps >= count / 10;
    if (!trusted)
        return std::nullopt;
    return xs;
}

std::vector<DetectedBarcode> OCRService::barcodes(
    const std::vector<BarcodeObservation> &observations, QSize imageSize)
{
    const int width = imageSize.width();
    const int height = imageSize.height();
    const QRectF bounds(0, 0, width, height);
    std::vector<DetectedBarcode> result;
    for (const BarcodeObservation &observation : observations) {
        const QRectF rect
            = flippedToTopLeft(imageRectForNormalizedRect(observation.boundingBox, width, height), height);
        // Measured before padding. The negated form also drops a box whose size is NaN.
        if (!(rect.width() >= kMinimumBarcodeSide && rect.height() >= kMinimumBarcodeSide))
            continue;
        // The longer side sets the padding for all four edges: a 200 by 100 box grows by 16 pixels
        // on each.
        const double pad = kBarcodePadding * std::max(rect.width(), rect.height());
        const QRectF padded = Geometry::insetBy(rect, -pad, -pad);
        // Padding can reach past the image border, so the box is cut back to it.
        const auto clipped = Geometry::intersection(padded, bounds);
        if (!clipped || clipped->width() <= 0 || clipped->height() <= 0)
            continue;
        const bool isQR = observation.symbology.toLower().contains(QStringLiteral("qr"));
        result.push_back(DetectedBarcode { observation.symbology, *clipped, isQR });
    }
    return result;
}
