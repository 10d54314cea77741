// Images in and out through the view model: paste, clipboard masking, copy, open, dropped files, Save As
// and overwriting the source file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>

#include "AppViewModelHarness.h"
#include "ManyFrameImages.h"
#include "state/L10n.h"

namespace {

using H = AppViewModelHarness;

const OCRTextLine kEmail = H::line("contact: alice.smith@example.com", QRectF(20, 20, 300, 20));
const OCRTextLine kToken
    = H::line("GITHUB_TOKEN=ghp_R7cYd2PwQ9sHv4TxLm3Nb8ZeJd6FgA5uRtEh", QRectF(20, 60, 500, 20));
const VisionScene kScene { { kEmail, kToken }, {} };

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return data;
}

QMimeData *pngOnClipboard(const QImage &image)
{
    auto *data = new QMimeData;
    data->setData("image/png", encoded(image, "png"));
    return data;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF");
}

QImage pixels(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// A harness with a folder for files and an image loaded from a file in it.
class FilesHarness : public H
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QUrl writeImage(const QString &name, const QImage &image, const char *format)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(image, format));
        return QUrl::fromLocalFile(path(name));
    }

    // Opens the file through the open panel and publishes its recognition.
    void open(const QUrl &url, const VisionScene &scene = kScene)
    {
        dialogs.openAnswer = url;
        model->openImageFile();
        recognizer.finishLatest(scene);
    }

private:
    QTemporaryDir m_dir;
};

// ---- Clipboard ------------------------------------------------------------------------------------

TEST(Paste, WithoutAnImageSaysSo)
{
    H h;
    h.model->processPasteboardImage();
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.noClipboard"));
    EXPECT_EQ(h.recognizer.requestCount(), 0u);
}

TEST(Paste, ProcessesTheClipboardImageAndClearsTheSourceFile)
{
    FilesHarness h;
    h.open(h.writeImage("shot.png", H::screen(), "png"));
    ASSERT_FALSE(h.model->sourceFileURL().isEmpty());
    const QImage pasted = H::screen(320, 240);
    h.pasteboard.put(pngOnClipboard(pasted));
    h.model->processPasteboardImage();
    EXPECT_TRUE(h.model->sourceFileURL().isEmpty());
    EXPECT_EQ(pixels(h.model->originalCGImage()), pasted);
    EXPECT_TRUE(h.model->isProcessing());
}

TEST(Copy, PutsTheMaskedImageOnTheClipboardAndToasts)
{
    H h;
    h.load(kScene);
    h.model->copyRedactedToPasteboard();
    ASSERT_NE(h.pasteboard.mimeData(), nullptr);
    EXPECT_EQ(h.pasteboard.mimeData()->formats(), QStringList({ "image/png", "image/tiff" }));
    EXPECT_EQ(pixels(QImage::fromData(h.pasteboard.mimeData()->data("image/png"))),
        pixels(h.model->redactedCGImage()));
    EXPECT_TRUE(h.model->showToast());
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.copied"));
}

TEST(Copy, AFailedClipboardWriteIsReportedNeverAsCopied)
{
    H h;
    h.load(kScene);
    h.pasteboard.refuseWrites = true;
    h.model->copyRedactedToPasteboard();
    EXPECT_FALSE(h.model->showToast());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.copyFailed"));
}

TEST(Copy, WithNothingMaskedDoesNothing)
{
    H h;
    h.model->copyRedactedToPasteboard();
    EXPECT_EQ(h.pasteboard.writeCount, 0);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.idle"));
}

TEST(MaskClipboard, WritesTheMaskedImageBackAndReportsTheFindings)
{
    H h;
    const QImage shot = H::screen();
    h.pasteboard.put(pngOnClipboard(shot));
    std::optional<bool> result;
    h.model->maskClipboardSilently([&](bool ok) { result = ok; });
    EXPECT_FALSE(result.has_value());
    h.recognizer.finishLatest(kScene);
    ASSERT_EQ(result, true);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.silentDone").arg(2));
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.copied"));
    const QImage back = pixels(QImage::fromData(h.pasteboard.mimeData()->data("image/png")));
    EXPECT_EQ(back, pixels(h.model->redactedCGImage()));
    EXPECT_NE(back, shot);
}

TEST(MaskClipboard, NeverReportsSuccessWhileTheClipboardStillHoldsTheUnmaskedImage)
{
    H h;
    const QImage shot = H::screen();
    h.pasteboard.put(pngOnClipboard(shot));
    h.pasteboard.refuseWrites = true;
    std::optional<bool> result;
    h.model->maskClipboardSilently([&](bool ok) { result = ok; });
    h.recognizer.finishLatest(kScene);
    EXPECT_EQ(result, false);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.copyFailed"));
    EXPECT_FALSE(h.model->showToast());
}

TEST(MaskClipboard, WithoutAnImageCompletesWithFalse)
{
    H h;
    std::optional<bool> result;
    h.model->maskClipboardSilently([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.noClipboard"));
}

TEST(MaskClipboard, ARecognitionErrorDoesNotComplete)
{
    H h;
    h.pasteboard.put(pngOnClipboard(H::screen()));
    std::optional<bool> result;
    h.model->maskClipboardSilently([&](bool ok) { result = ok; });
    h.recognizer.fail(0, "broken");
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.error").arg("broken"));
}

// ---- Opening files --------------------------------------------------------------------------------

TEST(Open, SetsTheSourceFileAndProcesses)
{
    FilesHarness h;
    const QUrl url = h.writeImage("shot.png", H::screen(), "png");
    h.open(url);
    EXPECT_EQ(h.model->sourceFileURL(), url);
    EXPECT_EQ(h.model->detectedItems().size(), 2u);
}

TEST(Open, ACancelledPanelDoesNothing)
{
    FilesHarness h;
    h.dialogs.openAnswer = std::nullopt;
    h.model->openImageFile();
    EXPECT_EQ(h.dialogs.openCount, 1);
    EXPECT_EQ(h.recognizer.requestCount(), 0u);
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.idle"));
}

struct RefusedCase
{
    const char *name;
    std::function<QString(FilesHarness &)> make; // returns the path to drop
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedFile : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedFile, IsReportedInTheStatusAndChangesNothing)
{
    FilesHarness h;
    h.open(h.writeImage("shown.png", H::screen(), "png"));
    const QUrl shown = h.model->sourceFileURL();
    const QString path = GetParam().make(h);
    h.model->processImageFile(QUrl::fromLocalFile(path));
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.badFile"));
    EXPECT_EQ(h.model->sourceFileURL(), shown);
    EXPECT_EQ(h.recognizer.requestCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile,
    testing::Values(RefusedCase { "NotAnImage",
                        [](FilesHarness &h) {
                            QFile file(h.path("notes.png"));
                            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                            file.write("plain text");
                            return h.path("notes.png");
                        } },
        RefusedCase { "Fifo",
            [](FilesHarness &h) {
                EXPECT_EQ(::mkfifo(QFile::encodeName(h.path("pipe.png")).constData(), 0600), 0);
                return h.path("pipe.png");
            } },
        RefusedCase { "Device", [](FilesHarness &) { return QStringLiteral("/dev/zero"); } },
        RefusedCase { "FirstFrameBeyondTheDecodingBudget",
            [](FilesHarness &h) {
                QFile file(h.path("vast.gif"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(ManyFrameImages::gif(9000, 9000, 2));
                return h.path("vast.gif");
            } },
        RefusedCase { "Folder", [](FilesHarness &h) { return h.path(""); } },
        RefusedCase { "Missing", [](FilesHarness &h) { return h.path("gone.png"); } },
        RefusedCase { "LargerThanAnyScreenshot",
            [](FilesHarness &h) {
                // Sparse: it takes no room on disk, only its size counts.
                QFile file(h.path("huge.png"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(encoded(H::screen(), "png"));
                EXPECT_TRUE(file.resize(300LL * 1024 * 1024));
                return h.path("huge.png");
            } }),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(Open, AFileThatDoesNotLoadIsReportedAndTheShownImageKeepsItsSource)
{
    FilesHarness h;
    h.open(h.writeImage("shown.png", H::screen(), "png"));
    const QUrl shown = h.model->sourceFileURL();
    QFile broken(h.path("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF not really");
    broken.close();
    h.dialogs.openAnswer = QUrl::fromLocalFile(h.path("broken.jpg"));
    h.model->openImageFile();
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.badFile"));
    EXPECT_EQ(h.model->sourceFileURL(), shown);
}

TEST(DroppedFile, LoadsWhateverItsExtension)
{
    FilesHarness h;
    const QUrl url = h.writeImage("screenshot.data", H::screen(), "png");
    h.model->processImageFile(url);
    EXPECT_EQ(h.model->sourceFileURL(), url);
    EXPECT_EQ(h.recognizer.requestCount(), 1u);
}

// "file://localhost/..." names the same file as "file:///...": it was once read (and would have been
// overwritten) at "/localhost/...".
TEST(DroppedFile, NamedThroughLocalhostIsReadAndOverwrittenAtItsPath)
{
    FilesHarness h;
    const QUrl url = h.writeImage("photo.png", H::screen(), "png");
    h.model->processImageFile(QUrl(QStringLiteral("file://localhost") + url.path()));
    h.recognizer.finishLatest(kScene);
    EXPECT_EQ(h.model->sourceFileURL(), url);
    h.dialogs.confirmAnswer = true;
    h.model->overwriteOriginalFile();
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.overwritten"));
    EXPECT_EQ(pixels(QImage(h.path("photo.png"))), pixels(h.model->redactedCGImage()));
}

// ---- Save As --------------------------------------------------------------------------------------

TEST(SaveAs, ProposesTheSourceNameWithMaskedInItsFolder)
{
    FilesHarness h;
    h.open(h.writeImage("shot.jpeg", H::screen(), "jpeg"));
    h.model->saveAsFile();
    ASSERT_EQ(h.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(h.dialogs.saveRequests[0].directory,
        QUrl::fromLocalFile(QFileInfo(h.path("shot.jpeg")).absolutePath()));
    EXPECT_EQ(h.dialogs.saveRequests[0].proposedName, "shot-masked.png");
}

TEST(SaveAs, ProposesTheDefaultNameAndNoFolderForAPastedImage)
{
    H h;
    h.load(kScene);
    h.model->saveAsFile();
    ASSERT_EQ(h.dialogs.saveRequests.size(), 1u);
    EXPECT_TRUE(h.dialogs.saveRequests[0].directory.isEmpty());
    EXPECT_EQ(h.dialogs.saveRequests[0].proposedName, L10n::tr("save.defaultName"));
}

TEST(SaveAs, WritesPngAndToastsTheName)
{
    FilesHarness h;
    h.open(h.writeImage("shot.png", H::screen(), "png"));
    h.dialogs.saveAnswer = QUrl::fromLocalFile(h.path("out.png"));
    h.model->saveAsFile();
    const QByteArray written = fileBytes(h.path("out.png"));
    EXPECT_TRUE(isPng(written));
    EXPECT_EQ(pixels(QImage::fromData(written)), pixels(h.model->redactedCGImage()));
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.savedAs").arg("out.png"));
}

TEST(SaveAs, WithNothingMaskedOrACancelledPanelDoesNothing)
{
    FilesHarness h;
    h.model->saveAsFile();
    EXPECT_TRUE(h.dialogs.saveRequests.empty());
    h.open(h.writeImage("shot.png", H::screen(), "png"));
    h.dialogs.saveAnswer = std::nullopt;
    h.model->saveAsFile();
    EXPECT_FALSE(h.model->showToast());
}

TEST(SaveAs, AFailedWriteIsReportedWithTheName)
{
    FilesHarness h;
    h.open(h.writeImage("shot.png", H::screen(), "png"));
    h.dialogs.saveAnswer = QUrl::fromLocalFile(h.path("no-such-folder/out.png"));
    h.model->saveAsFile();
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.saveFailed").arg("out.png"));
    EXPECT_FALSE(h.model->showToast());
}

// ---- Overwrite ------------------------------------------------------------------------------------

struct OverwriteCase
{
    const char *name;
    const char *fileName;
    const char *sourceFormat;
    bool jpeg;
};

void PrintTo(const OverwriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class Overwrite : public testing::TestWithParam<OverwriteCase>
{
};

TEST_P(Overwrite, WritesJpegForJpegNamesAndPngOtherwiseUnderTheSameName)
{
    const OverwriteCase &c = GetParam();
    FilesHarness h;
    h.open(h.writeImage(c.fileName, H::screen(), c.sourceFormat));
    h.dialogs.confirmAnswer = true;
    h.model->overwriteOriginalFile();
    ASSERT_EQ(h.dialogs.warnings.size(), 1u);
    EXPECT_EQ(h.dialogs.warnings[0].message, L10n::tr("alert.overwrite.title"));
    EXPECT_EQ(
        h.dialogs.warnings[0].informativeText, L10n::tr("alert.overwrite.body").arg(h.path(c.fileName)));
    EXPECT_EQ(h.dialogs.warnings[0].confirm, L10n::tr("alert.overwrite.ok"));
    EXPECT_EQ(h.dialogs.warnings[0].cancel, L10n::tr("alert.overwrite.cancel"));
    const QByteArray written = fileBytes(h.path(c.fileName));
    EXPECT_EQ(isJpeg(written), c.jpeg);
    EXPECT_EQ(isPng(written), !c.jpeg);
    EXPECT_EQ(h.model->toastMessage(), L10n::tr("status.overwritten"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Overwrite,
    testing::Values(OverwriteCase { "UpperCaseJpg", "photo.JPG", "jpeg", true },
        OverwriteCase { "Jpeg", "photo.jpeg", "jpeg", true },
        OverwriteCase { "Png", "photo.png", "png", false },
        OverwriteCase { "WebpGetsPngData", "photo.webp", "webp", false },
        OverwriteCase { "TiffGetsPngData", "photo.tif", "tiff", false }),
    [](const testing::TestParamInfo<OverwriteCase> &info) { return std::string(info.param.name); });

TEST(OverwriteAlert, CancelledLeavesTheFileAsItWas)
{
    FilesHarness h;
    h.open(h.writeImage("photo.png", H::screen(), "png"));
    const QByteArray before = fileBytes(h.path("photo.png"));
    h.dialogs.confirmAnswer = false;
    h.model->overwriteOriginalFile();
    EXPECT_EQ(h.dialogs.warnings.size(), 1u);
    EXPECT_EQ(fileBytes(h.path("photo.png")), before);
    EXPECT_FALSE(h.model->showToast());
}

TEST(OverwriteAlert, IsNotShownForAPastedImage)
{
    H h;
    h.load(kScene);
    h.model->overwriteOriginalFile();
    EXPECT_TRUE(h.dialogs.warnings.empty());
}

TEST(OverwriteAlert, AFailedWriteLeavesTheExistingFileIntact)
{
    FilesHarness h;
    // JPEG cannot hold an image wider than 65,500 pixels: the encoder fails half way.
    const QUrl url = h.writeImage("wide.jpg", H::screen(70000, 2), "png");
    const QByteArray before = fileBytes(h.path("wide.jpg"));
    ASSERT_FALSE(before.isEmpty());
    h.open(url, { {}, {} });
    h.dialogs.confirmAnswer = true;
    h.model->overwriteOriginalFile();
    EXPECT_EQ(h.model->statusMessage(), L10n::tr("status.saveFailed").arg("wide.jpg"));
    EXPECT_EQ(fileBytes(h.path("wide.jpg")), before);
    EXPECT_EQ(QDir(h.path("")).entryList(QDir::Files), QStringList { "wide.jpg" });
}

} // namespace
