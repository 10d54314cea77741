#pragma once

#include <optional>
#include <vector>

#include <QString>

// Whether the application shows itself as a regular application (with its icon in the Dock or task
// switcher) or as an accessory that lives only in the menu-bar item.
enum class ActivationPolicy { regular, accessory };

// With the menu-bar item on and no window the user can work in, the application steps back to an
// accessory; every other case keeps it regular.
ActivationPolicy wantedActivationPolicy(bool showMenuBarExtra, bool hasUserFacingWindow);

// What the user-facing filter needs to know of one top-level window.
struct WindowFacts
{
    int level = 0; // 0: a normal window; panels, menus and tool tips float above it
    QString className; // the class the window is made of
    bool canBecomeKey = false; // it can take the keyboard
    bool canBecomeMain = false; // it can be the application's main window
    bool visible = false;
    bool minimized = false;

    bool operator==(const WindowFacts &) const = default;
};

// A window the user works in: a normal-level window that is not the menu-bar item or a menu and that
// can take the keyboard or be the main window.
bool isUserFacing(const WindowFacts &window);
// Whether some user-facing window is also visible.
bool hasUserFacingWindow(const std::vector<WindowFacts> &windows);
// The window to bring forward when the main window is asked for, as an index into `windows`: the first
// user-facing window that can be the main window and is visible or minimised, else the first such one;
// nothing when there is none (the main window must be opened anew). A window that only takes the
// keyboard, the settings window, is never taken for the main window: raising it instead would leave the
// user without the window they asked for.
std::optional<std::size_t> mainWindowTarget(const std::vector<WindowFacts> &windows);
