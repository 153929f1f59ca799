/*
 * Checks two rules of the real clock by letting the event loop run: a callback comes no sooner
 * than its delay, and not at all once its context object is gone.
 */
#include "common/wait.h"
#include "ui/clock.h"

#include <QTest>

class tst_Clock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callbackNeverComesEarly_data();
    void callbackNeverComesEarly();
    void callbackDiesWithItsContext();
};

void tst_Clock::callbackNeverComesEarly_data()
{
    QTest::addColumn<qint64>("delayNs");
    QTest::newRow("whole milliseconds") << qint64(20'000'000);
    // Cut down to whole milliseconds this delay would be 20, and the call could come 1 ns early.
    QTest::newRow("a fraction over") << qint64(20'000'001);
    QTest::newRow("below a millisecond") << qint64(1);
}

void tst_Clock::callbackNeverComesEarly()
{
    QFETCH(qint64, delayNs);
    SystemClock clock;
    QObject context;
    qint64 firedAt = -1;
    const qint64 start = clock.nanoseconds();
    clock.callAfter(delayNs, &context, [&] { firedAt = clock.nanoseconds(); });
    // Even the 1 ns delay must not call back from inside callAfter().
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
    // Twenty times the delay, so a call that outlived the context would have come.
    QTest::qWait(20);
    QVERIFY(!fired);
}

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_clock.moc"
