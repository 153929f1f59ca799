#include "common/fakeclock.h"
#include "round/countdown.h"
#include "ui/commandline.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

static_assert(CommandLine::MinTimer == Countdown::MinSeconds && CommandLine::MaxTimer == Countdown::MaxSeconds);

class tst_Countdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void actionsGiveTheStateAndTheTime_data();
    void actionsGiveTheStateAndTheTime();
    void everyWakeUpShowsTheNextSecond_data();
    void everyWakeUpShowsTheNextSecond();
    void slotsMayActAtOnce_data();
    void slotsMayActAtOnce();
    void nothingStaysArmedOnceItIsGone();

private:
    // "start", "break", "pause", "resume", "toggle", "reset", "clear",
    // "length N", or "+S": S seconds go by.
    void run(const QStringList &steps);

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<Countdown> m_countdown;
};

void tst_Countdown::init()
{
    m_clock = std::make_unique<FakeClock>();
    m_countdown = std::make_unique<Countdown>(*m_clock);
}

void tst_Countdown::cleanup()
{
    m_countdown.reset();
    m_clock.reset();
}

void tst_Countdown::run(const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step.startsWith(u'+'))
            m_clock->advanceSeconds(step.mid(1).toDouble());
        else if (step == u"start")
            m_countdown->start();
        else if (step == u"break")
            m_countdown->start(Countdown::Mode::Break);
        else if (step == u"pause")
            m_countdown->pause();
        else if (step == u"resume")
            m_countdown->resume();
        else if (step == u"toggle")
            m_countdown->toggle();
        else if (step == u"reset")
            m_countdown->reset();
        else if (step == u"clear")
            m_countdown->setLength(0);
        else if (step.startsWith(u"length "))
            m_countdown->setLength(step.mid(7).toInt());
        else
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
}

void tst_Countdown::actionsGiveTheStateAndTheTime_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Countdown::State>("state");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");  // remainingChanged, counted from the first step
    QTest::addColumn<int>("expiries"); // expired
    QTest::addColumn<int>("armed");    // wake-ups pending at the end

    using S = Countdown::State;
    const QString up = QStringLiteral("Time's up");
    QTest::newRow("start: the full time, one wake-up armed")
        << 10 << QStringList{"start"} << S::Running << 10 << "10" << 0 << 0 << 1;
    QTest::newRow("just short of a second: still the full time")
        << 10 << QStringList{"start", "+0.999"} << S::Running << 10 << "10" << 0 << 0 << 1;
    QTest::newRow("each second one less") << 10 << QStringList{"start", "+3"} << S::Running << 7 << "7" << 3 << 0 << 1;
    QTest::newRow("the last second shows 1")
        << 10 << QStringList{"start", "+9.5"} << S::Running << 1 << "1" << 9 << 0 << 1;
    QTest::newRow("zero: time's up once, nothing armed")
        << 10 << QStringList{"start", "+10"} << S::Expired << 0 << up << 10 << 1 << 0;
    QTest::newRow("zero stays whatever is pressed")
        << 10 << QStringList{"start", "+10", "+60", "toggle", "pause", "resume", "+5"} << S::Expired << 0 << up << 10
        << 1 << 0;
    QTest::newRow("pause holds the time and arms nothing")
        << 10 << QStringList{"start", "+2.5", "pause", "+30"} << S::Paused << 8 << "8" << 2 << 0 << 0;
    QTest::newRow("resume goes on from the fraction paused at")
        << 10 << QStringList{"start", "+2.5", "pause", "+30", "resume", "+0.5"} << S::Running << 7 << "7" << 3 << 0
        << 1;
    QTest::newRow("paused early in a second, resumed: the rest of that second")
        << 10 << QStringList{"start", "+0.4", "pause", "+5", "resume", "+0.59"} << S::Running << 10 << "10" << 0 << 0
        << 1;
    QTest::newRow("toggle starts, pauses and resumes")
        << 10 << QStringList{"toggle", "+1", "toggle", "+5", "toggle", "+1"} << S::Running << 8 << "8" << 2 << 0 << 1;
    QTest::newRow("pause and resume twice: one wake-up armed")
        << 10 << QStringList{"start", "+1", "pause", "pause", "resume", "resume", "+1"} << S::Running << 8 << "8" << 2
        << 0 << 1;
    QTest::newRow("pause and resume when idle do nothing")
        << 10 << QStringList{"pause", "resume", "+5"} << S::Idle << 10 << "10" << 0 << 0 << 0;
    QTest::newRow("next question: the full time, idle")
        << 10 << QStringList{"start", "+3", "reset", "+20"} << S::Idle << 10 << "10" << 4 << 0 << 0;
    QTest::newRow("reset while paused") << 10 << QStringList{"start", "+1", "pause", "reset"} << S::Idle << 10 << "10"
                                        << 2 << 0 << 0;
    QTest::newRow("reset at zero") << 10 << QStringList{"start", "+10", "reset"} << S::Idle << 10 << "10" << 11 << 1
                                   << 0;
    QTest::newRow("new question: from the full time again")
        << 10 << QStringList{"start", "+3", "start", "+1"} << S::Running << 9 << "9" << 5 << 0 << 1;
    QTest::newRow("a start at zero starts afresh")
        << 10 << QStringList{"start", "+10", "start", "+2"} << S::Running << 8 << "8" << 13 << 1 << 1;
    QTest::newRow("no countdown: nothing starts")
        << 0 << QStringList{"start", "toggle", "break", "+5"} << S::Idle << 0 << "" << 0 << 0 << 0;
    QTest::newRow("cleared while running: stopped, nothing armed")
        << 10 << QStringList{"start", "+2", "clear", "+20"} << S::Idle << 0 << "" << 3 << 0 << 0;
    QTest::newRow("a new length while running: from the next start")
        << 10 << QStringList{"start", "+1", "length 20", "+1"} << S::Running << 8 << "8" << 2 << 0 << 1;
    QTest::newRow("a new length, then the next question")
        << 10 << QStringList{"start", "+1", "length 20", "reset"} << S::Idle << 20 << "20" << 2 << 0 << 0;
    QTest::newRow("a new length while idle shows at once")
        << 10 << QStringList{"length 30"} << S::Idle << 30 << "30" << 1 << 0 << 0;
    QTest::newRow("below the least: 5") << 2 << QStringList{"start"} << S::Running << 5 << "5" << 0 << 0 << 1;
    QTest::newRow("above the most: 600") << 1000 << QStringList() << S::Idle << 600 << "600" << 0 << 0 << 0;
    QTest::newRow("break clock at its start")
        << 300 << QStringList{"break"} << S::Running << 300 << "Back in 5:00" << 0 << 0 << 1;
    QTest::newRow("break clock: minutes and seconds")
        << 300 << QStringList{"break", "+1"} << S::Running << 299 << "Back in 4:59" << 1 << 0 << 1;
    QTest::newRow("break clock under a minute")
        << 65 << QStringList{"break", "+56"} << S::Running << 9 << "Back in 0:09" << 56 << 0 << 1;
    QTest::newRow("break clock at zero: back now")
        << 300 << QStringList{"break", "+300", "+5"} << S::Expired << 0 << "Back now" << 300 << 1 << 0;
    QTest::newRow("break clock ended early")
        << 300 << QStringList{"break", "+10", "reset"} << S::Idle << 300 << "300" << 11 << 0 << 0;
    QTest::newRow("the longest break clock")
        << 600 << QStringList{"break"} << S::Running << 600 << "Back in 10:00" << 0 << 0 << 1;
}

void tst_Countdown::actionsGiveTheStateAndTheTime()
{
    QFETCH(int, length);
    QFETCH(QStringList, steps);
    QFETCH(Countdown::State, state);
    QFETCH(int, remaining);
    QFETCH(QString, text);
    QFETCH(int, changes);
    QFETCH(int, expiries);
    QFETCH(int, armed);

    m_countdown->setLength(length);
    QSignalSpy changed(m_countdown.get(), &Countdown::remainingChanged);
    QSignalSpy expired(m_countdown.get(), &Countdown::expired);
    run(steps);
    QCOMPARE(m_countdown->state(), state);
    QCOMPARE(m_countdown->remainingSeconds(), remaining);
    QCOMPARE(m_countdown->text(), text);
    QCOMPARE(changed.size(), changes);
    if (!changed.isEmpty())
        QCOMPARE(changed.last().at(0).toInt(), remaining);
    QCOMPARE(expired.size(), expiries);
    QCOMPARE(m_clock->pending(), armed);
}

// Run to the end one wake-up at a time: each one shows the next second down,
// none comes between, and none is left at zero.
void tst_Countdown::everyWakeUpShowsTheNextSecond_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<Countdown::Mode>("mode");
    QTest::addColumn<QStringList>("before"); // steps taken first
    QTest::addColumn<int>("wakeUps");

    using M = Countdown::Mode;
    QTest::newRow("a question of 10 s") << 10 << M::Question << QStringList() << 10;
    QTest::newRow("a break of 65 s") << 65 << M::Break << QStringList() << 65;
    QTest::newRow("paused at 2.3 s and resumed") << 10 << M::Question << QStringList{"+2.3", "pause", "+100", "resume"}
                                                 << 8;
}

void tst_Countdown::everyWakeUpShowsTheNextSecond()
{
    QFETCH(int, length);
    QFETCH(Countdown::Mode, mode);
    QFETCH(QStringList, before);
    QFETCH(int, wakeUps);

    m_countdown->setLength(length);
    m_countdown->start(mode);
    run(before);
    QSignalSpy changed(m_countdown.get(), &Countdown::remainingChanged);
    QSignalSpy expired(m_countdown.get(), &Countdown::expired);
    int wakes = 0;
    while (m_clock->runNext()) {
        ++wakes;
        QCOMPARE(m_clock->pending(), m_countdown->isRunning() ? 1 : 0);
        QCOMPARE(changed.size(), wakes);
        QCOMPARE(changed.last().at(0).toInt(), wakeUps - wakes);
    }
    QCOMPARE(wakes, wakeUps);
    QCOMPARE(m_countdown->state(), Countdown::State::Expired);
    QCOMPARE(expired.size(), 1);
    QCOMPARE(expired.first().at(0).value<Countdown::Mode>(), mode);
}

// What the windows do from the signals: a slot that pauses, ends or starts
// again at once leaves no wake-up behind, and reads the state whole.
void tst_Countdown::slotsMayActAtOnce_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<Countdown::State>("state");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("armed");

    using S = Countdown::State;
    QTest::newRow("pause at 7") << "pause at 7" << S::Paused << 7 << 0;
    QTest::newRow("reset at zero") << "reset at zero" << S::Idle << 10 << 0;
    QTest::newRow("start again at zero") << "start at zero" << S::Running << 10 << 1;
}

void tst_Countdown::slotsMayActAtOnce()
{
    QFETCH(QString, slot);
    QFETCH(Countdown::State, state);
    QFETCH(int, remaining);
    QFETCH(int, armed);

    Countdown &countdown = *m_countdown;
    countdown.setLength(10);
    QStringList seen;
    connect(&countdown, &Countdown::stateChanged, this, [&](Countdown::State now) {
        QCOMPARE(countdown.state(), now);
        if (now == Countdown::State::Expired)
            seen << countdown.text() + QString::number(countdown.remainingSeconds());
    });
    connect(&countdown, &Countdown::remainingChanged, this, [&](int seconds) {
        if (slot == u"pause at 7" && seconds == 7)
            countdown.pause();
    });
    connect(&countdown, &Countdown::expired, this, [&] {
        if (slot == u"reset at zero")
            countdown.reset();
        else if (slot == u"start at zero")
            countdown.start();
    });
    countdown.start();
    for (int tenths = 1; tenths <= 105; ++tenths) {
        m_clock->advanceSeconds(0.1);
        QCOMPARE(m_clock->pending(), countdown.isRunning() ? 1 : 0);
    }
    QCOMPARE(countdown.state(), state);
    QCOMPARE(countdown.remainingSeconds(), remaining);
    QCOMPARE(m_clock->pending(), armed);
    if (slot != u"pause at 7")
        QCOMPARE(seen, QStringList{"Time's up0"});
}

void tst_Countdown::nothingStaysArmedOnceItIsGone()
{
    m_countdown->setLength(30);
    m_countdown->start();
    m_clock->advanceSeconds(1.5);
    QCOMPARE(m_clock->pending(), 1);
    m_countdown.reset();
    QCOMPARE(m_clock->pending(), 0);
}

QTEST_GUILESS_MAIN(tst_Countdown)
#include "tst_countdown.moc"
