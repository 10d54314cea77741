#pragma once

#include <vector>

#include <QImage>
#include <QString>

// An image as it was brought in: every frame the source holds (a multi-image TIFF or ICO file has
// several, a pasted bitmap one). Recognition and rendering use the largest of them.
class SourceImage
{
public:
    SourceImage() = default;
    SourceImage(QImage image); // NOLINT: a single bitmap is an image with one frame
    explicit SourceImage(std::vector<QImage> frames)
        : m_frames(std::move(frames))
    { }

    // Reads every frame of an encoded image (Qt's allocation limit applies to each). An image no frame
    // of which decodes is empty.
    static SourceImage fromData(const QByteArray &data);

    bool isEmpty() const { return m_frames.empty(); }
    const std::vector<QImage> &frames() const { return m_frames; }

    bool operator==(const SourceImage &other) const;

private:
    std::vector<QImage> m_frames;
};

// The frame with the most pixels (width x height), the first of equal ones; a null image when there is
// no frame or the chosen one has no pixels.
QImage largestBitmap(const SourceImage &image);
