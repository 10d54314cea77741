/*
 * Drives a real CanvasHost against a view model whose recogniser, clipboard and dialogs come from
 * a test harness. A test brings an image in, looks at the column while recognition is pending,
 * then ends recognition by hand and looks again, so both states can be checked without timing.
 * Drag, drop, mouse and key events are sent to the widgets, and results are read from the model,
 * the canvas and the recogniser's request count. The zoom tests turn on whether a request is
 * applied now, held for the next image or dropped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AppViewModelHarness.h"
#include "state/LocalizationStore.h"
#include "views/canvas/CanvasDrop.h"
#include "views/canvas/CanvasHost.h"
#include "views/canvas/EmptyCanvasView.h"
#include "views/canvas/ProgressBox.h"
#include "views/canvas/ZoomBar.h"
#include "views/canvas/ZoomableCanvas.h"

namespace {

// The fill is needed because a new QImage holds uninitialised pixels.
QImage picture(QSize size, QColor color = QColor(250, 250, 250))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Shared by the suites below through aliases, which give each group its own suite name. A fresh
// harness and host are built for each test, so request counts start at zero.
class HostFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<CanvasHost>(*harness.model);
        // The pane a 4000 x 2000 image fits into at 25 % and a 2000 x 1000 one at 50 %.
        host->resize(1048, 848);
        host->show();
        // Lets the show and resize events arrive, so the layout and the fit are worked out for
        // this size before a test looks at them.
        QApplication::processEvents();
    }

    AppViewModel &model() { return *harness.model; }
    ZoomableCanvas *canvas() { return host->canvas(); }
    // The text the user sees, which is fit times user zoom; canvas()->zoom() holds only the user's
    // part.
    QString label() { return canvas()->zoomBar()->zoomMenuButton()->percentLabel(); }

    // Brings an image in; its recognition ends only when the test finishes it.
    void bringIn(const QImage &image) { model().processImage(SourceImage(image), false, true); }
    // Ends the latest request with an empty scene, so the masked image appears without findings.
    void finish() { harness.recognizer.finishLatest(VisionScene {}); }

    // Declared before the host, so it is destroyed after it: the host is built on a reference to
    // the model in here.
    AppViewModelHarness harness;
    std::unique_ptr<CanvasHost> host;
};

using CanvasHostShows = HostFixture;

TEST_F(CanvasHostShows, TheEmptyStateUntilAMaskedImageExists)
{
    EXPECT_FALSE(host->isShowingCanvas());
    EXPECT_TRUE(host->emptyState()->isVisible());
    EXPECT_FALSE(host->progressBox()->isVisible());

    // The first image while it is recognised: nothing masked yet, so the empty state under the box.
    bringIn(picture({ 400, 300 }, Qt::red));
    EXPECT_FALSE(host->isShowingCanvas());
    EXPECT_TRUE(host->progressBox()->isVisible());

    finish();
    EXPECT_TRUE(host->isShowingCanvas());
    EXPECT_FALSE(host->progressBox()->isVisible());
    // Equal cache keys mean the canvas holds the very image the model gave out, not merely one
    // with the same pixels.
    EXPECT_EQ(canvas()->image().cacheKey(), model().redactedCGImage().cacheKey());

    // Compare shows the unmasked image.
    model().setPreviewOriginal(true);
    EXPECT_EQ(canvas()->image().cacheKey(), model().originalCGImage().cacheKey());
    model().setPreviewOriginal(false);
    EXPECT_EQ(canvas()->image().cacheKey(), model().redactedCGImage().cacheKey());
}

TEST_F(CanvasHostShows, ThePreviousMaskedImageUnderTheBoxWhileALaterOneIsRecognised)
{
    bringIn(picture({ 400, 300 }, Qt::red));
    finish();
    // Taken before the second image comes in, to tell afterwards that the canvas still holds the
    // old masked picture.
    const qint64 previous = model().redactedCGImage().cacheKey();
    bringIn(picture({ 600, 300 }, Qt::blue));
    EXPECT_TRUE(host->isShowingCanvas());
    EXPECT_TRUE(host->progressBox()->isVisible());
    EXPECT_EQ(canvas()->image().cacheKey(), previous);
    finish();
    EXPECT_EQ(canvas()->image().size(), QSize(600, 300));
}

TEST_F(CanvasHostShows, TheProgressBoxSitsInTheMiddleAndLetsClicksThrough)
{
    bringIn(picture({ 400, 300 }));
    ProgressBox *box = host->progressBox();
    EXPECT_EQ(box->geometry().center(), host->rect().center());
    // With this attribute Qt delivers mouse events to what lies beneath the box.
    EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(box->label()->text(), QStringLiteral("Recognizing text…"));
}

using CanvasHostEmptyState = HostFixture;

TEST_F(CanvasHostEmptyState, PasteAndChooseCallTheModel)
{
    EmptyCanvasView *empty = host->emptyState();
    EXPECT_EQ(empty->pasteButton()->text(), QStringLiteral("Paste Image"));
    EXPECT_EQ(empty->chooseButton()->accessibleName(), QStringLiteral("Choose Image…"));

    QTest::mouseClick(empty->pasteButton(), Qt::LeftButton);
    // Nothing has been put on the harness pasteboard yet, so the click ends in the message for an
    // empty clipboard.
    EXPECT_EQ(model().statusMessage(), L10n::tr(QStringLiteral("status.noClipboard")));

    QTest::mouseClick(empty->chooseButton(), Qt::LeftButton);
    EXPECT_EQ(harness.dialogs.openCount, 1);
}

TEST_F(CanvasHostEmptyState, CtrlVPastesOnlyWhileTheEmptyStateShows)
{
    // As the window system delivers keys, through the window and its shortcuts.
    QApplication::setActiveWindow(host.get());
    auto *clipboard = new QMimeData;
    clipboard->setData(QStringLiteral("image/png"), png(picture({ 40, 30 })));
    harness.pasteboard.put(clipboard);

    QTest::keyClick(host->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(harness.recognizer.requestCount(), 1u);
    finish();
    ASSERT_TRUE(host->isShowingCanvas());

    // The pasteboard still holds the picture, so an unchanged count shows that the shortcut is
    // off, not that there was nothing to paste.
    QTest::keyClick(host->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(harness.recognizer.requestCount(), 1u);
}

TEST_F(CanvasHostEmptyState, TheDropZoneTurnsToTheAccentWhileADragHovers)
{
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png")) });
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(host->isTargetedForDrop());
    EXPECT_TRUE(host->emptyState()->isTargeted());

    // Grabbed while the drag hovers and compared after it leaves, so the highlight is proved to be
    // drawn and not just flagged.
    const QImage targeted = host->grab().toImage();
    QDragLeaveEvent leave;
    QApplication::sendEvent(host.get(), &leave);
    EXPECT_FALSE(host->isTargetedForDrop());
    EXPECT_FALSE(host->emptyState()->isTargeted());
    EXPECT_NE(host->grab().toImage(), targeted);
}

TEST_F(CanvasHostEmptyState, TheHintKeepsRoomForItsWholeTextOverEveryLanguageChange)
{
    // The hint is sized to its text on each change; a size from an earlier change must not narrow it.
    auto *hint = host->emptyState()->findChild<QLabel *>(QStringLiteral("emptyHint"));
    ASSERT_NE(hint, nullptr);
    // Each language is set twice in a row, so a change that leaves the text the same is covered as
    // well as one that replaces it.
    for (AppLanguage language :
        { AppLanguage::english, AppLanguage::english, AppLanguage::chinese, AppLanguage::chinese }) {
        LocalizationStore::shared().setLanguage(language);
        // A fresh label with the same text and font has no earlier size to carry over, so its
        // height for this width is what the text really needs.
        QLabel probe(hint->text());
        probe.setFont(hint->font());
        probe.setWordWrap(true);
        EXPECT_GE(hint->height(), probe.heightForWidth(hint->width())) << hint->text().toStdString();
    }
    // The store is shared by the whole process; left in Chinese, it would break later tests that
    // compare English text.
    LocalizationStore::shared().setLanguage(AppLanguage::english);
}

// ---- Drops ------------------------------------------------------------------------------------------

class CanvasHostDrops : public HostFixture
{
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp(), so without the call there would be no host. A
        // failed assertion here keeps the test body from running.
        HostFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QUrl file(const QString &name, const QByteArray &bytes)
    {
        QFile out(folder.filePath(name));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and only compiles in a
        // void function.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The file is closed and its bytes written out when `out` goes out of scope, before the
        // caller can use the URL.
        return QUrl::fromLocalFile(out.fileName());
    }

    // Drops `mime` on the column; the drop's own answer, then the turn of the event loop it hands over to.
    bool drop(const QMimeData &mime)
    {
        // A drop follows an enter, as in a real drag, so the column is highlighted when the drop
        // arrives.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &enter);
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &event);
        // Checked before the event loop runs: the drop itself must end the highlight, whether or
        // not it is accepted.
        EXPECT_FALSE(host->isTargetedForDrop());
        QApplication::processEvents();
        // Read after the events have run, yet it is the answer the drop gave; `mime` belongs to
        // the caller and outlives both steps.
        return event.isAccepted();
    }

    QTemporaryDir folder;
};

TEST_F(CanvasHostDrops, AFileIsOpenedAsAFile)
{
    const QUrl url = file(QStringLiteral("shot.png"), png(picture({ 64, 48 })));
    QMimeData mime;
    mime.setUrls({ url });
    EXPECT_TRUE(drop(mime));
    ASSERT_EQ(harness.recognizer.requestCount(), 1u);
    // The original is there while recognition is still pending; only the masked image has to wait
    // for finish().
    EXPECT_EQ(model().originalCGImage().size(), QSize(64, 48));
    EXPECT_EQ(model().sourceFileURL(), url);
}

TEST_F(CanvasHostDrops, OfTwoFilesOnlyTheFirstIsOpened)
{
    const QUrl first = file(QStringLiteral("first.png"), png(picture({ 64, 48 })));
    // A different size and name, so opening the wrong file or both would show.
    const QUrl second = file(QStringLiteral("second.png"), png(picture({ 32, 32 })));
    QMimeData mime;
    mime.setUrls({ first, second });
    EXPECT_TRUE(drop(mime));
    EXPECT_EQ(harness.recognizer.requestCount(), 1u);
    EXPECT_EQ(model().sourceFileURL(), first);
}

TEST_F(CanvasHostDrops, AFileThatIsNoImageIsTakenAndReported)
{
    const QUrl url = file(QStringLiteral("notes.txt"), "just words");
    QMimeData mime;
    mime.setUrls({ url });
    // Accepted although it is no image: the drop is answered for carrying a file, and the failure
    // comes back as a status message.
    EXPECT_TRUE(drop(mime));
    EXPECT_EQ(harness.recognizer.requestCount(), 0u);
    EXPECT_EQ(model().statusMessage(), L10n::tr(QStringLiteral("status.badFile")));
}

TEST_F(CanvasHostDrops, ImageDataIsProcessedAsAPastedImageWithoutAFile)
{
    const QUrl url = file(QStringLiteral("shot.png"), png(picture({ 64, 48 })));
    // A file is opened first so that the model has a source URL to lose; otherwise the empty URL
    // at the end would prove nothing.
    QMimeData opened;
    opened.setUrls({ url });
    drop(opened);
    finish();
    ASSERT_EQ(model().sourceFileURL(), url);

    QMimeData data;
    data.setData(QStringLiteral("image/png"), png(picture({ 20, 10 })));
    EXPECT_TRUE(drop(data));
    // The count runs over the whole test: one request for the file and one for the data.
    EXPECT_EQ(harness.recognizer.requestCount(), 2u);
    EXPECT_EQ(model().originalCGImage().size(), QSize(20, 10));
    EXPECT_TRUE(model().sourceFileURL().isEmpty());
}

TEST_F(CanvasHostDrops, AnImageObjectIsProcessedAsAPastedImage)
{
    QMimeData mime;
    mime.setImageData(picture({ 30, 20 }));
    EXPECT_TRUE(drop(mime));
    EXPECT_EQ(model().originalCGImage().size(), QSize(30, 20));
}

TEST_F(CanvasHostDrops, AWebLinkWithImageDataTakesTheImage)
{
    QMimeData mime;
    // Not a local file, so it is passed over and the image data beside it is used; the 12 x 8 size
    // can only come from that data.
    mime.setUrls({ QUrl(QStringLiteral("https://example.com/shot.png")) });
    mime.setData(QStringLiteral("image/png"), png(picture({ 12, 8 })));
    EXPECT_TRUE(drop(mime));
    EXPECT_EQ(model().originalCGImage().size(), QSize(12, 8));
    EXPECT_TRUE(model().sourceFileURL().isEmpty());
}

TEST_F(CanvasHostDrops, DataThatIsNeitherAFileNorAnImageIsRefused)
{
    QMimeData mime;
    mime.setText(QStringLiteral("hello"));
    mime.setData(QStringLiteral("application/octet-stream"), "\x01\x02");
    // The column still shows it would take it while it hovers.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &enter);
    EXPECT_TRUE(host->isTargetedForDrop());

    // Hovering only asks whether there is content, while the drop asks for a file or an image and
    // finds neither.
    EXPECT_FALSE(drop(mime));
    EXPECT_EQ(harness.recognizer.requestCount(), 0u);
    EXPECT_TRUE(model().originalCGImage().isNull());
}

TEST_F(CanvasHostDrops, ImageDataThatDoesNotDecodeIsTakenAndChangesNothing)
{
    QMimeData mime;
    mime.setData(QStringLiteral("image/png"), "not a png");
    // The format alone decides acceptance. The bytes are decoded later, and when that fails no
    // recognition starts.
    EXPECT_TRUE(drop(mime));
    EXPECT_EQ(harness.recognizer.requestCount(), 0u);
    EXPECT_TRUE(model().originalCGImage().isNull());
}

// ---- Zoom requests ----------------------------------------------------------------------------------

using CanvasHostZoomRequests = HostFixture;

TEST_F(CanvasHostZoomRequests, AMenuCommandIsAppliedAndCleared)
{
    bringIn(picture({ 4000, 2000 }));
    finish();
    ASSERT_EQ(label(), QStringLiteral("25%"));
    // Setting the command is enough: the host applies it within the call and clears it, so the
    // next check needs no event loop. Actual size sets the user zoom to 1 / 0.25 = 4.
    model().setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::actual);
    EXPECT_EQ(model().canvasZoomCommand(), std::nullopt);
    EXPECT_EQ(label(), QStringLiteral("100%"));
    model().setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::zoomOut);
    EXPECT_EQ(label(), QStringLiteral("80%"));
    model().setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::zoomIn);
    EXPECT_EQ(label(), QStringLiteral("100%"));
    model().setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::fit);
    EXPECT_EQ(label(), QStringLiteral("25%"));
}

TEST_F(CanvasHostZoomRequests, ACommandWaitsWhileTheCanvasIsHidden)
{
    bringIn(picture({ 4000, 2000 }));
    model().setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::actual);
    // Cleared from the model at once though nothing can be zoomed yet; the host holds it until the
    // canvas shows.
    EXPECT_EQ(model().canvasZoomCommand(), std::nullopt);
    EXPECT_FALSE(host->isShowingCanvas());
    finish();
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 4.0);
    EXPECT_EQ(label(), QStringLiteral("100%"));
}

TEST_F(CanvasHostZoomRequests, ActualSizeIsAppliedToTheNewImageNotThePreviousOneStillShown)
{
    bringIn(picture({ 400, 300 }));
    finish();
    host->showNewImageFitted();

    bringIn(picture({ 4000, 2000 }));
    // The new image still waits for recognition, so the request is held. Applied to the old
    // picture it would be lost, as that one already shows at actual size with a fit of 1.
    host->showNewImageAtActualSize();
    // The previous masked image (fit 1) is still the one shown: nothing is applied to it.
    EXPECT_EQ(canvas()->image().size(), QSize(400, 300));
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 1.0);

    finish();
    EXPECT_EQ(canvas()->image().size(), QSize(4000, 2000));
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 4.0);
    EXPECT_EQ(label(), QStringLiteral("100%"));
}

TEST_F(CanvasHostZoomRequests, ACommandForTheNewImageWaitsForItsMaskedImage)
{
    bringIn(picture({ 400, 300 }));
    finish();
    bringIn(picture({ 2000, 1000 }));
    // The order matters: fitted comes first and the command after it, so actual size wins once the
    // image shows, with 1 / 0.5 = 2.
    host->showNewImageFitted();
    model().setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::actual);
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 1.0);
    finish();
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 2.0);
}

TEST_F(CanvasHostZoomRequests, CompareShowsTheNewImageAtOnceAndTheRequestWithIt)
{
    bringIn(picture({ 400, 300 }));
    finish();
    bringIn(picture({ 4000, 2000 }));
    host->showNewImageAtActualSize();
    // The unmasked image needs no recognition, so turning compare on brings the new picture in and
    // the held request with it. finish() must then neither reset the zoom nor apply the request
    // again.
    model().setPreviewOriginal(true);
    EXPECT_EQ(canvas()->image().size(), QSize(4000, 2000));
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 4.0);
    finish();
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 4.0);
}

TEST_F(CanvasHostZoomRequests, ARequestForAnImageReplacedBeforeItShowedIsDropped)
{
    bringIn(picture({ 4000, 2000 }));
    host->showNewImageAtActualSize();
    model().setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::zoomIn);
    // The actual-size request and the zoom step were meant for the image replaced here. Carried
    // over, they would give 1 / 0.5 x 1.25 = 2.5 and a label of 125 % instead of 50 %.
    bringIn(picture({ 2000, 1000 }));
    host->showNewImageFitted();
    finish();
    EXPECT_EQ(canvas()->zoom(), (CanvasGeometry::CanvasZoom { 1.0, 1.0 }));
    EXPECT_EQ(label(), QStringLiteral("50%"));
}

TEST_F(CanvasHostZoomRequests, TheSamePicturePublishedAgainKeepsTheZoom)
{
    // Kept in a variable so that both calls pass the same image; a second picture() would make a
    // new one, which resets the zoom as the next test shows.
    const QImage image = picture({ 2000, 1000 });
    bringIn(image);
    host->showNewImageFitted();
    finish();
    canvas()->zoomIn();
    // Recognition runs again on the same picture (a category switch with nothing cached).
    model().processImage(SourceImage(image), true, true);
    host->showNewImageFitted();
    // Both requests are made for a picture already on show, and neither may touch the zoom of
    // 1.25.
    host->showNewImageAtActualSize();
    finish();
    EXPECT_DOUBLE_EQ(canvas()->zoom().userZoom, 1.25);
}

TEST_F(CanvasHostZoomRequests, ANewImageResetsTheZoomToFit)
{
    bringIn(picture({ 2000, 1000 }));
    finish();
    canvas()->zoomIn();
    // Same size and colour as before but a separate image, so it counts as new. The check comes
    // without finish(): the return to fit does not wait for recognition.
    bringIn(picture({ 2000, 1000 }));
    host->showNewImageFitted();
    EXPECT_EQ(canvas()->zoom(), (CanvasGeometry::CanvasZoom { 1.0, 1.0 }));
}

TEST(CanvasHostCreation, TakesACommandAlreadyPending)
{
    AppViewModelHarness harness;
    harness.load(VisionScene {}, picture({ 4000, 2000 }));
    // Set before any host exists, so no change reaches the host later and its constructor has to
    // look for a waiting command itself.
    harness.model->setCanvasZoomCommand(AppViewModel::CanvasZoomCommand::actual);
    CanvasHost host(*harness.model);
    EXPECT_EQ(harness.model->canvasZoomCommand(), std::nullopt);
    // The command was taken before this size was set, yet the zoom must come out as 1 / 0.25 = 4
    // for the final pane.
    host.resize(1048, 848);
    host.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(host.canvas()->zoom().userZoom, 4.0);
}

// ---- What a drop brings ------------------------------------------------------------------------------

TEST(CanvasDropItem, TheFirstLocalFileElseAnImageElseNothing)
{
    QMimeData empty;
    // The two questions differ: carriesContent() says whether there is anything to hover with,
    // firstItem() whether there is something to open. Plain text passes the first and fails the
    // second.
    EXPECT_FALSE(CanvasDrop::carriesContent(&empty));
    EXPECT_EQ(CanvasDrop::firstItem(&empty), std::nullopt);

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile("/a.png"), QUrl::fromLocalFile("/b.png") });
    ASSERT_TRUE(CanvasDrop::firstItem(&files));
    EXPECT_EQ(CanvasDrop::firstItem(&files)->kind, DroppedItem::Kind::fileURL);
    EXPECT_EQ(CanvasDrop::firstItem(&files)->fileURL, QUrl::fromLocalFile("/a.png"));

    QMimeData text;
    // Looks like a file name but is only text, and must not be taken as a path.
    text.setText("a.png");
    EXPECT_TRUE(CanvasDrop::carriesContent(&text));
    EXPECT_EQ(CanvasDrop::firstItem(&text), std::nullopt);

    QMimeData tiff;
    // Only the start of a TIFF header. The item is still classed as an image by its format, and
    // loadImage() reports the failure by returning an empty result.
    tiff.setData("image/tiff", "II*\0");
    ASSERT_TRUE(CanvasDrop::firstItem(&tiff));
    EXPECT_EQ(CanvasDrop::firstItem(&tiff)->kind, DroppedItem::Kind::image);
    EXPECT_TRUE(CanvasDrop::firstItem(&tiff)->loadImage().isEmpty());
}

} // namespace
