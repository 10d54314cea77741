#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "model/Models.h"

class QPainter;

// Where and how large the synthetic text of a mask is drawn. Coordinates are in the bottom-left
// drawing space of the canvas (origin at the bottom-left corner, y growing upwards).
struct SyntheticTextLayout
{
    double fontSize = 0; // pixels of the canvas
    double width = 0; // typographic width of the line at that size
    double ascent = 0;
    double descent = 0;
    QPointF baselineOrigin; // left end of the baseline

    bool operator==(const SyntheticTextLayout &) const = default;
};

// Draws the masked image: a copy of the unmasked image with every enabled finding covered in the
// selected style. Mask geometry is computed in the bottom-left drawing space (R = (minX, H - maxY,
// width, height) of the clipped finding), where the surrounding-colour sample rows and the text
// baseline come out as the product defines them; it is converted to QPainter's top-left space only
// for drawing. Main thread only, one render at a time.
class ImageRedactionRenderer
{
public:
    // Made on first use, which needs the QGuiApplication (the font is resolved then).
    static ImageRedactionRenderer &shared();

    ImageRedactionRenderer(const ImageRedactionRenderer &) = delete;
    ImageRedactionRenderer &operator=(const ImageRedactionRenderer &) = delete;

    // The unmasked image itself (same data, no copy) when no item is enabled; nothing when the canvas
    // cannot be made; otherwise a new image in Format_RGBA8888_Premultiplied. Later items are drawn
    // over earlier ones. `strength` only matters for blur and pixelate.
    std::optional<QImage> renderRedactedImage(const QImage &originalImage,
        const std::vector<DetectedSensitiveItem> &items, MaskStyle style, RedactionStrength strength) const;

    static double blurFactor(RedactionStrength strength);
    static double pixelationFactor(RedactionStrength strength);
    // Gaussian standard deviation in pixels for a mask of that height (drawing space).
    static double blurRadius(double maskHeight, RedactionStrength strength);
    // Side of a pixelation cell in pixels for a mask of that height.
    static double pixelateScale(double maskHeight, RedactionStrength strength);

    // Size and position of `text` centred in `maskRect` (drawing space); nothing when the text is empty
    // or the mask is too low for a legible size.
    std::optional<SyntheticTextLayout> layoutSyntheticText(const QString &text, const QRectF &maskRect) const;

    // The monospaced family the synthetic text uses ("Menlo" where installed).
    QString syntheticFontFamily() const { return m_referenceFont.family(); }

private:
    ImageRedactionRenderer();

    struct Measure
    {
        double width;
        double ascent;
        double descent;
    };
    Measure measure(const QString &text, double fontSize) const;

    struct Color
    {
        double red;
        double green;
        double blue;
        QColor toQColor() const { return QColor::fromRgbF(float(red), float(green), float(blue)); }
        double luma() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }
    };
    static std::optional<Color> averageSurroundingColor(
        const QImage &canvas, const QRectF &imageBounds, const QRectF &maskRect);
    void drawSyntheticText(const QString &text, const QRectF &maskRect, QPainter &painter,
        const QColor &textColor, double canvasHeight) const;

    // Qt's font engines round a requested size to whole pixels, so text is shaped once at this size and
    // scaled: unhinted metrics scale linearly, which keeps fractional sizes exact.
    static constexpr int kReferencePixelSize = 256;
    QFont m_referenceFont;
};
