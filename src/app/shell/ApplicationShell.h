#pragma once

#include <vector>

#include "shell/ActivationPolicy.h"

class QWidget;

// The application object as the delegate sees it: its activation policy, its activation, its windows
// and its end. The application uses the running QApplication; tests use a shell of their own.
class ApplicationShell
{
public:
    virtual ~ApplicationShell() = default;

    virtual ActivationPolicy activationPolicy() const = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    // Brings the application to the front, ahead of other applications.
    virtual void activateIgnoringOtherApps() = 0;
    // The application's top-level windows, in a stable order (the order they were first shown).
    virtual std::vector<QWidget *> windows() const = 0;
    // Asks the application to quit.
    virtual void terminate() = 0;

    // What the user-facing filter reads of a top-level widget.
    static WindowFacts factsOf(const QWidget *window);
};

// The running QApplication. Where the platform has no activation policy (no Dock to leave), the policy
// is only recorded, so that the delegate's decisions stay the same everywhere.
class QtApplicationShell : public ApplicationShell
{
public:
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void setActivationPolicy(ActivationPolicy policy) override;
    void activateIgnoringOtherApps() override;
    std::vector<QWidget *> windows() const override;
    void terminate() override;

private:
    ActivationPolicy m_policy = ActivationPolicy::regular;
};
