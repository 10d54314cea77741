#include "state/SourceImage.h"

#include <QBuffer>
#include <QImageReader>

SourceImage::SourceImage(QImage image)
{
    if (!image.isNull())
        m_frames.push_back(std::move(image));
}

SourceImage SourceImage::fromData(const QByteArray &data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    std::vector<QImage> frames;
    // A damaged file may claim any number of frames; reading stops at the first that does not decode.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        QImage frame;
        if (!reader.read(&frame) || frame.isNull())
            break;
        frames.push_back(std::move(frame));
        // Animated formats step to the next frame as they read; paged ones (TIFF) are moved on.
        if (!reader.supportsAnimation() && !reader.jumpToNextImage())
            break;
    }
    return SourceImage(std::move(frames));
}

bool SourceImage::operator==(const SourceImage &other) const
{
    return m_frames == other.m_frames;
}

QImage largestBitmap(const SourceImage &image)
{
    const QImage *largest = nullptr;
    qint64 largestPixels = -1;
    for (const QImage &frame : image.frames()) {
        const qint64 pixels = qint64(frame.width()) * qint64(frame.height());
        if (pixels > largestPixels) {
            largest = &frame;
            largestPixels = pixels;
        }
    }
    return largest ? *largest : QImage();
}
