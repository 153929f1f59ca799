/*
 * Keeps callbacks in an unsorted list and runs them on hand-moved time, earliest first, with
 * advance repeating runNext until nothing is due by its target.
 */
#include "common/fakeclock.h"

#include <algorithm>

void FakeClock::callAfter(qint64 delayNs, QObject *context, std::function<void()> callback)
{
    m_pending.push_back({m_now + qMax<qint64>(delayNs, 0), m_order++, context, std::move(callback)});
}

bool FakeClock::runNext()
{
    if (m_pending.empty())
        return false;
    const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Taken out of the list before it runs, since a callback may call callAfter and reallocate the
    // vector.
    Pending due = std::move(*next);
    m_pending.erase(next);
    m_now = qMax(m_now, due.due);
    // A destroyed context drops the callback, yet time has moved.
    if (due.context)
        due.callback();
    return true;
}

void FakeClock::advance(qint64 ns)
{
    const qint64 target = m_now + ns;
    while (true) {
        const auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                           [](const Pending &a, const Pending &b) { return a.due < b.due; });
        if (next == m_pending.end() || next->due > target)
            break;
        runNext();
    }
    m_now = target;
}
