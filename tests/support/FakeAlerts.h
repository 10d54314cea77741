#pragma once

#include <vector>

#include "shell/Alerts.h"

// Records the alerts that would have been shown.
class FakeAlerts : public Alerts
{
public:
    struct Shown
    {
        QString message;
        QString informativeText;
    };

    void inform(const QString &message, const QString &informativeText) override
    {
        shown.push_back({ message, informativeText });
    }

    std::vector<Shown> shown;
};
