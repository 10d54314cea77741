/*
 * Queues callbacks under absolute due times and runs them synchronously inside advance(), on the
 * caller's thread, so no real time passes. Entries due at the same moment run in the order they
 * were scheduled.
 */
#pragma once

#include <algorithm>
#include <vector>

#include <QPointer>

#include "state/Scheduler.h"

// A clock the test moves forward itself: scheduled work runs in advance(), in order of its due time.
class FakeScheduler : public Scheduler
{
public:
    void schedule(std::chrono::milliseconds delay, QObject *context, std::function<void()> action) override
    {
        m_pending.push_back({ m_now + delay, m_sequence++, context, std::move(action) });
    }

    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = m_now + by;
        while (true) {
            auto next
                = std::min_element(m_pending.begin(), m_pending.end(), [](const Entry &a, const Entry &b) {
                      return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
                  });
            if (next == m_pending.end() || next->due > until)
                break;
            // Taken out of the vector before it runs, since the action may call schedule(), whose
            // push_back can invalidate `next`.
            Entry entry = std::move(*next);
            m_pending.erase(next);
            // Delays requested by the action count from its own due time: in advance(100ms), an
            // action due at 30 that schedules 50 more gets 80 and still runs in this call.
            m_now = entry.due;
            if (entry.context)
                entry.action();
        }
        m_now = until;
    }

    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Entry
    {
        std::chrono::milliseconds due;
        quint64 sequence;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    std::vector<Entry> m_pending;
    std::chrono::milliseconds m_now { 0 };
    quint64 m_sequence = 0;
};
