#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "state/SourceImage.h"

// Reading image files the user names (opened, dropped or listed on the clipboard). Only regular files
// of a sane size are read: a FIFO or a device would block the application, a multi-gigabyte file
// would exhaust it. Decoding keeps Qt's allocation limit for the pixels.
namespace ImageFile {

// The absolute path of the file on this machine that a file URL names (its host empty, "localhost" or
// this machine's name), or an empty string: a URL with another host names a file on that host, and one
// without a path or with a relative one names no file.
QString localPath(const QUrl &url);

// Larger files are refused before they are read.
inline constexpr qint64 maximumFileSize = 256LL * 1024 * 1024;

// The bytes of a regular local file of at most `limit` bytes; nothing for anything else.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit = maximumFileSize);

// The image of the file at `url` (a file on this machine, see localPath); nothing when the file is not
// readable as above or no frame decodes.
std::optional<SourceImage> load(const QUrl &url);

} // namespace ImageFile
