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
    if (!context) {
        QTimer::singleShot(delay, Qt::PreciseTimer, std::move(callback));
        return;
    }
    // A timer of the context's own, so that the context's end stops it:
    // QTimer::singleShot would keep its system timer until it fires.
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, callback = std::move(callback)] {
        // Off the context first: the callback may end it.
        timer->setParent(nullptr);
        timer->deleteLater();
        callback();
    });
    timer->start(delay);
}
