// Reading images from the clipboard and writing the masked image to it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QSysInfo>
#include <QTemporaryDir>

#include "FakePasteboard.h"
#include "state/ClipboardImage.h"

namespace {

// Puts small one-colour images on a fake clipboard, as bytes or as files in a temporary folder,
// and checks what ClipboardImage makes of them. The colour that comes back tells which source was
// used: red stands for a file, blue for TIFF data, green for PNG data, and an invalid colour for
// no image. The fileURLs tests hand over the mime data directly and look at which files are named
// and in what order. The write tests go the other way and decode what arrived on the clipboard.
QImage solid(QColor color, int width = 10, int height = 10)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    // The buffer writes into `data` through a pointer, so `data` must outlive it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return data;
}

// No image gives an invalid QColor, which equals the QColor() that rows use for "no image". One
// pixel is enough, because each test image has a single colour.
QColor colorOf(const std::optional<SourceImage> &image)
{
    if (!image || image->isEmpty())
        return QColor();
    return image->frames().front().pixelColor(0, 0);
}

// A folder of files the clipboard may name.
class Files
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }

    // The file is closed when this returns, so its bytes are on disk before a test reads them.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    // Deletes the folder with everything in it when the object goes, so a Files must live until
    // the clipboard has been read.
    QTemporaryDir m_dir;
};

struct ReadCase
{
    const char *name;
    // A function rather than ready data, because the file paths are known only once the test has
    // made its folder.
    std::function<QMimeData *(const Files &)> clipboard;
    QColor expected; // invalid: no image
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

// Returns the pointer it was given, so calls can be nested to offer several formats in one object.
QMimeData *withData(QMimeData *data, const QString &format, const QByteArray &bytes)
{
    data->setData(format, bytes);
    return data;
}

QMimeData *withUris(const QStringList &uris)
{
    auto *data = new QMimeData;
    // The text/uri-list format wants one URI per line, each line ended by CR LF.
    data->setData("text/uri-list", uris.join("\r\n").toUtf8() + "\r\n");
    return data;
}

class ClipboardRead : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ClipboardRead, TakesNamedFilesFirstThenTiffThenPngOnlyWithoutTiff)
{
    const ReadCase &c = GetParam();
    Files files;
    files.write("shot.PNG", encoded(solid(Qt::red), "png"));
    files.write("notes.txt", "not an image");
    // Has an image's extension but no image inside, so only decoding can rule it out.
    files.write("fake.png", "not an image either");
    // Two pixels wide but one high, so it fails on its height alone. small.png, at 2 by 2, is the
    // smallest size accepted.
    files.write("tiny.png", encoded(solid(Qt::red, 2, 1), "png"));
    files.write("small.png", encoded(solid(Qt::red, 2, 2), "png"));
    // Opening a pipe that nobody writes to would normally block, so reading it would hang the
    // test. The assertion matters because a missing pipe would be skipped as well, and the row
    // would pass for the wrong reason.
    ASSERT_EQ(::mkfifo(QFile::encodeName(files.path("pipe.png")).constData(), 0600), 0);
    FakePasteboard pasteboard;
    pasteboard.put(c.clipboard(files));
    const std::optional<SourceImage> image = ClipboardImage::read(pasteboard);
    EXPECT_EQ(colorOf(image), c.expected);
}

const QByteArray kBlueTiff = encoded(solid(Qt::blue), "tiff");
const QByteArray kGreenPng = encoded(solid(Qt::green), "png");

// A named file that can't be used is passed over for the image data, but TIFF data that can't be
// decoded is not: "junk" as image/tiff gives no image even with a good PNG beside it. The rows
// with both formats set the PNG first, so it is the kind of data that decides and not the order in
// which it was offered.
INSTANTIATE_TEST_SUITE_P(Cases, ClipboardRead,
    testing::Values(ReadCase { "UpperCaseExtensionFileBeforeTiff",
                        [](const Files &f) {
                            return withData(
                                withUris({ f.url("shot.PNG").toString() }), "image/tiff", kBlueTiff);
                        },
                        QColor(Qt::red) },
        ReadCase { "TextFileSkippedForPng",
            [](const Files &f) {
                return withData(withUris({ f.url("notes.txt").toString() }), "image/png", kGreenPng);
            },
            QColor(Qt::green) },
        ReadCase { "FileThatDoesNotDecodeSkipped",
            [](const Files &f) {
                return withData(withUris({ f.url("fake.png").toString() }), "image/png", kGreenPng);
            },
            QColor(Qt::green) },
        ReadCase { "FifoIsNeitherReadNorWaitedFor",
            [](const Files &f) {
                return withData(withUris({ f.url("pipe.png").toString() }), "image/png", kGreenPng);
            },
            QColor(Qt::green) },
        ReadCase { "TiffBeforePng",
            [](const Files &) {
                return withData(withData(new QMimeData, "image/png", kGreenPng), "image/tiff", kBlueTiff);
            },
            QColor(Qt::blue) },
        ReadCase { "UndecodableTiffHidesPng",
            [](const Files &) {
                return withData(withData(new QMimeData, "image/png", kGreenPng), "image/tiff", "junk");
            },
            QColor() },
        ReadCase { "OneByOneIsNoImage",
            [](const Files &) {
                return withData(new QMimeData, "image/png", encoded(solid(Qt::green, 1, 1), "png"));
            },
            QColor() },
        ReadCase { "NamedFileBelowTwoByTwoSkipped",
            [](const Files &f) { return withUris({ f.url("tiny.png").toString() }); }, QColor() },
        ReadCase { "TwoByTwoIsAnImage",
            [](const Files &f) { return withUris({ f.url("small.png").toString() }); }, QColor(Qt::red) },
        ReadCase { "FileManagersListOfCopiedFiles",
            [](const Files &f) {
                // The first line of this format is the operation, here "copy", and the URLs follow
                // on lines of their own.
                return withData(
                    new QMimeData, "x-special/gnome-copied-files", "copy\n" + f.url("shot.PNG").toEncoded());
            },
            QColor(Qt::red) },
        ReadCase { "RemoteUrlIsNeverFetched",
            [](const Files &) { return withUris({ "https://example.com/shot.png" }); }, QColor() },
        ReadCase { "Nothing", [](const Files &) { return new QMimeData; }, QColor() }),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST(ClipboardFileURLs, AFileNamedSeveralWaysOrThroughALinkIsReadOnce)
{
    Files files;
    files.write("shot.png", encoded(solid(Qt::red), "png"));
    ASSERT_TRUE(QFile::link(files.path("shot.png"), files.path("link.png")));
    // Together with the copied-files entry below, the same file is mentioned three times: by its
    // own path, through a link and in a second format.
    auto *data = withUris({ files.url("shot.png").toString(), files.url("link.png").toString() });
    data->setData("x-special/gnome-copied-files", "copy\n" + files.url("shot.png").toEncoded());
    const std::vector<QUrl> urls = ClipboardImage::fileURLs(data);
    // fileURLs only looks at the data, so the test still owns it and has to delete it.
    delete data;
    ASSERT_EQ(urls.size(), 1u);
    // The canonical path has all links resolved, which also covers a temporary folder that is
    // itself reached through a link.
    EXPECT_EQ(urls.front(), QUrl::fromLocalFile(QFileInfo(files.path("shot.png")).canonicalFilePath()));
}

TEST(ClipboardFileURLs, KeepsTheOrderOfFirstMention)
{
    Files files;
    // The contents are no images, since fileURLs lists files without decoding them.
    files.write("a.png", "a");
    files.write("b.png", "b");
    // The list reads b, a comment line, a, b. The comment is skipped and the second b dropped,
    // leaving b and then a rather than alphabetical order.
    auto *data = withUris({ files.url("b.png").toString(), "# a comment", files.url("a.png").toString(),
        files.url("b.png").toString() });
    const std::vector<QUrl> urls = ClipboardImage::fileURLs(data);
    delete data;
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_TRUE(urls[0].toLocalFile().endsWith("b.png"));
    EXPECT_TRUE(urls[1].toLocalFile().endsWith("a.png"));
}

struct NamingCase
{
    const char *name;
    // The URL, given the absolute path of an image that exists.
    QString (*url)(const QString &path);
    bool named; // whether the URL names that file
};

void PrintTo(const NamingCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClipboardFileNaming : public testing::TestWithParam<NamingCase>
{
};

// A URL with another host names a file there: its path read here would be another file (the host was
// once dropped, reading "/host/..." instead). A URL without a path named "no file" as an empty URL.
TEST_P(ClipboardFileNaming, OnlyAbsolutePathsOnThisMachineNameAFile)
{
    Files files;
    files.write("shot.png", encoded(solid(Qt::red), "png"));
    // Resolved here, because the URLs returned hold canonical paths and are compared with this one
    // directly.
    const QString path = QFileInfo(files.path("shot.png")).canonicalFilePath();
    auto *data = new QMimeData;
    data->setData("text/uri-list", GetParam().url(path).toUtf8() + "\r\n");
    const std::vector<QUrl> urls = ClipboardImage::fileURLs(data);
    delete data;
    if (GetParam().named) {
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls.front(), QUrl::fromLocalFile(path));
    } else {
        // The message is built only if the check fails, which means the list has an entry, so
        // front() is never called on an empty list.
        EXPECT_TRUE(urls.empty()) << qPrintable(urls.front().toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipboardFileNaming,
    testing::Values(NamingCase { "NoHost", [](const QString &p) { return "file://" + p; }, true },
        NamingCase { "Localhost", [](const QString &p) { return "file://localhost" + p; }, true },
        NamingCase { "ThisMachine", [](const QString &p) { return "file://" + QSysInfo::machineHostName() + p; },
            true },
        NamingCase { "AnotherHost", [](const QString &p) { return "file://elsewhere.example" + p; }, false },
        NamingCase { "NoPath", [](const QString &) { return QStringLiteral("file://"); }, false },
        NamingCase { "EmptyPath", [](const QString &) { return QStringLiteral("file:"); }, false },
        NamingCase { "RelativePath", [](const QString &) { return QStringLiteral("file:shot.png"); }, false }),
    [](const testing::TestParamInfo<NamingCase> &info) { return std::string(info.param.name); });

TEST(ClipboardWrite, OffersPngFirstThenTiff)
{
    FakePasteboard pasteboard;
    // Unequal sides, so that swapped width and height would show.
    const QImage image = solid(Qt::magenta, 7, 5);
    ASSERT_TRUE(ClipboardImage::write(pasteboard, image));
    ASSERT_NE(pasteboard.mimeData(), nullptr);
    // Compares the order as well as the names, so PNG must be set before TIFF.
    EXPECT_EQ(pasteboard.mimeData()->formats(), QStringList({ "image/png", "image/tiff" }));
    // QImage equality takes the pixel format into account, and a decoder may choose another one,
    // so the result is first converted to the format solid() uses.
    EXPECT_EQ(QImage::fromData(pasteboard.mimeData()->data("image/png"), "PNG")
                  .convertToFormat(QImage::Format_RGB32),
        image);
    EXPECT_EQ(QImage::fromData(pasteboard.mimeData()->data("image/tiff"), "TIFF")
                  .convertToFormat(QImage::Format_RGB32),
        image);
}

TEST(ClipboardWrite, AnImageThatDoesNotEncodeLeavesTheClipboardAlone)
{
    FakePasteboard pasteboard;
    pasteboard.put(withData(new QMimeData, "image/png", kGreenPng));
    // A null image has nothing to encode, so the write must fail before it reaches the clipboard.
    EXPECT_FALSE(ClipboardImage::write(pasteboard, QImage()));
    // Filling the clipboard with put() above doesn't count as a write, so any count here would
    // come from the failed call.
    EXPECT_EQ(pasteboard.writeCount, 0);
    EXPECT_EQ(pasteboard.mimeData()->data("image/png"), kGreenPng);
}

TEST(ClipboardWrite, ReportsAClipboardThatRefusedTheImage)
{
    FakePasteboard pasteboard;
    pasteboard.refuseWrites = true;
    // This image does encode, so the failure can only come from the clipboard's refusal.
    EXPECT_FALSE(ClipboardImage::write(pasteboard, solid(Qt::red)));
}

} // namespace
