#pragma once

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <optional>

#include "state/SourceImage.h"

class QMimeData;

// What a drop on the image column brings in. Only the first dropped item counts: a file, loaded as an
// opened file is, or else an image, processed as a pasted one; anything else is refused.
struct DroppedItem
{
    enum class Kind { fileURL, image };

    Kind kind = Kind::fileURL;
    QUrl fileURL;
    // An image object dragged within the application, or the encoded bytes of one from elsewhere.
    QImage image;
    QByteArray imageData;

    // The image as the view model takes it: empty when it does not decode.
    SourceImage loadImage() const;
};

namespace CanvasDrop {

// Whether a drag carries anything at all: a file, an image or plain data. The column shows that it
// would take it while such a drag hovers, even if the drop then turns out to hold nothing usable.
bool carriesContent(const QMimeData *mime);

// The item a drop is loaded as, or nothing when the drop is refused.
std::optional<DroppedItem> firstItem(const QMimeData *mime);

} // namespace CanvasDrop
