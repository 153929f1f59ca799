#pragma once

#include "ui/clock.h"

#include <QPointer>

#include <vector>

// A clock that stands still until advanced; callbacks fall due as it moves.
class FakeClock final : public Clock
{
public:
    qint64 nanoseconds() const override { return m_now; }
    void callAfter(qint64 delayNs, QObject *context, std::function<void()> callback) override;

    // Moves time on by `ns`, running every callback that falls due on the
    // way, in time order, at its own time.
    void advance(qint64 ns);
    void advanceSeconds(double seconds) { advance(qint64(seconds * 1e9)); }

    // Moves time straight to the next pending callback and runs it; false
    // when none is pending. A callback whose context has gone is dropped,
    // as a real clock cancels it.
    bool runNext();
    // The callbacks still to come: those whose context has gone never will.
    int pending() const;

private:
    void dropCancelled();

    struct Pending
    {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    qint64 m_now = 1'000'000'000;
    quint64 m_order = 0;
    std::vector<Pending> m_pending;
};
