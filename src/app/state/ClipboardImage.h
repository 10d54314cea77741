#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include "state/SourceImage.h"

class Pasteboard;
class QMimeData;

// Images on the clipboard: read from the files it names or from its image data, written as PNG and
// TIFF.
namespace ClipboardImage {

// Files named on the clipboard are read only with one of these extensions (compared lower-cased).
inline const std::array<QString, 9> acceptedExtensions = { QStringLiteral("png"), QStringLiteral("jpg"),
    QStringLiteral("jpeg"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("gif"),
    QStringLiteral("webp"), QStringLiteral("bmp"), QStringLiteral("heic") };

// Smaller images (in either direction) do not count as an image.
inline constexpr int minimumSide = 2;

// The local files the clipboard names, in order: the URI list as written, the file manager's list of
// copied files, then the URLs Qt reads from it; each file once (by its path with symbolic links
// resolved), in its resolved form.
std::vector<QUrl> fileURLs(const QMimeData *data);

// The image of one named file: only with an accepted extension, only a regular file of a sane size,
// and only when it decodes to at least 2 x 2 pixels.
std::optional<SourceImage> imageFromFile(const QUrl &url);

// The image on the clipboard: the first named file that gives one, else the TIFF data, else (only when
// there is no TIFF data) the PNG data.
std::optional<SourceImage> read(const Pasteboard &pasteboard);

// The image encoded in `format` ("png", "tiff", "jpeg"), or nothing when encoding fails.
std::optional<QByteArray> encode(const QImage &image, const QByteArray &format);

// Puts the image on the clipboard as PNG, then TIFF. Leaves the clipboard untouched when PNG encoding
// fails; true only when the clipboard then offers the image.
bool write(Pasteboard &pasteboard, const QImage &image);

} // namespace ClipboardImage
