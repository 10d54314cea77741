#include "shell/StatusBar.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

// A template image is drawn black and tinted by the status area where the platform does that. Trays
// elsewhere show it as it is, and their panels may be dark: a light rim keeps the shape readable there
// and vanishes on a light panel.
QIcon forTheTray(const QIcon &image)
{
#ifdef Q_OS_MACOS
    return image;
#else
    if (!image.isMask())
        return image;
    const QList<QSize> sizes = image.availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(18, 18) : sizes.first();
    const QImage shape = image.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage rim(shape.size(), QImage::Format_ARGB32_Premultiplied);
    rim.fill(Qt::transparent);
    {
        QImage white = shape;
        QPainter tint(&white);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(white.rect(), QColor(255, 255, 255, 150));
        tint.end();
        QPainter painter(&rim);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx || dy)
                    painter.drawImage(QPoint(dx, dy), white);
            }
        }
        painter.drawImage(QPoint(0, 0), shape);
    }
    return QIcon(QPixmap::fromImage(rim));
#endif
}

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

    QIcon image() const override { return m_image; }
    void setImage(const QIcon &image) override
    {
        m_image = image;
        m_icon.setIcon(forTheTray(image));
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
    QIcon m_image;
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
