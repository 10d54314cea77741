// Writes a starting corpus for veilmark-fuzz-intake into the folder given: a small image in every
// format Qt writes, animated and multi-page files, each prefixed for every way in (see IntakeInput.h),
// and a few file lists for the clipboard.
#include <cstdio>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "IntakeInput.h"
#include "ManyFrameImages.h"

namespace {

// True only if the file opened and took the full byte count. A seed of the same name from an
// earlier run is overwritten.
bool writeSeed(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage sample()
{
    QImage image(17, 11, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(2, 2, 6, 4, QColor(200, 30, 40, 180));
    painter.drawLine(0, 10, 16, 0);
    return image;
}

} // namespace

// Exits with 2 for wrong usage and 1 if the folder cannot be made. A seed that cannot be written
// only lowers the printed count.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Checked after the application is constructed, because Qt first takes the options it knows,
    // such as -platform, out of argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents, and also succeeds if it already exists.
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;

    QList<std::pair<QByteArray, QByteArray>> images; // name, bytes
    const QImage image = sample();
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // A format whose writer refuses this image gets no seeds.
        if (writer.write(image))
            images.append({ format, bytes });
    }
    images.append({ "animated-gif", ManyFrameImages::gif(9, 7, 3) });
    images.append({ "animated-webp", ManyFrameImages::webp(9, 7, 3) });
    images.append({ "paged-tiff", ManyFrameImages::tiff(9, 7, 3) });

    // The drop seeds store an index into this list, so they select the intended format only if the
    // fuzz target runs with the same Qt image plugins.
    const QList<QByteArray> dropFormats = IntakeInput::dropFormats();
    int written = 0;
    for (const auto &[name, bytes] : images) {
        const QString base = QString::fromLatin1(name);
        // The flag byte 0 offers the bytes as both TIFF and PNG. The first byte is wrapped in a
        // QByteArray because adding two chars would yield a number instead of two bytes.
        bool ok = writeSeed(folder, base + QStringLiteral(".file"), char(IntakeInput::file) + bytes)
            && writeSeed(folder, base + QStringLiteral(".clipboard"),
                QByteArray(1, char(IntakeInput::clipboardImage)) + char(0) + bytes);
        // The drop's format: the image type of this format where the readers name one, else PNG's.
        qsizetype index = -1;
        // PNG is taken only while nothing is chosen, and a match by name replaces it, so the order
        // of the list does not matter. For "jpeg" the entry "image/jpeg" wins; "animated-gif"
        // matches no type and stays with PNG.
        for (qsizetype i = 0; i < dropFormats.size(); ++i) {
            if (dropFormats[i].endsWith("/" + name) || (index < 0 && dropFormats[i] == "image/png"))
                index = i;
        }
        ok = ok && writeSeed(folder, base + QStringLiteral(".drop"),
            QByteArray(1, char(IntakeInput::drop)) + char(index) + bytes);
        // A base name counts only when its three seeds were all written.
        written += ok ? 3 : 0;
    }
    // The zero byte is added as a char, because inside a literal it would end the string. The
    // first list has none and so fills only the URI list; the others also fill the file manager's
    // list.
    const QList<QByteArray> lists = {
        "file:///nowhere/a.png\r\n# a comment\nfile:a.png\n",
        QByteArray("a.png\n") + '\0' + "copy\nfile:///tmp/b.PNG\nfile:///tmp/d.png\n",
        QByteArray("http://example.com/x.png\nfile://host/x.png\nfile:///%2e%2e/c.png\n") + '\0' + "cut\n",
    };
    for (qsizetype i = 0; i < lists.size(); ++i)
        written += writeSeed(folder, QStringLiteral("list-%1.files").arg(i),
            char(IntakeInput::clipboardFiles) + lists[i]);
    std::printf("%d seeds in %s\n", written, argv[1]);
    return 0;
}
