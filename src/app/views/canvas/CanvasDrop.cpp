/*
 * Reduces the mime data of a drag to at most one item, trying a local file first, then an image
 * object, then encoded bytes in a format Qt can read. Encoded bytes are only copied out here; they
 * are decoded when loadImage is called on the item.
 */
#include "views/canvas/CanvasDrop.h"

#include <QImageReader>
#include <QMimeData>

bool CanvasDrop::carriesContent(const QMimeData *mime)
{
    return mime && !mime->formats().isEmpty();
}

std::optional<DroppedItem> CanvasDrop::firstItem(const QMimeData *mime)
{
    if (!carriesContent(mime))
        return std::nullopt;

    // Several files dropped at once are several items; the first is the one loaded.
    if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        // Only the first URL is looked at. When it does not name a local file, as with a web
        // address, the search goes on to the image data below.
        if (!urls.isEmpty() && urls.first().isLocalFile()) {
            DroppedItem item;
            item.kind = DroppedItem::Kind::fileURL;
            item.fileURL = urls.first();
            return item;
        }
    }

    if (mime->hasImage()) {
        DroppedItem item;
        item.kind = DroppedItem::Kind::image;
        item.image = qvariant_cast<QImage>(mime->imageData());
        return item;
    }
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    // The formats are tried in the order the drag lists them, so the first readable one wins.
    for (const QString &format : mime->formats()) {
        if (readable.contains(format.toLatin1())) {
            DroppedItem item;
            item.kind = DroppedItem::Kind::image;
            item.imageData = mime->data(format);
            return item;
        }
    }
    return std::nullopt;
}

SourceImage DroppedItem::loadImage() const
{
    if (kind != Kind::image)
        return {};
    if (!image.isNull())
        return SourceImage(image);
    if (!imageData.isEmpty())
        return SourceImage::fromData(imageData);
    return {};
}
