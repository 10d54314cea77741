/*
 * Hands delayed work to Qt's single-shot timers, which drop the action once its context is
 * destroyed, through one shared stateless instance.
 */
#include "state/Scheduler.h"

#include <QTimer>

namespace {

class EventLoopScheduler : public Scheduler
{
public:
    void schedule(std::chrono::milliseconds delay, QObject *context, std::function<void()> action) override
    {
        QTimer::singleShot(delay, context, std::move(action));
    }
};

} // namespace

Scheduler &Scheduler::eventLoop()
{
    static EventLoopScheduler scheduler;
    return scheduler;
}
