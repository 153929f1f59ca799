#include "ui/clock.h"

#include <QTimer>

#include <chrono>

Clock::~Clock() = default;

SystemClock::SystemClock()
{
    m_timer.start();
}

qint64 SystemClock::nanoseconds() const
{
    return m_timer.nsecsElapsed();
}

void SystemClock::callAfter(qint64 delayNs, QObject *context, std::function<void()> callback)
{
    // Round up: a precise timer fires on the millisecond, never before it.
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(delayNs));
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(callback));
}
