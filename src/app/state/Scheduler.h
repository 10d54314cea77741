#pragma once

#include <chrono>
#include <functional>

class QObject;

// Work that runs later on the main thread (the toast's hide). The application uses the event loop's
// timers; tests use a clock they advance themselves.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    // Runs `action` once, `delay` from now, unless `context` is gone by then.
    virtual void schedule(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)
        = 0;

    static Scheduler &eventLoop();
};
