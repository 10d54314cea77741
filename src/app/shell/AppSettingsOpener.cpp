#include "shell/AppSettingsOpener.h"

#include <QCoreApplication>

#include "shell/ApplicationShell.h"
#include "state/Scheduler.h"

namespace AppSettingsOpener {

std::function<void()> &sceneOpen()
{
    static std::function<void()> action;
    return action;
}

void open(ApplicationShell &shell, Scheduler &scheduler)
{
    shell.setActivationPolicy(ActivationPolicy::regular);
    shell.activateIgnoringOtherApps();
    scheduler.schedule(std::chrono::milliseconds(0), QCoreApplication::instance(), [] {
        // The platform's own settings actions have no counterpart here: without a registered action
        // there is nothing to open.
        if (const std::function<void()> action = sceneOpen())
            action();
    });
}

} // namespace AppSettingsOpener
