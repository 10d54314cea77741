#include "state/ImageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ImageFile {

QString localPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0
        && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return QString();
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return path;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without blocking and checked on the open descriptor, so that a FIFO swapped in after any
    // earlier look can neither block the open nor be read.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit) {
        ::close(descriptor);
        return std::nullopt;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
#else
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > limit)
        return std::nullopt;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
#endif
    // Read in pieces rather than into room for the largest file allowed: that room would be taken for
    // every file, however small, and refused where address space is limited. The file may have grown
    // since it was looked at: never read past the limit.
    QByteArray bytes;
    char piece[64 * 1024];
    for (;;) {
        const qint64 count = file.read(piece, qint64(sizeof piece));
        if (count < 0 || file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (count == 0)
            break;
        if (bytes.size() + count > limit)
            return std::nullopt;
        bytes.append(piece, qsizetype(count));
    }
    return bytes;
}

std::optional<SourceImage> load(const QUrl &url)
{
    const std::optional<QByteArray> bytes = readRegularFile(localPath(url));
    if (!bytes)
        return std::nullopt;
    SourceImage image = SourceImage::fromData(*bytes);
    if (image.isEmpty())
        return std::nullopt;
    return image;
}

} // namespace ImageFile
