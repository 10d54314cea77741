// The application as a user drives it, under a real X display (Xvfb): open a corpus screenshot in the
// window through the real open panel, copy the masked image, read the X clipboard back with xclip from
// another process, save it through the real save panel and open the saved file again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "AppTestSettings.h"
#include "shell/CommandActions.h"
#include "shell/VeilmarkApp.h"
#include "shell/VeilmarkAppDelegate.h"
#include "state/AppViewModel.h"

namespace {

const QString kScreens = QStringLiteral(VEILMARK_TEST_FIXTURES "/screens/");

// Runs the event loop until `done` holds, checking it on every event-loop turn; fails after `limit`.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::minutes(3))
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(limit, &loop, [&] { loop.exit(1); });
    return loop.exec() == 0;
}

// Answers the next file dialog once it is shown: notes the file it proposes, then chooses `path`.
void answerFileDialog(const QString &path, QString *proposed = nullptr)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, path, proposed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    poll->start(5);
}

QImage pixelsOf(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

struct XclipResult
{
    bool finished = false;
    QByteArray output;
};

// Reads the clipboard as another program does; the window keeps serving it while xclip reads.
XclipResult readClipboard(const QString &target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), { "-selection", "clipboard", "-t", target, "-o" });
    XclipResult result;
    result.finished
        = runUntil([&] { return xclip.state() == QProcess::NotRunning; }, std::chrono::seconds(30));
    result.output = xclip.readAllStandardOutput();
    return result;
}

TEST(InAppRoundTrip, OpenCopyReadBackSaveAndReopen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/install-deps installs it)";

    AppTestSettings settings({ { "veilmark.uiLanguage", "en" }, { "veilmark.onboarding.v4", true } });
    VeilmarkApp app;
    app.launch();
    QMainWindow &window = *app.mainWindow();
    AppViewModel &model = app.delegate().state();
    CommandActions &commands = app.commands();
    ASSERT_TRUE(runUntil([&] { return window.isVisible(); }));

    // Open the screenshot through the open panel, as a user would.
    const QString screenshot = kScreens + "form-customer.png";
    answerFileDialog(screenshot);
    commands.open()->trigger();
    ASSERT_TRUE(runUntil([&] { return !model.originalCGImage().isNull() && !model.isProcessing(); }));
    ASSERT_TRUE(model.findingsMatchImage()) << qPrintable(model.statusMessage());
    EXPECT_EQ(model.sourceFileURL(), QUrl::fromLocalFile(screenshot));
    const QImage masked = pixelsOf(model.redactedCGImage());
    ASSERT_NE(masked, pixelsOf(model.originalCGImage()));
    if (const QByteArray grabDir = qgetenv("VEILMARK_GRAB_DIR"); !grabDir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(grabDir) + "/main-window.png");

    // Copy, then read the clipboard back from another program.
    commands.copyImage()->trigger();
    EXPECT_TRUE(model.showToast());
    const XclipResult targets = readClipboard("TARGETS");
    ASSERT_TRUE(targets.finished);
    EXPECT_TRUE(targets.output.contains("image/png")) << targets.output.constData();
    EXPECT_TRUE(targets.output.contains("image/tiff")) << targets.output.constData();
    const XclipResult png = readClipboard("image/png");
    ASSERT_TRUE(png.finished);
    const QImage fromClipboard = QImage::fromData(png.output, "PNG");
    ASSERT_FALSE(fromClipboard.isNull()) << "xclip read " << png.output.size() << " bytes";
    EXPECT_EQ(pixelsOf(fromClipboard), masked);

    // Save As proposes "<name>-masked.png" beside the source; save into a folder of our own instead.
    QTemporaryDir folder;
    const QString saved = folder.filePath("round-trip.png");
    QString proposed;
    answerFileDialog(saved, &proposed);
    commands.saveAs()->trigger();
    EXPECT_EQ(proposed, kScreens + "form-customer-masked.png");
    ASSERT_TRUE(QFileInfo(saved).isFile());
    EXPECT_EQ(pixelsOf(QImage(saved)), masked);

    // Reopen the saved file: the image shown is the masked one.
    answerFileDialog(saved);
    commands.open()->trigger();
    ASSERT_TRUE(runUntil(
        [&] { return model.sourceFileURL() == QUrl::fromLocalFile(saved) && !model.isProcessing(); }));
    EXPECT_EQ(pixelsOf(model.originalCGImage()), masked);
    if (const QByteArray grabDir = qgetenv("VEILMARK_GRAB_DIR"); !grabDir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(grabDir) + "/main-window-reopened.png");
}

} // namespace
