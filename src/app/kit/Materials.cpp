/*
 * Fills shapes with translucent tones and draws soft shadows. A shadow starts as an alpha mask of
 * a path or an image, with a margin wide enough for the blur; the mask is blurred by three box
 * passes in each direction and tinted with the shadow's colour. Both render functions share that
 * last stage and report through origin where the result belongs, relative to the shape or image.
 * Blurring happens in device pixels, while radii, origins and offsets are in logical ones, so the
 * scale has to be carried through each step.
 */
#include "kit/Materials.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Materials {

namespace {

// How much of the material's tone covers what lies behind it, from the thinnest to the thickest.
constexpr qreal coverage[] = { 0.55, 0.68, 0.8, 0.88, 0.94 };

} // namespace

QColor fill(Material material, Theme::Appearance appearance)
{
    QColor tone = appearance == Theme::Appearance::dark ? QColor(38, 38, 40) : QColor(246, 246, 246);
    // The enumerator's value is the index, so the materials must stay in the order of the coverage
    // table and have no more members than it has entries.
    tone.setAlphaF(float(coverage[int(material)]));
    return tone;
}

QColor fill(Material material)
{
    return fill(material, Theme::currentAppearance());
}

void paint(QPainter &painter, const QPainterPath &shape, Material material, Theme::Appearance appearance)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill(material, appearance));
    painter.restore();
}

} // namespace Materials

namespace Shadows {

namespace {

// Three box blurs in a row come close to a Gaussian of deviation `sigma`; these are their widths.
std::vector<int> boxWidths(qreal sigma)
{
    // For sigma 4 the ideal width is sqrt(65), about 8.06. It is floored to 8 and lowered to the
    // odd 7, with 9 as the upper width; m is 1.5, which rounds to 2, so the widths are 7, 7 and 9.
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    // Widths must be odd so that a box has a middle pixel and its half width (box - 1) / 2 is
    // exact.
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m
        = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4);
    const int lowerCount = int(std::round(m));
    std::vector<int> widths;
    for (int i = 0; i < passes; ++i)
        widths.push_back(i < lowerCount ? lower : upper);
    return widths;
}

// A running-sum box blur of half width `r` along rows (or columns), values outside read as 0.
void boxPass(std::vector<float> &values, int width, int height, int r, bool horizontal)
{
    if (r <= 0)
        return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int stride = horizontal ? 1 : width;
    // The results overwrite the line being read, so the sums are taken from a copy.
    std::vector<float> source(length);
    const float scale = 1.0f / float(2 * r + 1);
    for (int lineIndex = 0; lineIndex < lines; ++lineIndex) {
        float *base = values.data() + (horizontal ? lineIndex * width : lineIndex);
        for (int i = 0; i < length; ++i)
            source[i] = base[i * stride];
        float sum = 0;
        for (int i = 0; i <= std::min(r, length - 1); ++i)
            sum += source[i];
        for (int i = 0; i < length; ++i) {
            base[i * stride] = sum * scale;
            const int add = i + r + 1;
            const int drop = i - r;
            if (add < length)
                sum += source[add];
            if (drop >= 0)
                sum -= source[drop];
        }
    }
}

} // namespace

namespace {

// The coverage of `mask` blurred by `radius` (in logical pixels at `scale` device pixels each) and
// tinted with `color`.
QImage blurredCoverage(const QImage &mask, const QColor &color, qreal radius, qreal scale)
{
    const QSize pixels = mask.size();
    const int width = pixels.width(), height = pixels.height();
    std::vector<float> alpha(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Read row by row, because QImage pads its scan lines and they do not lie back to back as
        // the rows of alpha do.
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * width + x] = line[x] / 255.0f;
    }
    const qreal sigma = radius / 2 * scale;
    // Below this the blur would not be visible, and a zero or negative radius also ends here with
    // the sharp mask.
    if (sigma > 0.2) {
        for (const int box : boxWidths(sigma)) {
            boxPass(alpha, width, height, (box - 1) / 2, true);
            boxPass(alpha, width, height, (box - 1) / 2, false);
        }
    }
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    const float opacity = color.alphaF();
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Rounding errors in the running sums can leave a value slightly under 0 or over 1,
            // which would spill over in the conversion to a byte.
            const float a = std::clamp(alpha[size_t(y) * width + x], 0.0f, 1.0f) * opacity;
            line[x]
                = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(std::lround(a * 255))));
        }
    }
    shadow.setDevicePixelRatio(scale);
    return shadow;
}

} // namespace

QImage render(
    const QPainterPath &shape, const QColor &color, qreal radius, qreal devicePixelRatio, QPointF *origin)
{
    const qreal scale = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Three passes spread the mask by about three sigma, which is 1.5 times the radius; the extra
    // 1 leaves room for smoothed edges. A radius of 8 gives 13.
    const qreal reach = std::max(0.0, radius) * 1.5 + 1;
    const QRectF area = shape.boundingRect().adjusted(-reach, -reach, reach, reach);
    // Rounded down to a whole device pixel so that the image is not resampled when drawn: at scale
    // 2 a left edge of 3.3 becomes floor(6.6) / 2 = 3.
    const QPointF topLeft(std::floor(area.left() * scale) / scale, std::floor(area.top() * scale) / scale);
    if (origin)
        *origin = topLeft;
    const QSize pixels(int(std::ceil((area.right() - topLeft.x()) * scale)),
        int(std::ceil((area.bottom() - topLeft.y()) * scale)));
    if (pixels.isEmpty())
        return {};
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner scope ends the painter before the mask is read.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(-topLeft);
        painter.fillPath(shape, Qt::black);
    }
    return blurredCoverage(mask, color, radius, scale);
}

QImage render(const QImage &image, const QColor &color, qreal radius, QPointF *origin)
{
    if (image.isNull())
        return {};
    const qreal scale = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // Counted in device pixels, since the mask is built from the image's own pixels. Radius 8 at a
    // ratio of 2 gives 26, so the origin is (-13, -13) and the mask grows by 52 each way.
    const int reach = int(std::ceil((std::max(0.0, radius) * 1.5 + 1) * scale));
    if (origin)
        *origin = QPointF(-reach / scale, -reach / scale);
    QImage mask(image.width() + 2 * reach, image.height() + 2 * reach, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        source.setDevicePixelRatio(1); // copied pixel for pixel
        QPainter painter(&mask);
        // An Alpha8 mask keeps only the alpha of what is drawn, so the image's colours do not
        // matter.
        painter.drawImage(QPoint(reach, reach), source);
    }
    return blurredCoverage(mask, color, radius, scale);
}

void paint(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal radius, QPointF offset)
{
    const QTransform device = painter.deviceTransform();
    // The root of the determinant is the mean scale of the transform and is not changed by
    // rotation. A transform that flattens everything gives 0, and 1 is used instead.
    const qreal scale = std::sqrt(std::abs(device.m11() * device.m22() - device.m12() * device.m21()));
    QPointF origin;
    const QImage shadow = render(shape, color, radius, scale > 0 ? scale : 1.0, &origin);
    if (shadow.isNull())
        return;
    // The offset moves the finished image only. The shadow also fills the area under the shape, so
    // the shape has to be painted after it.
    painter.drawImage(origin + offset, shadow);
}

Style emptyTile(Theme::Appearance appearance)
{
    return { Theme::withOpacity(
                 Theme::color(Theme::Color::shadow, appearance), Theme::Opacity::emptyTileShadow),
        8, { 0, 3 } };
}

void paint(QPainter &painter, const QPainterPath &shape, const Style &style)
{
    paint(painter, shape, style.color, style.radius, style.offset);
}

} // namespace Shadows
