#pragma once

// Tiny image files that claim many large frames: every frame draws one pixel (or nothing) onto a
// canvas of `width` x `height`, and a decoder hands each frame back at the canvas's full size. A file
// of a few hundred bytes to a few tens of kilobytes thus decodes to gigabytes unless frames are
// rationed. Written byte by byte, as no Qt writer makes animated or multi-page files.

#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QSize>

namespace ManyFrameImages {

namespace detail {

inline void putLE16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline void putLE24(QByteArray &out, quint32 value)
{
    putLE16(out, value & 0xFFFF);
    out.append(char((value >> 16) & 0xFF));
}

inline void putLE32(QByteArray &out, quint32 value)
{
    putLE16(out, value & 0xFFFF);
    putLE16(out, value >> 16);
}

} // namespace detail

// An animated GIF: a logical screen of width x height, `frames` frames of one black pixel each, one
// after the other along the top row. 40 frames of 3000 x 3000 make 959 bytes.
inline QByteArray gif(int width, int height, int frames)
{
    using namespace detail;
    QByteArray out("GIF89a");
    putLE16(out, width);
    putLE16(out, height);
    out.append(char(0x80)); // a global colour table of two entries
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray::fromHex("000000ffffff"));
    // Looping, as animations found in the wild are.
    out.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000"));
    for (int i = 0; i < frames; ++i) {
        out.append(QByteArray::fromHex("21f904000a000000")); // 0.1 s per frame
        out.append(char(0x2C));
        putLE16(out, i % width);
        putLE16(out, 0);
        putLE16(out, 1);
        putLE16(out, 1);
        out.append(char(0));
        // Minimum code size 2; the codes clear (4), colour 0 and end (5), three bits each.
        const quint32 codes = 4 | (0 << 3) | (5 << 6);
        out.append(char(2));
        out.append(char(2));
        out.append(char(codes & 0xFF));
        out.append(char((codes >> 8) & 0xFF));
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// An animated WebP: a canvas of width x height and `frames` frames, each a lossless 1 x 1 pixel.
inline QByteArray webp(int width, int height, int frames)
{
    using namespace detail;
    // A complete lossless bitstream of one transparent pixel (13 bytes, padded to an even size).
    QByteArray vp8l("VP8L");
    putLE32(vp8l, 13);
    vp8l.append(QByteArray::fromHex("2f00000010071011118888fe0700"));

    QByteArray body("WEBP");
    body.append("VP8X");
    putLE32(body, 10);
    body.append(char(0x12)); // animation and alpha
    body.append(QByteArray(3, '\0'));
    putLE24(body, width - 1);
    putLE24(body, height - 1);
    body.append("ANIM");
    putLE32(body, 6);
    putLE32(body, 0); // background colour
    putLE16(body, 0); // loop forever
    for (int i = 0; i < frames; ++i) {
        body.append("ANMF");
        putLE32(body, 16 + vp8l.size());
        putLE24(body, 0); // x / 2
        putLE24(body, 0); // y / 2
        putLE24(body, 0); // width - 1
        putLE24(body, 0); // height - 1
        putLE24(body, 100); // duration in ms
        body.append(char(0)); // blend, keep
        body.append(vp8l);
    }
    QByteArray out("RIFF");
    putLE32(out, body.size());
    out.append(body);
    return out;
}

// A multi-page TIFF: one page of black RGB pixels per size in `pages`, pages of one size pointing at the
// same deflated strip.
inline QByteArray tiff(const std::vector<QSize> &pages)
{
    using namespace detail;
    QByteArray out("II");
    putLE16(out, 42);
    putLE32(out, 0); // the first directory's offset, filled in below
    const quint32 bitsOffset = quint32(out.size());
    putLE16(out, 8);
    putLE16(out, 8);
    putLE16(out, 8);
    std::map<std::pair<int, int>, std::pair<quint32, quint32>> strips; // size -> offset, length
    for (const QSize &size : pages) {
        const auto key = std::make_pair(size.width(), size.height());
        if (strips.count(key))
            continue;
        // qCompress puts the uncompressed length before the zlib stream that TIFF's deflate expects.
        const QByteArray strip
            = qCompress(QByteArray(qsizetype(size.width()) * size.height() * 3, '\0'), 9).mid(4);
        strips[key] = { quint32(out.size()), quint32(strip.size()) };
        out.append(strip);
        if (out.size() % 2)
            out.append('\0');
    }
    const quint32 firstDirectory = quint32(out.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((firstDirectory >> (8 * i)) & 0xFF);

    const int entries = 10;
    const quint32 directorySize = 2 + entries * 12 + 4;
    const auto entry = [&out](quint16 tag, quint16 type, quint32 count, quint32 value) {
        putLE16(out, tag);
        putLE16(out, type);
        putLE32(out, count);
        putLE32(out, value);
    };
    constexpr quint16 kShort = 3;
    constexpr quint16 kLong = 4;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const QSize size = pages[page];
        const auto strip = strips.at(std::make_pair(size.width(), size.height()));
        putLE16(out, entries);
        entry(256, kLong, 1, size.width());
        entry(257, kLong, 1, size.height());
        entry(258, kShort, 3, bitsOffset);
        entry(259, kShort, 1, 8); // deflate
        entry(262, kShort, 1, 2); // RGB
        entry(273, kLong, 1, strip.first);
        entry(277, kShort, 1, 3);
        entry(278, kLong, 1, size.height());
        entry(279, kLong, 1, strip.second);
        entry(284, kShort, 1, 1);
        const bool last = page + 1 == pages.size();
        putLE32(out, last ? 0 : firstDirectory + quint32(page + 1) * directorySize);
    }
    return out;
}

// `pages` pages of width x height.
inline QByteArray tiff(int width, int height, int pages)
{
    return tiff(std::vector<QSize>(std::size_t(pages), QSize(width, height)));
}

} // namespace ManyFrameImages
