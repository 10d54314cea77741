#pragma once

#include <memory>

#include <QIcon>
#include <QString>

class QMenu;

// One item of the system's status area (the menu bar's right end, the system tray): an icon with a tool
// tip and a menu. The item is shown while the object lives.
class StatusItem
{
public:
    virtual ~StatusItem() = default;

    virtual QIcon image() const = 0;
    virtual void setImage(const QIcon &image) = 0;
    virtual QString toolTip() const = 0;
    virtual void setToolTip(const QString &text) = 0;
    // The menu the item opens (not owned; nullptr: none).
    virtual QMenu *menu() const = 0;
    virtual void setMenu(QMenu *menu) = 0;
};

// The system's status area. The application puts a tray icon there; tests use one of their own.
class StatusBar
{
public:
    virtual ~StatusBar() = default;

    // Whether the desktop shows status items at all. Without it an item is made but never seen.
    virtual bool isAvailable() const = 0;
    // A new item, shown as soon as it has an image.
    virtual std::unique_ptr<StatusItem> makeItem() = 0;
};

// The system tray through QSystemTrayIcon. A click with either button opens the item's menu, as a
// status item's does.
class SystemTrayStatusBar : public StatusBar
{
public:
    bool isAvailable() const override;
    std::unique_ptr<StatusItem> makeItem() override;
};
