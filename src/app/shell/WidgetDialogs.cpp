#include "shell/WidgetDialogs.h"

#include <algorithm>

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Every kind of image Qt reads here, PNG, JPEG, TIFF and WebP among them (when their plugins are there).
QString imageFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format).toLower());
    patterns.removeDuplicates();
    std::sort(patterns.begin(), patterns.end());
    return patterns.join(u' ');
}

} // namespace

std::optional<QUrl> WidgetDialogs::chooseImageToOpen()
{
    QFileDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("openPanel"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(imageFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return dialog.selectedUrls().first();
}

std::optional<QUrl> WidgetDialogs::chooseSaveLocation(const QUrl &directory, const QString &proposedName)
{
    QFileDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("savePanel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (!directory.isEmpty())
        dialog.setDirectoryUrl(directory);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    QUrl chosen = dialog.selectedUrls().first();
    // PNG is the only kind Save As writes; a name typed with another extension gets ".png" added, as
    // the file is written by its extension.
    if (chosen.isLocalFile()
        && QFileInfo(chosen.toLocalFile()).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        chosen = QUrl::fromLocalFile(chosen.toLocalFile() + QStringLiteral(".png"));
    return chosen;
}

bool WidgetDialogs::confirmWarning(
    const QString &message, const QString &informativeText, const QString &confirm, const QString &cancel)
{
    QMessageBox box(m_parent);
    box.setObjectName(QStringLiteral("warningAlert"));
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informativeText);
    QPushButton *confirmButton = box.addButton(confirm, QMessageBox::AcceptRole);
    QPushButton *cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    box.setDefaultButton(confirmButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    return box.clickedButton() == confirmButton;
}
