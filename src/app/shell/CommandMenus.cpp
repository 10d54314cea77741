/*
 * Builds a window's menu bar from QActions that CommandActions already holds, so an entry shares
 * its text, shortcut and enabled state with every other widget showing the same action. The code
 * creates just the bar, the menus and the separators; a local helper makes each menu, and keeps
 * its title in the current language.
 */
#include "shell/CommandMenus.h"

#include <QMenuBar>

#include "shell/CommandActions.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"

namespace CommandMenus {

QMenuBar *build(CommandActions &actions, QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("menuBar"));

    const auto addMenu = [bar](const char *objectName, const char *titleKey) {
        QMenu *menu = bar->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(objectName));
        const QString key = QString::fromLatin1(titleKey);
        const auto retitle = [menu, key] { menu->setTitle(L10n::tr(key)); };
        retitle();
        // The menu is the context object, so the connection ends with it and a language change
        // can't reach a deleted menu.
        QObject::connect(&LocalizationStore::shared(), &LocalizationStore::languageChanged, menu, retitle);
        return menu;
    };

    QMenu *file = addMenu("fileMenu", "menu.file");
    // Adding an existing action takes no ownership: the bar can be destroyed with its window and
    // another built from the same actions.
    file->addAction(actions.open());
    file->addAction(actions.pasteImage());
    file->addSeparator();
    file->addAction(actions.saveAs());
    file->addAction(actions.overwrite());
    file->addSeparator();
    file->addAction(actions.copyImage());
    file->addSeparator();
    file->addAction(actions.quit());

    QMenu *edit = addMenu("editMenu", "menu.edit");
    edit->addAction(actions.undo());
    edit->addAction(actions.redo());
    edit->addSeparator();
    edit->addAction(actions.settings());

    QMenu *view = addMenu("viewMenu", "menu.view");
    view->addAction(actions.zoomFit());
    view->addAction(actions.zoomActual());
    view->addAction(actions.zoomIn());
    view->addAction(actions.zoomOut());
    view->addSeparator();
    view->addAction(actions.compare());
    view->addAction(actions.draw());

    QMenu *help = addMenu("helpMenu", "menu.help");
    help->addAction(actions.help());
    help->addAction(actions.replayOnboarding());

    return bar;
}

} // namespace CommandMenus
