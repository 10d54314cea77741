/*
 * Covers the enabled findings one after another on a copy of the image. Each rectangle is clipped
 * to the image and flipped into the bottom-left drawing space, where blur radius, cell corner,
 * colour samples and text baseline are worked out, then flipped back for QPainter. Blur and
 * pixelate compute a patch from the untouched original and paste it in, whereas the synthetic
 * style samples the canvas itself and so sees the masks already drawn. Its text is measured and
 * drawn with one font, set up in the constructor and scaled to each mask.
 */
#include "render/ImageRedactionRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "model/Geometry.h"
#include "render/MaskFilters.h"

namespace {

// Fixes the byte order red, green, blue, alpha, which averageSurroundingColor() relies on when it
// reads single bytes.
constexpr QImage::Format kCanvasFormat = QImage::Format_RGBA8888_Premultiplied;
constexpr double kCornerRadius = 1.5;

const QColor kSolidColor = QColor::fromRgbF(0.08f, 0.08f, 0.08f);
const QColor kTextOnLightFill = QColor::fromRgbF(0.16f, 0.35f, 0.72f);
const QColor kTextOnDarkFill = QColor::fromRgbF(0.62f, 0.72f, 0.92f);

// The drawing space has its origin at the bottom-left corner of the canvas; QPainter's at the top-left.
QRectF toPainterSpace(const QRectF &drawingRect, double canvasHeight)
{
    // On a canvas 100 high, a rectangle at y 10 with height 20 gets its top at 100 - 10 - 20 = 70.
    // The same formula maps it back.
    return QRectF(drawingRect.x(), canvasHeight - drawingRect.y() - drawingRect.height(), drawingRect.width(),
        drawingRect.height());
}

// The whole pixels of the image a rectangle touches (painter space), for the filters, which work on
// whole pixels. Clipping again keeps a rounding error of the space conversion from reaching outside.
QRect pixelCover(const QRectF &rect, const QRect &image)
{
    // Rounding outwards keeps partly covered edge pixels: 10.2 to 20.5 becomes left 10 and right
    // 21, that is pixels 10 to 20.
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    const int right = int(std::ceil(rect.right()));
    const int bottom = int(std::ceil(rect.bottom()));
    return QRect(left, top, right - left, bottom - top) & image;
}

void fillRoundedRect(QPainter &painter, const QRectF &painterRect, const QColor &color)
{
    // Qt clamps the corner radius to half the side, so masks thinner than 3 pixels are still filled.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(painterRect, kCornerRadius, kCornerRadius, Qt::AbsoluteSize);
    painter.fillPath(path, color);
}

// A filtered patch replaces the pixels under the mask. Drawn over them instead, a patch that is not
// opaque (an image with transparency) would let the sharp original show through.
void drawPatch(QPainter &painter, const QRectF &painterRect, const QRect &cover, const QImage &patch)
{
    // The Source mode must not outlast the patch, since the painter is shared by all masks of the
    // render.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Pixel (0, 0) of the patch is cover.topLeft(), so the source rectangle is the mask shifted by
    // that corner. A mask starting at 10.2 with a cover starting at 10 reads the patch from 0.2
    // on, which keeps it aligned and unscaled.
    painter.drawImage(painterRect, patch, painterRect.translated(-cover.topLeft()));
    painter.restore();
}

QImage makeCanvas(const QImage &originalImage)
{
    // convertToFormat() would hand back an image sharing the original's data when the format
    // already matches; copy() gives the canvas pixels of its own.
    if (originalImage.format() == kCanvasFormat)
        return originalImage.copy();
    return originalImage.convertToFormat(kCanvasFormat);
}

} // namespace

ImageRedactionRenderer &ImageRedactionRenderer::shared()
{
    static ImageRedactionRenderer renderer;
    return renderer;
}

ImageRedactionRenderer::ImageRedactionRenderer()
    : m_referenceFont(QFontDatabase::hasFamily(QStringLiteral("Menlo"))
            ? QFont(QStringLiteral("Menlo"))
            : QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    // measure() and drawSyntheticText() divide by kReferencePixelSize, so the font must keep
    // exactly this pixel size.
    m_referenceFont.setPixelSize(kReferencePixelSize);
    m_referenceFont.setHintingPreference(QFont::PreferNoHinting);
}

double ImageRedactionRenderer::blurFactor(RedactionStrength strength)
{
    switch (strength) {
    case RedactionStrength::light:
        return 0.65;
    case RedactionStrength::standard:
        return 1.0;
    case RedactionStrength::strong:
        return 1.65;
    }
    return 1.0;
}

double ImageRedactionRenderer::pixelationFactor(RedactionStrength strength)
{
    switch (strength) {
    case RedactionStrength::light:
        return 0.7;
    case RedactionStrength::standard:
        return 1.0;
    case RedactionStrength::strong:
        return 1.6;
    }
    return 1.0;
}

double ImageRedactionRenderer::blurRadius(double maskHeight, RedactionStrength strength)
{
    // The floor of 4 applies before the strength factor: a mask 40 high gives 14 at standard
    // strength, one 10 high gives 4 instead of 3.5, and light strength lowers that to 2.6.
    return std::max(maskHeight * 0.35, 4.0) * blurFactor(strength);
}

double ImageRedactionRenderer::pixelateScale(double maskHeight, RedactionStrength strength)
{
    // A mask 40 high gets cells of 10 pixels, or 16 at strong. Below a height of 16 the floor of 4
    // takes over, so light strength never goes under 2.8.
    return std::max(maskHeight * 0.25, 4.0) * pixelationFactor(strength);
}

std::optional<QImage> ImageRedactionRenderer::renderRedactedImage(const QImage &originalImage,
    const std::vector<DetectedSensitiveItem> &items, MaskStyle style, RedactionStrength strength) const
{
    std::vector<const DetectedSensitiveItem *> enabled;
    for (const DetectedSensitiveItem &item : items) {
        if (item.isEnabled)
            enabled.push_back(&item);
    }
    if (enabled.empty())
        return originalImage;

    QImage canvas = makeCanvas(originalImage);
    if (canvas.isNull())
        return std::nullopt;
    // The canvas is addressed in pixels whatever scale the original carries; it gets it back at the end.
    canvas.setDevicePixelRatio(1.0);
    QPainter painter(&canvas);
    if (!painter.isActive())
        return std::nullopt;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const double width = canvas.width();
    const double height = canvas.height();
    const QRectF imageBounds(0, 0, width, height);
    MaskFilters::Workspace workspace;
    for (const DetectedSensitiveItem *item : enabled) {
        const std::optional<QRectF> clipped = Geometry::intersection(item->pixelRect, imageBounds);
        // Findings entirely outside the image have nothing to cover. The negated comparisons also
        // turn away sizes that are not a number.
        if (!clipped || !(clipped->width() > 0) || !(clipped->height() > 0))
            continue;
        // In a 100 pixel high image, a finding from row 10 to row 30 gets y = 70, its lower edge
        // in drawing space. From here on r.top() is the bottom of the mask.
        const QRectF r(clipped->left(), height - clipped->bottom(), clipped->width(), clipped->height());
        const QRectF painterRect = toPainterSpace(r, height);

        switch (style) {
        case MaskStyle::solid:
            fillRoundedRect(painter, painterRect, kSolidColor);
            break;
        case MaskStyle::blur: {
            const QRect cover = pixelCover(painterRect, canvas.rect());
            // Reading the original rather than the canvas keeps overlapping masks from being
            // filtered twice. The radius follows the clipped height, not the full height of the
            // finding.
            const QImage patch = MaskFilters::gaussianBlur(
                originalImage, cover, blurRadius(r.height(), strength), workspace);
            if (!patch.isNull())
                drawPatch(painter, painterRect, cover, patch);
            break;
        }
        case MaskStyle::pixelate: {
            const QRect cover = pixelCover(painterRect, canvas.rect());
            // r.topLeft() is the mask's bottom-left corner in drawing space, so the cells line up
            // with its left and bottom edges.
            const QImage patch = MaskFilters::pixellate(
                originalImage, cover, pixelateScale(r.height(), strength), r.topLeft());
            if (!patch.isNull())
                drawPatch(painter, painterRect, cover, patch);
            break;
        }
        case MaskStyle::synthetic: {
            // The fixed light colour stands in when no sample point falls inside the image, as
            // with a mask that covers all of it.
            const Color fill
                = averageSurroundingColor(canvas, imageBounds, r).value_or(Color { 0.91, 0.94, 0.99 });
            fillRoundedRect(painter, painterRect, fill.toQColor());
            drawSyntheticText(item->syntheticText, r, painter,
                fill.luma() >= 0.5 ? kTextOnLightFill : kTextOnDarkFill, height);
            break;
        }
        }
    }
    painter.end();
    canvas.setDevicePixelRatio(originalImage.devicePixelRatio());
    return canvas;
}

std::optional<ImageRedactionRenderer::Color> ImageRedactionRenderer::averageSurroundingColor(
    const QImage &canvas, const QRectF &imageBounds, const QRectF &maskRect)
{
    // The samples are read as four bytes per pixel, which holds for this format only.
    if (canvas.isNull() || canvas.format() != kCanvasFormat)
        return std::nullopt;

    const double minX = maskRect.left();
    const double maxX = maskRect.right();
    const double minY = maskRect.top(); // drawing space: the lower edge
    const double maxY = maskRect.bottom();
    const double midY = maskRect.center().y();
    std::vector<QPointF> points;
    // Samples lie 3 pixels above and below the mask, one every 8 pixels, plus one beside each end
    // at mid height. A mask from x 10 to 30 is sampled at 10, 18 and 26 in both rows, 8 points in
    // all.
    for (int k = 0;; ++k) {
        const double x = minX + 8.0 * k;
        if (!(x <= maxX))
            break;
        points.emplace_back(x, maxY + 3);
        points.emplace_back(x, minY - 3);
    }
    points.emplace_back(minX - 3, midY);
    points.emplace_back(maxX + 3, midY);

    const double width = imageBounds.width();
    const double height = imageBounds.height();
    std::uint64_t red = 0, green = 0, blue = 0, count = 0;
    for (const QPointF &point : points) {
        // Truncation toward zero, then the drawing-space row turned into a memory row from the top.
        const double column = std::trunc(point.x());
        // With a height of 100, y = 73.6 lands in row 99 - 73 = 26.
        const double row = (height - 1) - std::trunc(point.y());
        // The range check is done on doubles, before the conversion to int, so far-off coordinates
        // cannot overflow it.
        if (column < 0 || column > width - 1 || row < 0 || row > height - 1)
            continue;
        // constScanLine() does not detach the image, so the painter still active on the canvas
        // keeps working on the same pixels.
        const uchar *pixel = canvas.constScanLine(int(row)) + 4 * int(column);
        red += pixel[0];
        green += pixel[1];
        blue += pixel[2];
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    const double samples = double(count);
    return Color { double(red) / samples / 255.0, double(green) / samples / 255.0,
        double(blue) / samples / 255.0 };
}

ImageRedactionRenderer::Measure ImageRedactionRenderer::measure(const QString &text, double fontSize) const
{
    const QFontMetricsF metrics(m_referenceFont);
    // At a font size of 12.8 the scale is 0.05, so an advance of 1000 at the reference size counts
    // as 50.
    const double scale = fontSize / kReferencePixelSize;
    return { metrics.horizontalAdvance(text) * scale, metrics.ascent() * scale, metrics.descent() * scale };
}

std::optional<SyntheticTextLayout> ImageRedactionRenderer::layoutSyntheticText(
    const QString &text, const QRectF &maskRect) const
{
    if (text.isEmpty())
        return std::nullopt;
    // Text takes 60% of the mask height, so masks lower than about 8.3 pixels stay without text.
    double fontSize = maskRect.height() * 0.6;
    if (fontSize < 5)
        return std::nullopt;

    Measure line = measure(text, fontSize);
    // Shrinks in steps of 15% until 3 pixels are free on both sides. From 12 the sizes run 10.2,
    // 8.67, 7.37, 6.26 and 5.32; the next would fall below 5, so the last one is kept even if the
    // line is still too wide.
    while (!(line.width <= maskRect.width() - 6)) {
        const double smaller = fontSize * 0.85;
        if (!(smaller >= 5))
            break;
        fontSize = smaller;
        line = measure(text, fontSize);
    }

    // A line that fits is centred at least 3 pixels in by itself; the lower bound matters only for
    // one still too wide at the smallest size.
    const double x = std::max(maskRect.left() + 3, maskRect.center().x() - line.width / 2);
    // The leftover height is split evenly, and the baseline sits one descent above the text's
    // lower edge. With a lower edge of 70, height 20, ascent 11 and descent 3 it is 70 + 3 + 3 =
    // 76.
    const double baselineY
        = maskRect.top() + (maskRect.height() - (line.ascent + line.descent)) / 2 + line.descent;
    return SyntheticTextLayout { fontSize, line.width, line.ascent, line.descent, QPointF(x, baselineY) };
}

void ImageRedactionRenderer::drawSyntheticText(const QString &text, const QRectF &maskRect, QPainter &painter,
    const QColor &textColor, double canvasHeight) const
{
    const std::optional<SyntheticTextLayout> layout = layoutSyntheticText(text, maskRect);
    if (!layout)
        return;
    const double scale = layout->fontSize / kReferencePixelSize;
    painter.save();
    painter.setPen(textColor);
    painter.setFont(m_referenceFont);
    // The translation is in canvas pixels and has to come before the scaling, which would
    // otherwise shrink it too.
    painter.translate(layout->baselineOrigin.x(), canvasHeight - layout->baselineOrigin.y());
    painter.scale(scale, scale);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}
