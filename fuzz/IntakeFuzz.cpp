// libFuzzer target for the image intake: every input goes the way its first byte names (see
// IntakeInput.h) through the code the application uses, and what comes out must keep the intake's
// promises: frames that are not null and within the decoding budget, clipboard images of at least
// 2 x 2 pixels.
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include "FakePasteboard.h"
#include "IntakeInput.h"
#include "state/ClipboardImage.h"
#include "state/ImageFile.h"
#include "state/SourceImage.h"
#include "views/canvas/CanvasDrop.h"

namespace {

// Calls abort rather than assert, so the check also works in builds that define NDEBUG. libFuzzer
// reports the abort as a crash and saves the input that led to it, and the line on stderr tells
// which promise failed.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "intake broke its promise: %s\n", what);
        std::abort();
    }
}

// An empty image passes, since bytes that do not decode are no failure here. Otherwise the single
// frame allowed must fit the budget and largestBitmap must find something in it.
void checkImage(const SourceImage &image)
{
    for (const QImage &frame : image.frames()) {
        require(!frame.isNull(), "a kept frame is null");
        require(frame.sizeInBytes() <= SourceImage::decodeBudget, "a kept frame is over the budget");
    }
    require(image.frames().size() <= 1, "more than one frame kept");
    if (!image.isEmpty())
        require(!largestBitmap(image).isNull(), "an image without a bitmap");
}

void checkClipboardImage(const std::optional<SourceImage> &image)
{
    // No image is a valid answer to clipboard data that cannot be read, so only a returned image
    // is measured.
    if (!image)
        return;
    checkImage(*image);
    const QImage bitmap = largestBitmap(*image);
    require(bitmap.width() >= ClipboardImage::minimumSide && bitmap.height() >= ClipboardImage::minimumSide,
        "a clipboard image under the minimum size");
}

// A folder of files the clipboard lists may name: an image, one under its upper-cased extension, a
// text file under an image's name, and a link to the image.
QString fixtureFolder()
{
    // Both statics are set up on the first call alone, so later inputs reuse the same files. The
    // directory is removed when folder is destroyed at exit.
    static QTemporaryDir folder;
    static const bool made = [] {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(folder.filePath(QStringLiteral("a.png")));
        image.save(folder.filePath(QStringLiteral("b.PNG")), "PNG");
        QFile text(folder.filePath(QStringLiteral("c.png")));
        if (text.open(QIODevice::WriteOnly))
            text.write("not an image\n");
        QFile::link(folder.filePath(QStringLiteral("a.png")), folder.filePath(QStringLiteral("d.png")));
        return true;
    }();
    Q_UNUSED(made);
    return folder.path();
}

// Broken images make Qt log warnings; discarding them keeps a long run quiet and fast.
void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt picks its platform while QGuiApplication is constructed, so the variable has to be set
    // before that. The offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessages);
    // Static, because the application object has to outlive this function and serve the inputs
    // that follow.
    static QGuiApplication application(*argc, *argv);
    std::printf("fixture folder: %s\n", qPrintable(fixtureFolder()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The remainder turns any byte into a real way: 6 gives 6 % 4 = 2, the clipboard files.
    const auto way = IntakeInput::Way(data[0] % IntakeInput::wayCount);
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    switch (way) {
    case IntakeInput::file:
        checkImage(SourceImage::fromData(rest));
        break;
    case IntakeInput::clipboardImage: {
        if (rest.isEmpty())
            return 0;
        // Only the two low bits count: the character '1' (0x31) gives 1, so TIFF alone is offered,
        // while 0 and 3 pass both tests below.
        const int flags = rest.at(0) & 3;
        const QByteArray bytes = rest.mid(1);
        auto *mime = new QMimeData;
        if (flags != 2)
            mime->setData(QStringLiteral("image/tiff"), bytes);
        if (flags != 1)
            mime->setData(QStringLiteral("image/png"), bytes);
        FakePasteboard pasteboard;
        pasteboard.put(mime);
        checkClipboardImage(ClipboardImage::read(pasteboard));
        break;
    }
    case IntakeInput::clipboardFiles: {
        // Relative paths in the lists are read against the fixture folder.
        const QString previous = QDir::currentPath();
        // The current directory belongs to the whole process, so it is put back before the case
        // ends; otherwise one input would change how later relative paths resolve.
        QDir::setCurrent(fixtureFolder());
        // Without a zero byte everything is the URI list. With "a.png", a newline, a zero byte and
        // "copy", split is 6: the first list takes six bytes and the second starts at byte 7.
        const qsizetype split = rest.indexOf('\0');
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/uri-list"), split < 0 ? rest : rest.left(split));
        if (split >= 0)
            mime->setData(QStringLiteral("x-special/gnome-copied-files"), rest.mid(split + 1));
        FakePasteboard pasteboard;
        pasteboard.put(mime);
        for (const QUrl &url : ClipboardImage::fileURLs(mime))
            require(url.isLocalFile(), "a listed file that is not local");
        checkClipboardImage(ClipboardImage::read(pasteboard));
        QDir::setCurrent(previous);
        break;
    }
    case IntakeInput::drop: {
        if (rest.isEmpty())
            return 0;
        const QList<QByteArray> formats = IntakeInput::dropFormats();
        // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
        // The list holds at least the two formats dropFormats appends, so the divisor is not zero.
        const QByteArray format = formats.at(quint8(rest.at(0)) % formats.size());
        QMimeData mime;
        mime.setData(QString::fromLatin1(format), rest.mid(1));
        if (const std::optional<DroppedItem> item = CanvasDrop::firstItem(&mime)) {
            if (item->kind == DroppedItem::Kind::fileURL)
                require(item->fileURL.isLocalFile(), "a dropped file that is not local");
            else
                checkImage(item->loadImage());
        }
        break;
    }
    // Out of reach after the remainder above; listed so that the switch names each enumerator.
    case IntakeInput::wayCount:
        break;
    }
    return 0;
}
