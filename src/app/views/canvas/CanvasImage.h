#pragma once

#include <QImage>
#include <QRectF>

#include <vector>

class QPainter;

// The picture the canvas shows, kept ready to be drawn at any zoom without scaling the whole of it on
// every paint. Beside the picture it keeps copies halved once, twice and so on, made on demand the
// first time a zoom needs them. Shown smaller than its pixels, the picture is reduced once per
// displayed size, from the copy closest above it (so that no reduction is by more than half and the
// result stays sharp), and painting copies the exposed part; shown at its size or larger, the exposed
// part alone is drawn straight from the picture.
class CanvasImage
{
public:
    // Takes a new picture; the reduced copies of the previous one are dropped. Handing the same picture
    // again (the same data) keeps them.
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    bool isNull() const { return m_image.isNull(); }
    QSize pixelSize() const { return m_image.size(); }

    // Draws the picture stretched to `frame`, only where it meets `exposed` (both in the painter's
    // logical coordinates, with no transform beyond a translation and the device pixel ratio).
    void paint(QPainter &painter, const QRectF &frame, const QRectF &exposed);

    // The copy a paint at `deviceScale` device pixels per image pixel draws from: 0 is the picture
    // itself, n the picture halved n times.
    int levelFor(qreal deviceScale) const;
    // How many reduced copies exist now.
    int levelsMade() const { return int(m_levels.size()); }
    // The size, in device pixels, the picture was last reduced to for display (empty: none).
    QSize displaySize() const { return m_display.size(); }

private:
    const QImage &level(int index);

    QImage m_image;
    std::vector<QImage> m_levels;
    QImage m_display;
};
