#pragma once

#include <vector>

#include <QImage>
#include <QString>

// An image as it was brought in: the frames of it that were read (a pasted bitmap has one; of an
// animation or a multi-page file only the largest frame read is kept). Recognition and rendering use
// the largest of them.
class SourceImage
{
public:
    // The most memory the pixels of an image may take: a single image larger than this is refused as
    // it is decoded, and the frames read from one file stop before they take more than this together.
    static constexpr qint64 decodeBudget = 256LL * 1024 * 1024;

    SourceImage() = default;
    SourceImage(QImage image); // NOLINT: a single bitmap is an image with one frame
    explicit SourceImage(std::vector<QImage> frames)
        : m_frames(std::move(frames))
    { }

    // Reads the frames of an encoded image while all of them together stay within decodeBudget and
    // keeps the largest (the first of equal ones). An image whose first frame does not decode, or
    // alone takes more than the budget, is empty.
    static SourceImage fromData(const QByteArray &data);
    // The first frame of an encoded image, within decodeBudget; a null image when it does not decode.
    static QImage firstFrame(const QByteArray &data);

    bool isEmpty() const { return m_frames.empty(); }
    const std::vector<QImage> &frames() const { return m_frames; }

    bool operator==(const SourceImage &other) const;

private:
    std::vector<QImage> m_frames;
};

// The frame with the most pixels (width x height), the first of equal ones; a null image when there is
// no frame or the chosen one has no pixels.
QImage largestBitmap(const SourceImage &image);
