#pragma once

#include <optional>

#include <QString>
#include <QUrl>

// The panels and the alert the view model shows, answered modally. The application shows the
// platform's file dialogs and message box; tests answer them directly.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // One image file (images of any readable kind: PNG, JPEG, TIFF, WebP, ...), or nothing when the
    // panel is cancelled.
    virtual std::optional<QUrl> chooseImageToOpen() = 0;
    // Where to write a PNG file: opens in `directory` when it is not empty and proposes `proposedName`;
    // nothing when the panel is cancelled. A file that exists there is never returned unless the user
    // agreed to replace it.
    virtual std::optional<QUrl> chooseSaveLocation(const QUrl &directory, const QString &proposedName) = 0;
    // A warning alert with two buttons, `confirm` first; true only when `confirm` was chosen.
    virtual bool confirmWarning(
        const QString &message, const QString &informativeText, const QString &confirm, const QString &cancel)
        = 0;
};
