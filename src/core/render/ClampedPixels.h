#pragma once

#include <algorithm>

#include <QImage>
#include <QRect>

// Read access to the pixels of one rectangle of an image, in the canvas format, with coordinates
// outside the rectangle clamped onto its border. For a rectangle that is a filter's reach clipped to
// the image this is exactly the image with its edge pixels extended outward. An image already in the
// canvas format is read in place; any other is converted, the rectangle only.
class ClampedPixels
{
public:
    static constexpr QImage::Format format = QImage::Format_RGBA8888_Premultiplied;
    static constexpr int channels = 4;

    ClampedPixels(const QImage &source, const QRect &rect)
        : m_rect(rect)
    {
        if (source.format() == format) {
            m_image = source;
            m_offset = rect.topLeft();
        } else {
            m_image = source.copy(rect).convertToFormat(format);
        }
    }

    bool isNull() const { return m_image.isNull(); }
    const QRect &rect() const { return m_rect; }

    // The row nearest to y, starting at the rectangle's left edge.
    const uchar *scanLine(int y) const
    {
        const int row = std::clamp(y, m_rect.top(), m_rect.bottom()) - m_rect.top() + m_offset.y();
        return m_image.constScanLine(row) + channels * m_offset.x();
    }

    // Byte offset of the column nearest to x in a row from scanLine().
    int offset(int x) const
    {
        return channels * (std::clamp(x, m_rect.left(), m_rect.right()) - m_rect.left());
    }

    // Adds the bytes of pixels x0 .. x0 + count - 1 of a row from scanLine() to sum[4 * k + channel].
    template <typename Sum> void addRow(const uchar *line, int x0, int count, Sum *sum) const
    {
        const int insideStart = std::clamp(m_rect.left() - x0, 0, count);
        const int insideEnd = std::clamp(m_rect.right() + 1 - x0, insideStart, count);
        const auto addPixel = [&](int k) {
            const uchar *p = line + offset(x0 + k);
            for (int c = 0; c < channels; ++c)
                sum[k * channels + c] += p[c];
        };
        for (int k = 0; k < insideStart; ++k)
            addPixel(k);
        int k = insideStart;
        for (; k + blockPixels <= insideEnd; k += blockPixels)
            addBlock(line + offset(x0 + k), sum + k * channels);
        for (; k < count; ++k)
            addPixel(k);
    }

    // Asks for a row while the one before is being read: rows lie a whole image row apart, too far
    // for the hardware to guess.
    void prefetchRow(int y, int x0, int count) const
    {
#if defined(__GNUC__)
        const uchar *line = scanLine(y);
        for (int at = offset(x0), last = offset(x0 + count - 1); at <= last; at += 64)
            __builtin_prefetch(line + at);
#else
        Q_UNUSED(y);
        Q_UNUSED(x0);
        Q_UNUSED(count);
#endif
    }

private:
    static constexpr int blockPixels = 16;

    // A fixed-size loop, which the compiler turns into vector code.
    template <typename Sum> static void addBlock(const uchar *__restrict bytes, Sum *__restrict sum)
    {
        for (int i = 0; i < blockPixels * channels; ++i)
            sum[i] += bytes[i];
    }

    QImage m_image;
    QRect m_rect;
    QPoint m_offset;
};
