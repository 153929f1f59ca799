#pragma once

#include <QElapsedTimer>

#include <functional>

class QObject;

// A monotonic clock that can also wake its user up later. The picker waits
// through it, so tests can replace real time with a clock they advance.
class Clock
{
public:
    virtual ~Clock();

    // Nanoseconds since an arbitrary fixed point; never goes backwards.
    virtual qint64 nanoseconds() const = 0;

    // Calls `callback` once, no earlier than `delayNs` from now, unless
    // `context` has been destroyed by then: destroying it cancels the call.
    virtual void callAfter(qint64 delayNs, QObject *context, std::function<void()> callback) = 0;
};

class SystemClock final : public Clock
{
public:
    SystemClock();

    qint64 nanoseconds() const override;
    void callAfter(qint64 delayNs, QObject *context, std::function<void()> callback) override;

private:
    QElapsedTimer m_timer;
};
