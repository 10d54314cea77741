#pragma once

#include <functional>

class ApplicationShell;
class Scheduler;

// Opening the settings window from outside the window scenes (the menu-bar item's menu, the Settings
// command). The application registers the action that opens, or raises, its one settings window.
namespace AppSettingsOpener {

// The registered action; empty until the application registers it.
std::function<void()> &sceneOpen();

// Makes the application regular and active, then on the next turn of the event loop runs the
// registered action (nothing when none is registered).
void open(ApplicationShell &shell, Scheduler &scheduler);

} // namespace AppSettingsOpener
