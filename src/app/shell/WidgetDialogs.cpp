#include "shell/WidgetDialogs.h"

#include <algorithm>

#include <QCoreApplication>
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
    // The dialog would ask about the name as typed, which is not always the file written (see below):
    // the question is asked here instead, about the file that will be replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!directory.isEmpty())
        dialog.setDirectoryUrl(directory);
    dialog.selectFile(proposedName);
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedUrls().isEmpty()) {
        QUrl chosen = dialog.selectedUrls().first();
        // PNG is the only kind Save As writes; a name typed with another extension gets ".png" added,
        // as the file is written by its extension.
        if (chosen.isLocalFile()
            && QFileInfo(chosen.toLocalFile()).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive)
                != 0)
            chosen = QUrl::fromLocalFile(chosen.toLocalFile() + QStringLiteral(".png"));
        if (!chosen.isLocalFile() || !QFileInfo::exists(chosen.toLocalFile())
            || confirmReplacing(dialog.windowTitle(), chosen))
            return chosen;
        // Not to be replaced: the dialog comes back for another name.
    }
    return std::nullopt;
}

bool WidgetDialogs::confirmReplacing(const QString &title, const QUrl &file)
{
    // The toolkit's own question, as its file dialog asks it, in the interface language.
    QMessageBox box(QMessageBox::Warning, title,
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(file.toLocalFile()).fileName()),
        QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("replaceAlert"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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
