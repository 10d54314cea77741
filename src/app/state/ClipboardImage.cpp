/*
 * Turns clipboard contents into one decoded image and puts an image back as encoded data. read()
 * gathers local paths with fileURLs(), tries them in order through imageFromFile(), and looks at
 * raw image data only after no file gave an image. Both ways end in decodeAtLeastMinimum(), so
 * files and raw data meet the same size floor. write() encodes first and touches the clipboard
 * last. Nothing is kept between calls.
 */
#include "state/ClipboardImage.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QSet>

#include "state/ImageFile.h"
#include "state/Pasteboard.h"

namespace ClipboardImage {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
// The list GNOME's and other file managers put on the clipboard when files are copied: "copy" or "cut"
// on the first line, one URL per line after it.
const QString kCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString kTiff = QStringLiteral("image/tiff");
const QString kPng = QStringLiteral("image/png");

// `skipLines` is 1 for the file manager's list, whose first line is a verb and not a URL.
// Splitting at '\n' and then trimming also removes the '\r' of lists with CRLF line ends.
void appendFileURLs(std::vector<QUrl> &urls, const QByteArray &data, int skipLines)
{
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = skipLines; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        // In a URI list a line that starts with '#' is a comment.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
        // Only local files: an image is never fetched from elsewhere.
        if (url.isValid() && url.isLocalFile())
            urls.push_back(url);
    }
}

std::optional<SourceImage> decodeAtLeastMinimum(const QByteArray &bytes)
{
    const QImage image = SourceImage::firstFrame(bytes);
    if (image.isNull())
        return std::nullopt;
    // One short side is enough to refuse: 1 x 500 gives nothing, 2 x 2 passes.
    if (image.width() < minimumSide || image.height() < minimumSide)
        return std::nullopt;
    return SourceImage(image);
}

} // namespace

std::vector<QUrl> fileURLs(const QMimeData *data)
{
    std::vector<QUrl> listed;
    if (!data)
        return listed;
    if (data->hasFormat(kUriList))
        appendFileURLs(listed, data->data(kUriList), 0);
    if (data->hasFormat(kCopiedFiles))
        appendFileURLs(listed, data->data(kCopiedFiles), 1);
    // Qt usually builds these from the same URI list, so repeats are expected here; the loop below
    // drops them.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            listed.push_back(url);
    }

    std::vector<QUrl> unique;
    QSet<QString> seen;
    for (const QUrl &url : listed) {
        const QString path = ImageFile::localPath(url);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        // The canonical path is empty for a file that does not exist. The cleaned absolute path
        // then serves as the key, so that missing files do not all collapse into one empty key.
        const QString key = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // Since the resolved path is handed on, imageFromFile() checks the extension of a link's
        // target: "shot.png" pointing to "data.bin" is refused.
        unique.push_back(QUrl::fromLocalFile(key));
    }
    return unique;
}

std::optional<SourceImage> imageFromFile(const QUrl &url)
{
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    if (std::find(acceptedExtensions.begin(), acceptedExtensions.end(), extension)
        == acceptedExtensions.end())
        return std::nullopt;
    const std::optional<QByteArray> bytes = ImageFile::readRegularFile(url.toLocalFile());
    if (!bytes)
        return std::nullopt;
    return decodeAtLeastMinimum(*bytes);
}

std::optional<SourceImage> read(const Pasteboard &pasteboard)
{
    const QMimeData *data = pasteboard.mimeData();
    if (!data)
        return std::nullopt;
    for (const QUrl &url : fileURLs(data)) {
        if (std::optional<SourceImage> image = imageFromFile(url))
            return image;
    }
    if (data->hasFormat(kTiff))
        return decodeAtLeastMinimum(data->data(kTiff));
    if (data->hasFormat(kPng))
        return decodeAtLeastMinimum(data->data(kPng));
    return std::nullopt;
}

std::optional<QByteArray> encode(const QImage &image, const QByteArray &format)
{
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return std::nullopt;
    return data;
}

bool write(Pasteboard &pasteboard, const QImage &image)
{
    const std::optional<QByteArray> png = encode(image, "png");
    if (!png)
        return false;
    auto *data = new QMimeData;
    data->setData(kPng, *png);
    // TIFF is an extra: when its encoding fails, the PNG is still offered alone.
    if (const std::optional<QByteArray> tiff = encode(image, "tiff"))
        data->setData(kTiff, *tiff);
    return pasteboard.setMimeData(data);
}

} // namespace ClipboardImage
