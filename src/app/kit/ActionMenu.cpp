/*
 * Keeps the destructive mark as a dynamic property on the QAction, so the menu needs no list of
 * its own, and reads it back whenever an item's style options are built.
 */
#include "kit/ActionMenu.h"

#include <QAction>
#include <QStyleOptionMenuItem>

#include "kit/Theme.h"

namespace {

const char destructiveProperty[] = "veilmarkDestructive";

} // namespace

void ActionMenu::setDestructive(QAction *action, bool destructive)
{
    action->setProperty(destructiveProperty, destructive);
}

bool ActionMenu::isDestructive(const QAction *action)
{
    return action && action->property(destructiveProperty).toBool();
}

void ActionMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    // The base call fills the state and palette used below, so it comes first. A null action is
    // not destructive, which ends the test before isEnabled is reached.
    QMenu::initStyleOption(option, action);
    if (!isDestructive(action) || !action->isEnabled() || (option->state & QStyle::State_Selected))
        return;
    const QColor red = Theme::color(Theme::Color::systemRed, Theme::appearanceOf(this));
    // Styles letter menu items in one of these roles.
    for (const QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        option->palette.setColor(role, red);
}
