#include "kit/Retranslate.h"

#include "state/LocalizationStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace Retranslate {

namespace {

// Lives as the view's child: calls the view back on language changes, and on palette events of the
// view when the application palette differs from the one the view last drew with (a view that sets a
// palette of its own while refreshing does not call itself again).
class Follower : public QObject
{
public:
    Follower(QWidget *view, std::function<void()> retranslate, std::function<void()> refresh)
        : QObject(view)
        , m_retranslate(std::move(retranslate))
        , m_refresh(std::move(refresh))
        , m_palette(QGuiApplication::palette())
    {
        view->installEventFilter(this);
        QObject::connect(&LocalizationStore::shared(), &LocalizationStore::languageChanged, this, [this] {
            if (m_retranslate)
                m_retranslate();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange)
            && watched == parent()) {
            const QPalette palette = QGuiApplication::palette();
            if (!(palette == m_palette)) {
                m_palette = palette;
                if (m_refresh)
                    m_refresh();
            }
        }
        return false;
    }

private:
    std::function<void()> m_retranslate;
    std::function<void()> m_refresh;
    QPalette m_palette;
};

} // namespace

void follow(QWidget *view, std::function<void()> retranslate, std::function<void()> refresh)
{
    if (!view)
        return;
    new Follower(view, retranslate, std::move(refresh));
    if (retranslate)
        retranslate();
}

} // namespace Retranslate
