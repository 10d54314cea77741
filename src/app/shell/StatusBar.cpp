#include "shell/StatusBar.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

class TrayStatusItem : public StatusItem
{
public:
    TrayStatusItem()
    {
        QObject::connect(
            &m_icon, &QSystemTrayIcon::activated, &m_icon, [this](QSystemTrayIcon::ActivationReason reason) {
                // The context menu opens by itself on a right click; a left click opens it too.
                if (reason != QSystemTrayIcon::Trigger || !m_menu)
                    return;
                m_menu->popup(QCursor::pos());
            });
    }
    ~TrayStatusItem() override
    {
        m_icon.hide();
        m_icon.setContextMenu(nullptr);
    }

    QIcon image() const override { return m_icon.icon(); }
    void setImage(const QIcon &image) override
    {
        m_icon.setIcon(image);
        if (!m_icon.isVisible())
            m_icon.show();
    }
    QString toolTip() const override { return m_icon.toolTip(); }
    void setToolTip(const QString &text) override { m_icon.setToolTip(text); }
    QMenu *menu() const override { return m_menu; }
    void setMenu(QMenu *menu) override
    {
        m_menu = menu;
        m_icon.setContextMenu(menu);
    }

private:
    QSystemTrayIcon m_icon;
    QPointer<QMenu> m_menu;
};

} // namespace

bool SystemTrayStatusBar::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::unique_ptr<StatusItem> SystemTrayStatusBar::makeItem()
{
    return std::make_unique<TrayStatusItem>();
}
