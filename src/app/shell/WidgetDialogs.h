#pragma once

#include <QPointer>
#include <QWidget>

#include "state/Dialogs.h"

// The panels and the alert as Qt's file dialogs and message box, modal over `parent`.
class WidgetDialogs : public Dialogs
{
public:
    explicit WidgetDialogs(QWidget *parent = nullptr)
        : m_parent(parent)
    { }

    void setParent(QWidget *parent) { m_parent = parent; }

    std::optional<QUrl> chooseImageToOpen() override;
    std::optional<QUrl> chooseSaveLocation(const QUrl &directory, const QString &proposedName) override;
    bool confirmWarning(const QString &message, const QString &informativeText, const QString &confirm,
        const QString &cancel) override;

private:
    // Whether an existing file may be replaced; asked over the panel titled `title`.
    bool confirmReplacing(const QString &title, const QUrl &file);

    QPointer<QWidget> m_parent;
};
