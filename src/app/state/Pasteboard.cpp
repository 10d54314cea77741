#include "state/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class SystemPasteboard : public Pasteboard
{
public:
    const QMimeData *mimeData() const override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    }

    bool setMimeData(QMimeData *data) override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard) {
            delete data;
            return false;
        }
        const QStringList formats = data->formats();
        clipboard->setMimeData(data, QClipboard::Clipboard);
        // A platform without a clipboard (or one another program holds on to) drops the data silently;
        // ask what it offers now rather than assume the write arrived.
        const QMimeData *now = clipboard->mimeData(QClipboard::Clipboard);
        if (!now)
            return false;
        for (const QString &format : formats) {
            if (!now->hasFormat(format))
                return false;
        }
        return true;
    }
};

} // namespace

Pasteboard &Pasteboard::general()
{
    static SystemPasteboard pasteboard;
    return pasteboard;
}
