/*
 * Pending callbacks sit in an unsorted vector, each stamped with its due time and a running
 * number, and a linear search finds the earliest. advance() only checks whether that one is within
 * reach and leaves the running to runNext(), which sets the time before it calls back. A callback
 * can therefore schedule more work, and advance() still runs it if it falls due by the target.
 */
#include "common/fakeclock.h"

#include <algorithm>

void FakeClock::callAfter(qint64 delayNs, QObject *context, std::function<void()> callback)
{
    m_pending.push_back({m_now + qMax<qint64>(delayNs, 0), m_order++, context, std::move(callback)});
}

int FakeClock::pending() const
{
    return int(std::count_if(m_pending.begin(), m_pending.end(), [](const Pending &p) { return !p.context.isNull(); }));
}

void FakeClock::dropCancelled()
{
    std::erase_if(m_pending, [](const Pending &p) { return p.context.isNull(); });
}

bool FakeClock::runNext()
{
    dropCancelled();
    if (m_pending.empty())
        return false;
    const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Taken out of the list before it runs, because a callback that calls callAfter() may
    // reallocate the vector and invalidate `next`.
    Pending due = std::move(*next);
    m_pending.erase(next);
    m_now = qMax(m_now, due.due);
    due.callback();
    return true;
}

void FakeClock::advance(qint64 ns)
{
    const qint64 target = m_now + ns;
    while (true) {
        dropCancelled();
        // Due time alone is enough here; runNext() settles ties by order of scheduling.
        const auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                           [](const Pending &a, const Pending &b) { return a.due < b.due; });
        if (next == m_pending.end() || next->due > target)
            break;
        runNext();
    }
    m_now = target;
}
