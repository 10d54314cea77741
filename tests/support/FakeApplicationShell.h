#pragma once

#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "shell/ApplicationShell.h"

// An application object of the test's own: it records the policies set, the activations and the
// requests to quit, and lists the windows the test gives it.
class FakeApplicationShell : public ApplicationShell
{
public:
    ActivationPolicy activationPolicy() const override { return policy; }
    void setActivationPolicy(ActivationPolicy newPolicy) override
    {
        policy = newPolicy;
        policiesSet.push_back(newPolicy);
    }
    void activateIgnoringOtherApps() override { ++activationCount; }
    std::vector<QWidget *> windows() const override
    {
        std::vector<QWidget *> alive;
        for (const QPointer<QWidget> &window : windowList) {
            if (window)
                alive.push_back(window);
        }
        return alive;
    }
    void terminate() override
    {
        ++terminateCount;
        if (quitsEventLoop)
            QCoreApplication::quit();
    }

    ActivationPolicy policy = ActivationPolicy::regular;
    std::vector<ActivationPolicy> policiesSet;
    int activationCount = 0;
    int terminateCount = 0;
    // Whether terminate() also ends a running event loop, as the application's does.
    bool quitsEventLoop = false;
    std::vector<QPointer<QWidget>> windowList;
};
