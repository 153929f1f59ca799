/*
 * Checks the real clock against the running event loop: a delayed call must not come before its
 * time, must not come at all once its context object is gone, and must leave no system timer
 * behind in that case. The tests wait in real time, so the delays meant to run out are kept to a
 * few milliseconds.
 */
#include "common/wait.h"
#include "ui/clock.h"

#include <QAbstractEventDispatcher>
#include <QTest>

#include <memory>

namespace {

// The system timers armed for `object` and everything under it.
int armedTimers(const QObject *object)
{
    // The const_cast is there because registeredTimers() takes a pointer to non-const; the object
    // is not changed.
    int armed = int(QAbstractEventDispatcher::instance()->registeredTimers(const_cast<QObject *>(object)).size());
    for (const QObject *child : object->children())
        armed += armedTimers(child);
    return armed;
}

} // namespace

class tst_Clock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callbackNeverComesEarly_data();
    void callbackNeverComesEarly();
    void callbackDiesWithItsContext();
    void deadContextLeavesNoTimerArmed();
    void callbackMayEndItsOwnContext();
};

void tst_Clock::callbackNeverComesEarly_data()
{
    QTest::addColumn<qint64>("delayNs");
    QTest::newRow("whole milliseconds") << qint64(20'000'000);
    // One nanosecond over 20 ms: a delay cut down to whole milliseconds could come too early, so
    // it has to be rounded up.
    QTest::newRow("a fraction over") << qint64(20'000'001);
    QTest::newRow("below a millisecond") << qint64(1);
}

void tst_Clock::callbackNeverComesEarly()
{
    QFETCH(qint64, delayNs);
    SystemClock clock;
    QObject context;
    qint64 firedAt = -1;
    // Taken before the call is asked for, so the measured time cannot come out shorter than the
    // real delay.
    const qint64 start = clock.nanoseconds();
    clock.callAfter(delayNs, &context, [&] { firedAt = clock.nanoseconds(); });
    // The call must not be made on the spot, not even for a delay of 1 ns.
    QCOMPARE(firedAt, -1);
    WAIT_VERIFY2(firedAt >= 0, "the call never came");
    QVERIFY2(firedAt - start >= delayNs, qPrintable(QString::number(firedAt - start)));
}

void tst_Clock::callbackDiesWithItsContext()
{
    SystemClock clock;
    bool fired = false;
    {
        QObject context;
        clock.callAfter(1'000'000, &context, [&] { fired = true; });
    }
    // Far longer than the 1 ms delay, so a call that had outlived its context would have come by
    // now.
    QTest::qWait(20);
    QVERIFY(!fired);
}

// A paused countdown must not wake the game: its cancelled call may not
// leave a system timer behind until it would have fired.
void tst_Clock::deadContextLeavesNoTimerArmed()
{
    SystemClock clock;
    QObject *dispatcher = QAbstractEventDispatcher::instance();
    const int before = armedTimers(dispatcher);
    auto context = std::make_unique<QObject>();
    // An hour in nanoseconds, so the timer cannot run out by itself during the test.
    clock.callAfter(3'600'000'000'000, context.get(), [] {});
    // Counts under both the dispatcher and the context, as the timer may belong to either; the sum
    // must rise by exactly one.
    QCOMPARE(armedTimers(dispatcher) + armedTimers(context.get()), before + 1);
    context.reset();
    QCOMPARE(armedTimers(dispatcher), before);
}

void tst_Clock::callbackMayEndItsOwnContext()
{
    SystemClock clock;
    auto *context = new QObject;
    bool fired = false;
    clock.callAfter(1'000'000, context, [&] {
        // The context is deleted from inside its own call, and the line after it must still run.
        delete context;
        fired = true;
    });
    WAIT_VERIFY2(fired, "the call never came");
    // Gives the event loop time to handle whatever is still queued for the deleted context.
    QTest::qWait(20);
}

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_clock.moc"
