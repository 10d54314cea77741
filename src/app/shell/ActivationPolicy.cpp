/*
 * Decides from plain window facts whether the application is regular or an accessory, and which
 * window stands for the main one. Both window scans go through the one filter, isUserFacing, and
 * add their own conditions to it.
 */
#include "shell/ActivationPolicy.h"

#include <QStringList>

ActivationPolicy wantedActivationPolicy(bool showMenuBarExtra, bool hasUserFacingWindow)
{
    return showMenuBarExtra && !hasUserFacingWindow ? ActivationPolicy::accessory : ActivationPolicy::regular;
}

bool isUserFacing(const WindowFacts &window)
{
    // The status bar's and the menus' own windows, by their AppKit names and by the names Qt gives them.
    static const QStringList notUserFacing = { QStringLiteral("StatusBar"), QStringLiteral("NSMenu"),
        QStringLiteral("SystemTrayIcon"), QStringLiteral("QMenu") };
    if (window.level != 0)
        return false;
    for (const QString &part : notUserFacing) {
        // Matches part of the name, so "StatusBar" also rules out a class called
        // NSStatusBarWindow.
        if (window.className.contains(part))
            return false;
    }
    return window.canBecomeKey || window.canBecomeMain;
}

bool hasUserFacingWindow(const std::vector<WindowFacts> &windows)
{
    for (const WindowFacts &window : windows) {
        if (isUserFacing(window) && window.visible)
            return true;
    }
    return false;
}

std::optional<std::size_t> mainWindowTarget(const std::vector<WindowFacts> &windows)
{
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!isUserFacing(windows[i]) || !windows[i].canBecomeMain)
            continue;
        // The first hit ends the scan: for a hidden window followed by a minimised one the result
        // is 1, not 0.
        if (windows[i].visible || windows[i].minimized)
            return i;
        if (!first)
            first = i;
    }
    return first;
}
