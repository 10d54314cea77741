#pragma once

// How a fuzz input is laid out: its first byte says which way into the application its bytes take,
// the rest is what comes in that way.
//
//   way 0, file:            the bytes of an opened or dropped file
//   way 1, clipboard image: one flag byte (1: offered as TIFF, 2: as PNG, 0 or 3: as both), then the
//                           image data the clipboard offers
//   way 2, clipboard files: the text of the URI list, a zero byte, the text of the file manager's list
//                           of copied files (each optional)
//   way 3, drop:            one byte choosing the dropped format among dropFormats(), then its data

#include <QByteArray>
#include <QImageReader>
#include <QList>

namespace IntakeInput {

enum Way : unsigned char { file = 0, clipboardImage = 1, clipboardFiles = 2, drop = 3, wayCount = 4 };

// The formats a drop may carry: the image types the readers know, then what a drag within the
// application or from a file manager carries.
inline QList<QByteArray> dropFormats()
{
    QList<QByteArray> formats = QImageReader::supportedMimeTypes();
    formats.append("application/x-qt-image");
    formats.append("text/uri-list");
    return formats;
}

} // namespace IntakeInput
