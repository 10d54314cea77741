#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Informational alerts of the shell (the help alert), answered modally. The application shows a message
// box; tests record what would have been shown.
class Alerts
{
public:
    virtual ~Alerts() = default;

    // An alert with a message, an informative text and one default button; returns when it is dismissed.
    virtual void inform(const QString &message, const QString &informativeText) = 0;
};

class MessageBoxAlerts : public Alerts
{
public:
    // The alert opens over the active window, or over `fallbackParent` when none is active.
    explicit MessageBoxAlerts(QWidget *fallbackParent = nullptr)
        : m_fallbackParent(fallbackParent)
    { }

    void inform(const QString &message, const QString &informativeText) override;

private:
    QPointer<QWidget> m_fallbackParent;
};
