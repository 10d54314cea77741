#pragma once

#include <QMenu>

// A menu whose items can be marked destructive: such an item is lettered in the system red, like the
// settings window's Remove buttons, so that an action that throws something away reads as one before
// it is chosen. Selected, it takes the menu's usual highlight.
class ActionMenu : public QMenu
{
    Q_OBJECT

public:
    using QMenu::QMenu;

    static void setDestructive(QAction *action, bool destructive = true);
    static bool isDestructive(const QAction *action);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};
