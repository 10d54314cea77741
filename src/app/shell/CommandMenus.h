#pragma once

class CommandActions;
class QMenuBar;
class QWidget;

// The command menus of a main window: File, Edit, View and Help, built from the shared commands. The
// menu titles follow the interface language.
namespace CommandMenus {

QMenuBar *build(CommandActions &actions, QWidget *parent);

} // namespace CommandMenus
