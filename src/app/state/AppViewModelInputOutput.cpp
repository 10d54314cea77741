// Images in and out: the clipboard, opened and dropped files, Save As and overwriting the source file.
#include "state/AppViewModel.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include "state/ClipboardImage.h"
#include "state/Dialogs.h"
#include "state/ImageFile.h"
#include "state/L10n.h"
#include "state/Pasteboard.h"

namespace {

// A URL that is not a local file has no local path and gives an empty name.
QString fileName(const QUrl &url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

} // namespace

void AppViewModel::processPasteboardImage()
{
    const std::optional<SourceImage> image = ClipboardImage::read(*m_services.pasteboard);
    if (!image) {
        setStatusMessage(L10n::tr(QStringLiteral("status.noClipboard")));
        return;
    }
    // The empty URL is passed on purpose: leaving the argument out would keep the previous image's
    // file as the source, and overwriting would then write this image over it.
    processImage(*image, false, true, {}, QUrl());
}

// `completion` runs from the end of the recognition, not before this returns, except when the
// clipboard has no image. A run that fails, is replaced by a later one or whose image does not
// convert ends without calling it.
void AppViewModel::maskClipboardSilently(std::function<void(bool)> completion)
{
    const std::optional<SourceImage> image = ClipboardImage::read(*m_services.pasteboard);
    if (!image) {
        setStatusMessage(L10n::tr(QStringLiteral("status.noClipboard")));
        if (completion)
            completion(false);
        return;
    }
    // The callback outlives this call, so it holds the model weakly and `completion` by value.
    QPointer<AppViewModel> self(this);
    processImage(
        *image, false, false,
        [self, completion] {
            if (!self)
                return;
            // Success is reported only once the clipboard holds the masked image; until then it still
            // holds the unmasked one.
            if (!self->copyToPasteboard()) {
                self->setStatusMessage(L10n::tr(QStringLiteral("status.copyFailed")));
                if (completion)
                    completion(false);
                return;
            }
            // finishRun() has already set its own done text by the time this runs; this one
            // replaces it.
            self->setStatusMessage(
                L10n::tr(QStringLiteral("status.silentDone")).arg(qsizetype(self->m_detectedItems.size())));
            if (completion)
                completion(true);
        },
        QUrl());
}

// Returns false without touching the clipboard when there is no masked image of the image shown.
// The toast appears only after a successful write.
bool AppViewModel::copyToPasteboard()
{
    if (m_redactedCGImage.isNull() || !findingsMatchImage())
        return false;
    if (!ClipboardImage::write(*m_services.pasteboard, m_redactedCGImage))
        return false;
    toast(L10n::tr(QStringLiteral("status.copied")));
    return true;
}

void AppViewModel::copyRedactedToPasteboard()
{
    // Tested here as well so that having nothing to copy stays silent, and the failure text is
    // left for a write that failed.
    if (m_redactedCGImage.isNull() || !findingsMatchImage())
        return;
    if (!copyToPasteboard())
        setStatusMessage(L10n::tr(QStringLiteral("status.copyFailed")));
}

void AppViewModel::openImageFile()
{
    if (!m_services.dialogs)
        return;
    const std::optional<QUrl> url = m_services.dialogs->chooseImageToOpen();
    if (!url || url->isEmpty())
        return;
    processImageFile(*url);
}

// The file is loaded before anything changes, so one that cannot be read leaves the shown image
// and its source file as they were.
void AppViewModel::processImageFile(const QUrl &url)
{
    const std::optional<SourceImage> image = ImageFile::load(url);
    if (!image) {
        setStatusMessage(L10n::tr(QStringLiteral("status.badFile")));
        return;
    }
    // The file as a path on this machine, where an overwrite writes exactly the file that was read.
    processImage(*image, false, true, {}, QUrl::fromLocalFile(ImageFile::localPath(url)));
}

void AppViewModel::saveAsFile()
{
    if (m_redactedCGImage.isNull() || !findingsMatchImage() || !m_services.dialogs)
        return;
    QUrl directory;
    QString proposedName = L10n::tr(QStringLiteral("save.defaultName"));
    // For photo.v2.jpg the proposal is photo.v2-masked.png in the same directory, as only the last
    // suffix is removed. Without a source file the default name is used and the directory stays
    // empty.
    if (!m_sourceFileURL.isEmpty()) {
        const QFileInfo source(m_sourceFileURL.toLocalFile());
        directory = QUrl::fromLocalFile(source.absolutePath());
        proposedName = source.completeBaseName() + QStringLiteral("-masked.png");
    }
    const std::optional<QUrl> chosen = m_services.dialogs->chooseSaveLocation(directory, proposedName);
    // Tested again because a new image may have arrived while the dialog was open.
    if (!chosen || chosen->isEmpty() || m_redactedCGImage.isNull() || !findingsMatchImage())
        return;
    if (writeImage(m_redactedCGImage, *chosen))
        toast(L10n::tr(QStringLiteral("status.savedAs")).arg(fileName(*chosen)));
    else
        setStatusMessage(L10n::tr(QStringLiteral("status.saveFailed")).arg(fileName(*chosen)));
}

void AppViewModel::overwriteOriginalFile()
{
    if (m_redactedCGImage.isNull() || m_sourceFileURL.isEmpty() || !findingsMatchImage()
        || !m_services.dialogs)
        return;
    // A copy, so that the file the user confirmed can be compared with the current one after the
    // alert.
    const QUrl source = m_sourceFileURL;
    const bool confirmed = m_services.dialogs->confirmWarning(
        L10n::tr(QStringLiteral("alert.overwrite.title")),
        L10n::tr(QStringLiteral("alert.overwrite.body")).arg(source.toLocalFile()),
        L10n::tr(QStringLiteral("alert.overwrite.ok")), L10n::tr(QStringLiteral("alert.overwrite.cancel")));
    if (!confirmed)
        return;
    // The alert ran its own event loop: the image shown may have changed meanwhile.
    if (source != m_sourceFileURL || m_redactedCGImage.isNull() || !findingsMatchImage())
        return;
    if (writeImage(m_redactedCGImage, source))
        toast(L10n::tr(QStringLiteral("status.overwritten")));
    else
        setStatusMessage(L10n::tr(QStringLiteral("status.saveFailed")).arg(fileName(source)));
}

bool AppViewModel::writeImage(const QImage &image, const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    // Lower-cased so that JPG counts as jpg. Any other suffix, or none, gets PNG data.
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    const QByteArray format
        = extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") ? "jpeg" : "png";
    // Written beside the file and moved over it only once complete: a failed write leaves the file
    // that was there untouched.
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // Discards what was written so far, so the target keeps its old content.
        file.cancelWriting();
        return false;
    }
    // Only here does the new file take the target's place; a false result means it did not,
    // although the image itself was encoded.
    return file.commit();
}
