/*
 * Builds the inputs for renderer tests and compares their outputs. Images come from a flat fill or
 * a per-pixel function, masks from a rectangle with fixed filler for the remaining fields, and the
 * comparison helpers level out pixel format or small rounding differences.
 */
#pragma once

#include <cstdlib>
#include <functional>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QUuid>

#include "model/Models.h"
#include "render/ImageRedactionRenderer.h"

namespace RendererTestSupport {

inline DetectedSensitiveItem maskItem(const QRectF &rect, bool enabled = true, const QString &synthetic = {})
{
    // Positional initialisation: the values must follow the member order of DetectedSensitiveItem,
    // so a reordered or added field has to be matched here.
    return DetectedSensitiveItem { QUuid::createUuid(), "manual", "manual", RedactCategory::custom, "secret",
        synthetic, rect, enabled, 0, std::nullopt, DetectionConfidence::confirmed };
}

inline QImage filledImage(
    int width, int height, const QColor &color, QImage::Format format = QImage::Format_RGBA8888_Premultiplied)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// An image whose pixel (x, y) is colorAt(x, y).
inline QImage patternImage(int width, int height, const std::function<QColor(int, int)> &colorAt)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, colorAt(x, y));
    return image;
}

inline QImage render(const QImage &image, const std::vector<DetectedSensitiveItem> &items, MaskStyle style,
    RedactionStrength strength = RedactionStrength::standard)
{
    const std::optional<QImage> result
        = ImageRedactionRenderer::shared().renderRedactedImage(image, items, style, strength);
    // A missing result becomes a null image, so callers check isNull() before reading pixels.
    return result ? *result : QImage();
}

inline bool samePixels(const QImage &a, const QImage &b)
{
    // QImage equality also compares formats, hence the common format first.
    return a.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
        == b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

// Alpha is not compared.
inline bool closeTo(QRgb pixel, const QColor &expected, int tolerance = 1)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
        && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

inline QColor fromFractions(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace RendererTestSupport
