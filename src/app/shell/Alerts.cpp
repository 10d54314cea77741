/*
 * Shows an alert as a modal message box, placed over whichever window is active at the time of the
 * call.
 */
#include "shell/Alerts.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxAlerts::inform(const QString &message, const QString &informativeText)
{
    QWidget *parent = QApplication::activeWindow();
    // The QPointer turns null once its widget is destroyed, so the box then simply opens without a
    // parent.
    if (!parent)
        parent = m_fallbackParent;
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("informationAlert"));
    // An alert of the default style carries the application's icon.
    const QIcon appIcon = QApplication::windowIcon();
    if (!appIcon.isNull())
        box.setIconPixmap(appIcon.pixmap(64, 64));
    box.setText(message);
    box.setInformativeText(informativeText);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
