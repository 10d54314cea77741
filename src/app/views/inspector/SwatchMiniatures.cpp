/*
 * Draws the small pictures that show what each mask style does to a line of text. paint() chooses
 * by style: solid, blur and pixelate first draw the same two guide bars and lay their mask over
 * them, while synthetic draws a tinted plate with sample text instead. The blurred text comes from
 * an image held in a static cache, and the pixel grid from pixelateCells(), which computes only
 * positions and grey levels. The pictures are centred in the given area, and the painter is handed
 * back in the state it came in.
 */
#include "views/inspector/SwatchMiniatures.h"

#include <cmath>

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include "kit/Shapes.h"
#include "render/MaskFilters.h"

namespace SwatchMiniatures {

namespace {

constexpr qreal kGuideFirstWidth = 44;
constexpr qreal kGuideSecondWidth = 31;
constexpr qreal kGuideHeight = 2;
constexpr qreal kGuideSpacing = 5;
constexpr QSizeF kSolidBar { 38, 9 };
constexpr qreal kDarkBarRim = 0.28;
constexpr qreal kBlurSampleSize = 9;
constexpr qreal kBlurRadius = 2.1;
constexpr QSizeF kSyntheticPlate { 44, 16 };
constexpr qreal kSyntheticPlateRadius = 4;
constexpr qreal kSyntheticSampleSize = 8;
constexpr qreal kCellPitch = 6;
constexpr qreal kCellSide = 6.35; // a little over the pitch, so that no seam shows between cells
constexpr qreal kGridMaxWidth = 42;
constexpr qreal kGridInset = 12;

QRectF centred(const QPointF &centre, const QSizeF &size)
{
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

// Two bars that stand for two lines of text.
void paintSampleGuide(QPainter &painter, const QRectF &area, Theme::Appearance appearance)
{
    const QColor label = Theme::color(Theme::Color::label, appearance);
    // The two bars and their gap are 2 * 2 + 5 = 9 high, so in an area 28 high they start at 14 -
    // 4.5 = 9.5. kSolidBar is 9 high too and therefore covers the same band.
    const qreal top = area.center().y() - (2 * kGuideHeight + kGuideSpacing) / 2;
    const qreal centreX = area.center().x();
    painter.fillPath(
        Shapes::capsule(QRectF(centreX - kGuideFirstWidth / 2, top, kGuideFirstWidth, kGuideHeight)),
        Theme::withOpacity(label, Theme::Opacity::guideFirst));
    painter.fillPath(Shapes::capsule(QRectF(centreX - kGuideSecondWidth / 2,
                         top + kGuideHeight + kGuideSpacing, kGuideSecondWidth, kGuideHeight)),
        Theme::withOpacity(label, Theme::Opacity::guideSecond));
}

// The blurred sample text, made once per colour and resolution: the blur runs over a transparent
// margin, so that the text fades out at its edges.
QImage blurredSample(const QColor &color, qreal devicePixelRatio)
{
    static QHash<QString, QImage> cache;
    // The ratio belongs in the key because the image holds device pixels; without it a sample made
    // for one screen would be reused on a sharper one. Entries stay for the life of the program.
    const QString key = color.name(QColor::HexArgb) + QString::number(devicePixelRatio);
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    const QFont font = Theme::systemFont(kBlurSampleSize, QFont::DemiBold, Theme::FontDesign::monospaced);
    const QFontMetricsF metrics(font);
    // Three radii are 6.3, rounded up to 7, and 1 more gives 8 on each side. With too small a
    // margin the soft edge would be cut off at the image border.
    const qreal margin = std::ceil(3 * kBlurRadius) + 1;
    const QSizeF logical(metrics.horizontalAdvance(blurSample) + 2 * margin, metrics.height() + 2 * margin);
    QImage sharp((logical * devicePixelRatio).toSize(), QImage::Format_RGBA8888_Premultiplied);
    sharp.fill(Qt::transparent);
    // Set before the painter opens, so that the font and the rectangle below are in logical units.
    sharp.setDevicePixelRatio(devicePixelRatio);
    {
        // The inner scope ends this painter before the blur reads the image.
        QPainter painter(&sharp);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(QPointF(0, 0), logical), Qt::AlignCenter, blurSample);
    }
    // The image is in device pixels, so the radius grows with it: 2.1 becomes 4.2 at a ratio of 2.
    // If the blur gives a null image, the sharp text is used and cached in its place.
    QImage blurred = MaskFilters::gaussianBlur(sharp, sharp.rect(), kBlurRadius * devicePixelRatio);
    if (blurred.isNull())
        blurred = sharp;
    blurred.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, blurred);
    return blurred;
}

} // namespace

// The column count is rounded up, so the last cell can pass the grid's width: a width of 50 gives
// a grid of 38 and 7 columns, from 6 to 6 + 36 + 6.35 = 48.35. A width of 12 or less leaves no
// grid and gives an empty result.
std::vector<PixelCell> pixelateCells(qreal width, qreal height)
{
    std::vector<PixelCell> cells;
    const qreal gridWidth = std::min(width - kGridInset, kGridMaxWidth);
    const int columns = int(std::ceil(gridWidth / kCellPitch));
    if (columns <= 0)
        return cells;
    const qreal x0 = (width - gridWidth) / 2;
    const qreal y0 = (height - 2 * kCellPitch) / 2;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < columns; ++c) {
            // A fixed pattern, so that every repaint shows the same greys: k runs 0, 3, 1, 4, 2 in
            // the upper row and 2, 0, 3, 1, 4 in the lower, then repeats. Two cells above each
            // other never match, and the white level stays between 0.18 and 0.54.
            const int k = r == 0 ? (3 * c) % 5 : (3 * c + 7) % 5;
            cells.push_back(
                { QRectF(x0 + kCellPitch * c, y0 + kCellPitch * r, kCellSide, kCellSide), 0.18 + 0.09 * k });
        }
    }
    return cells;
}

void paint(QPainter &painter, const QRectF &area, MaskStyle style, Theme::Appearance appearance)
{
    // The cases change the pen, the font and the origin, and restore() at the end undoes that, so
    // a case must leave by break, not return.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = area.center();
    switch (style) {
    case MaskStyle::solid: {
        paintSampleGuide(painter, area, appearance);
        const QPainterPath bar = Shapes::capsule(centred(centre, kSolidBar));
        painter.fillPath(bar, Theme::Fixed::solidMaskBar());
        // The near-black bar all but vanishes on the dark preview; a faint rim keeps its shape readable.
        if (appearance == Theme::Appearance::dark) {
            // The path is 37 by 8, so that a stroke 1 wide centred on it ends at the bar's own
            // edge.
            painter.strokePath(Shapes::capsule(centred(centre, kSolidBar - QSizeF(1, 1))),
                QPen(Theme::withOpacity(Theme::color(Theme::Color::label, appearance), kDarkBarRim), 1));
        }
        break;
    }
    case MaskStyle::blur: {
        paintSampleGuide(painter, area, appearance);
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QImage sample = blurredSample(Theme::color(Theme::Color::label, appearance), ratio);
        // The size includes the transparent margin, which is equal on opposite sides, so centring
        // the image centres the text.
        const QSizeF size = sample.deviceIndependentSize();
        painter.drawImage(centred(centre, size).topLeft(), sample);
        break;
    }
    case MaskStyle::pixelate:
        paintSampleGuide(painter, area, appearance);
        // The cells count from the area's top-left corner. The guide has to be drawn before this
        // move, as it uses the painter's own coordinates.
        painter.translate(area.topLeft());
        for (const PixelCell &cell : pixelateCells(area.width(), area.height()))
            painter.fillRect(cell.rect, Theme::rgb(cell.white, cell.white, cell.white));
        break;
    case MaskStyle::synthetic: {
        const QColor accent = Theme::color(Theme::Color::controlAccent, appearance);
        const QRectF plate = centred(centre, kSyntheticPlate);
        painter.fillPath(Shapes::continuousRoundedRect(plate, kSyntheticPlateRadius),
            Theme::withOpacity(accent, Theme::Opacity::syntheticFill));
        painter.setFont(
            Theme::systemFont(kSyntheticSampleSize, QFont::DemiBold, Theme::FontDesign::monospaced));
        // Replaces the NoPen set above, with which drawText() would draw nothing.
        painter.setPen(accent);
        painter.drawText(plate, Qt::AlignCenter, syntheticSample);
        break;
    }
    }
    painter.restore();
}

} // namespace SwatchMiniatures
