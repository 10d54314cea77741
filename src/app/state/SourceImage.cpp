#include "state/SourceImage.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>

namespace {

qint64 pixelCount(const QImage &image)
{
    return qint64(image.width()) * qint64(image.height());
}

// The reader refuses a single image whose pixels would take more than the budget. The limit is the
// reader's for the whole process; it is set before the first image is read and never changed.
void limitReader()
{
    static const bool limited = [] {
        QImageReader::setAllocationLimit(int(SourceImage::decodeBudget / (1024 * 1024)));
        return true;
    }();
    Q_UNUSED(limited);
}

// What the reader's next frame will take, as far as it tells before decoding: its size in its format,
// and for an animation no less than the frame before (every frame of one is drawn on the same canvas,
// whatever size the reader reports for the part a frame changes).
qint64 expectedBytes(const QImageReader &reader, qint64 previousBytes)
{
    qint64 expected = 0;
    const QSize size = reader.size();
    if (size.isValid()) {
        const int depth = std::max(32, int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel()));
        expected = qint64(size.width()) * size.height() * (depth / 8);
    }
    if (reader.supportsAnimation())
        expected = std::max(expected, previousBytes);
    return expected;
}

} // namespace

SourceImage::SourceImage(QImage image)
{
    if (!image.isNull())
        m_frames.push_back(std::move(image));
}

SourceImage SourceImage::fromData(const QByteArray &data)
{
    limitReader();
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A tiny file may claim thousands of frames, each as large as its canvas: frames are read only while
    // all of them together stay within the budget, and only the largest is kept.
    QImage largest;
    qint64 previousBytes = 0;
    qint64 spent = 0;
    // A damaged file may claim any number of frames; reading stops at the first that does not decode.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && spent + expectedBytes(reader, previousBytes) > decodeBudget)
            break;
        QImage frame;
        if (!reader.read(&frame) || frame.isNull())
            break;
        previousBytes = frame.sizeInBytes();
        spent += previousBytes;
        if (spent > decodeBudget)
            break;
        if (pixelCount(frame) > pixelCount(largest))
            largest = std::move(frame);
        // Animated formats step to the next frame as they read; paged ones (TIFF) are moved on.
        if (!reader.supportsAnimation() && !reader.jumpToNextImage())
            break;
    }
    return SourceImage(std::move(largest));
}

QImage SourceImage::firstFrame(const QByteArray &data)
{
    limitReader();
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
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
        const qint64 pixels = pixelCount(frame);
        if (pixels > largestPixels) {
            largest = &frame;
            largestPixels = pixels;
        }
    }
    return largest ? *largest : QImage();
}
