/*
 * Drives a whole Round on a fake clock and checks what the room is left reading after a run of
 * host steps. A table row gives the steps as short strings; perform() turns them into calls on the
 * round or moves the clock, and end() gathers text, state, view and pending wake-ups into one
 * value to compare. Two further tests watch signals instead: the view change as the break clock
 * comes and goes, and the expiry. The round is built anew before each row and torn down after it,
 * so no row depends on another.
 */
#include "common/fakeclock.h"
#include "common/fixtures.h"
#include "common/scriptedrandom.h"
#include "data/gamestate.h"
#include "round/countdown.h"
#include "round/keytable.h"
#include "round/round.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// What the room's countdown is after a row's steps.
struct CountdownEnd
{
    QString text; // what the room reads; empty: no countdown
    Countdown::State state = Countdown::State::Idle;
    RoomView view = RoomView::Board;
    int armed = 0; // wake-ups waiting on the clock: 1 while it runs, else none

    // Compares all four members, so a row fails when the text is right but a wake-up is still
    // armed.
    bool operator==(const CountdownEnd &) const = default;
};

// Puts both sides of a failed comparison into words, since QVERIFY2 prints just the message it is
// given. The state appears by its enum name, looked up through the meta-object, and the view as
// its number.
QString describe(const CountdownEnd &end)
{
    return QStringLiteral("\"%1\" %2 view %3 armed %4")
        .arg(end.text, QLatin1String(QMetaEnum::fromType<Countdown::State>().valueToKey(int(end.state))))
        .arg(int(end.view))
        .arg(end.armed);
}

// Maps the names used in "key" steps to Qt key codes. A name outside the table gives
// Qt::Key_unknown, which perform() turns into a failure.
int keyNamed(const QString &name)
{
    static const QHash<QString, int> keys{
        {QStringLiteral("T"), Qt::Key_T},           {QStringLiteral("Escape"), Qt::Key_Escape},
        {QStringLiteral("Forward"), Qt::Key_PageDown}, {QStringLiteral("Back"), Qt::Key_PageUp},
        {QStringLiteral("B"), Qt::Key_B},           {QStringLiteral("F"), Qt::Key_F},
    };
    return keys.value(name, Qt::Key_unknown);
}

} // namespace

// Lets the struct travel inside a QVariant, as the "expected" column needs.
Q_DECLARE_METATYPE(CountdownEnd)

// The countdown as the round runs it: T through the one key table, on a
// question and with none open, and what opening and closing do to it.
class tst_RoundCountdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void stepsLeaveTheCountdownAsTheRoomSeesIt_data();
    void stepsLeaveTheCountdownAsTheRoomSeesIt();
    void theBreakClockCoversTheBoard();
    void expiryIsSignalledOncePerCountdown();

private:
    // "length N", "open C R", "key NAME", "wait S", "close", "with on|off",
    // "black on|off", "undo".
    void perform(const QString &step);
    // Reads the round and the clock without changing either, so it can be called after any step.
    CountdownEnd end() const;

    // Declared in the order init() builds them. Members are destroyed in reverse, so the round
    // would go before the state, clock and random source it works on even without cleanup().
    std::unique_ptr<GameState> m_state;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedRandom> m_random;
    std::unique_ptr<Round> m_round;
};

void tst_RoundCountdown::init()
{
    m_state = std::make_unique<GameState>();
    m_clock = std::make_unique<FakeClock>();
    m_random = std::make_unique<ScriptedRandom>();
    m_round = std::make_unique<Round>(*m_state, *m_clock, *m_random);
    // The questions, the loaded flag and two teams are in place before the board begins, so that
    // "open 3 2" has a question to find and the key table is told that there are teams.
    fillQuestionSet(m_state->QAData, sampleItems());
    m_state->FileLoaded = true;
    m_state->scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    m_round->beginBoard();
}

void tst_RoundCountdown::cleanup()
{
    // The round goes first because it was built on the other three objects.
    m_round.reset();
    m_random.reset();
    m_clock.reset();
    m_state.reset();
}

// Runs one step: the first word picks the action and the rest are its arguments. A failed check in
// here returns from this method alone, so the caller has to ask whether the test has failed before
// it goes on.
void tst_RoundCountdown::perform(const QString &step)
{
    // Extra spaces do no harm, but a step must hold at least one word, because the action is read
    // from index 0.
    const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString &action = words.at(0);
    if (action == QLatin1String("length")) {
        m_round->setCountdownLength(words.at(1).toInt());
    } else if (action == QLatin1String("open")) {
        m_round->open(words.at(1).toInt(), words.at(2).toInt());
    } else if (action == QLatin1String("key")) {
        // The key goes through the key table as a real press would, so what T or Escape does
        // depends on the state of the round at that moment.
        const int key = keyNamed(words.at(1));
        QVERIFY2(key != Qt::Key_unknown, qPrintable(step));
        ::perform(*m_round, keyCommand(key, 0, Qt::NoModifier, m_round->scores().hasTeams()));
    } else if (action == QLatin1String("wait")) {
        // Read as a double because rows wait for parts of a second, such as 4.5, to show how the
        // text is rounded.
        m_clock->advanceSeconds(words.at(1).toDouble());
    } else if (action == QLatin1String("close")) {
        m_round->close();
    } else if (action == QLatin1String("answer")) {
        m_round->toggleAnswer();
    } else if (action == QLatin1String("with")) {
        // Any word but "on" counts as off, here and for "black".
        m_round->setStartWithQuestion(words.at(1) == QLatin1String("on"));
    } else if (action == QLatin1String("black")) {
        m_round->setBlack(words.at(1) == QLatin1String("on"));
    } else if (action == QLatin1String("undo")) {
        m_round->undo();
    } else if (action == QLatin1String("clear")) {
        m_round->clearSet(false);
    } else {
        // A mistyped action fails its row at once; if it were passed over, the row might succeed
        // without having tested its step.
        QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
}

CountdownEnd tst_RoundCountdown::end() const
{
    const Countdown &countdown = m_round->countdown();
    // The values follow the order of the struct's members: text, state, view, armed.
    return {countdown.text(), countdown.state(), m_round->roomView(), m_clock->pending()};
}

void tst_RoundCountdown::stepsLeaveTheCountdownAsTheRoomSeesIt_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<CountdownEnd>("expected");

    using S = Countdown::State;
    using V = RoomView;

    // Without a length the game is as it always was.
    QTest::newRow("no length: T on a question does nothing")
        << QStringList{"open 3 2", "key T", "wait 5"} << CountdownEnd{"", S::Idle, V::Question, 0};
    // The waits in these two rows would bring out a countdown that had started unseen: its state
    // would be Running and a wake-up would be armed.
    QTest::newRow("no length: T on the board does nothing")
        << QStringList{"key T", "wait 5"} << CountdownEnd{"", S::Idle, V::Board, 0};

    // On a question.
    QTest::newRow("question: the full time, waiting for T")
        << QStringList{"length 30", "open 3 2", "wait 5"} << CountdownEnd{"30", S::Idle, V::Question, 0};
    // The text rounds up to whole seconds: 30 less 4.5 leaves 25.5, which reads "26".
    QTest::newRow("question: T starts it")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4.5"} << CountdownEnd{"26", S::Running, V::Question, 1};
    // The minute spent paused costs nothing: the text stays at "26", and no wake-up is armed
    // meanwhile.
    QTest::newRow("question: T again pauses it")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4.5", "key T", "wait 60"}
        << CountdownEnd{"26", S::Paused, V::Question, 0};
    // It goes on from the exact 25.5 seconds left, not from the rounded 26: two seconds later 23.5
    // remain and the room reads "24".
    QTest::newRow("question: a third T resumes it")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4.5", "key T", "wait 60", "key T", "wait 2"}
        << CountdownEnd{"24", S::Running, V::Question, 1};
    // T comes after zero here. Neither it nor the five seconds that follow may start the countdown
    // over.
    QTest::newRow("question: at zero, Time's up, and T does nothing")
        << QStringList{"length 10", "open 3 2", "key T", "wait 10", "key T", "wait 5"}
        << CountdownEnd{"Time's up", S::Expired, V::Question, 0};
    // Time runs on both sides of the answer: 30 less 2, 1 and 1 leaves 26.
    QTest::newRow("question: the answer leaves it running")
        << QStringList{"length 30", "open 3 2", "key T", "wait 2", "key Forward", "wait 1", "key Back", "wait 1"}
        << CountdownEnd{"26", S::Running, V::Question, 1};
    QTest::newRow("question: the answer leaves Time's up")
        << QStringList{"length 10", "open 3 2", "key T", "wait 11", "answer"}
        << CountdownEnd{"Time's up", S::Expired, V::Question, 0};
    // Closing puts the full time back, and the wait afterwards shows that nothing of the old
    // countdown is still running.
    QTest::newRow("question: Next Question stops it")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4", "key Escape", "wait 5"}
        << CountdownEnd{"30", S::Idle, V::Board, 0};
    QTest::newRow("question: Next Question after Time's up")
        << QStringList{"length 10", "open 3 2", "key T", "wait 12", "close"} << CountdownEnd{"10", S::Idle, V::Board, 0};
    QTest::newRow("question: the next question from the full time")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4", "close", "open 4 1", "wait 3"}
        << CountdownEnd{"30", S::Idle, V::Question, 0};
    // There is no "close" between the two openings, so opening itself has to drop the running
    // countdown.
    QTest::newRow("question: another tile opened over a running one starts again")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4", "open 4 1"}
        << CountdownEnd{"30", S::Idle, V::Question, 0};
    QTest::newRow("question: undoing the opening stops it")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4", "undo"} << CountdownEnd{"30", S::Idle, V::Board, 0};
    QTest::newRow("question: New Game stops it")
        << QStringList{"length 30", "open 3 2", "key T", "wait 4", "clear"} << CountdownEnd{"30", S::Idle, V::Board, 0};

    // Start with each question.
    QTest::newRow("with each question: running as it opens")
        << QStringList{"length 30", "with on", "open 3 2", "wait 1"} << CountdownEnd{"29", S::Running, V::Question, 1};
    QTest::newRow("with each question: T pauses it")
        << QStringList{"length 30", "with on", "open 3 2", "wait 1", "key T"}
        << CountdownEnd{"29", S::Paused, V::Question, 0};
    // 29.5 seconds are left and round up to "30", so it is the Running state and the armed wake-up
    // that tell this from a countdown still waiting.
    QTest::newRow("with each question: the next one from the full time")
        << QStringList{"length 30", "with on", "open 3 2", "wait 8", "close", "open 4 1", "wait 0.5"}
        << CountdownEnd{"30", S::Running, V::Question, 1};
    QTest::newRow("with each question: off again waits for T")
        << QStringList{"length 30", "with on", "with off", "open 3 2", "wait 3"}
        << CountdownEnd{"30", S::Idle, V::Question, 0};
    QTest::newRow("with each question: without a length nothing starts")
        << QStringList{"with on", "open 3 2", "wait 3"} << CountdownEnd{"", S::Idle, V::Question, 0};

    // The length changed during the game.
    QTest::newRow("length: cleared, the running countdown ends")
        << QStringList{"length 30", "open 3 2", "key T", "wait 3", "length 0"}
        << CountdownEnd{"", S::Idle, V::Question, 0};
    // The running countdown keeps its old length: 30 less 3 and 1 leaves 26, though the length is
    // 60 by then.
    QTest::newRow("length: a new one counts from the next start")
        << QStringList{"length 30", "open 3 2", "key T", "wait 3", "length 60", "wait 1"}
        << CountdownEnd{"26", S::Running, V::Question, 1};
    QTest::newRow("length: a new one shows at once when waiting")
        << QStringList{"length 30", "open 3 2", "length 60"} << CountdownEnd{"60", S::Idle, V::Question, 0};

    // The break clock: T with no question open.
    QTest::newRow("break: T shows the break clock")
        << QStringList{"length 300", "key T", "wait 1.5"} << CountdownEnd{"Back in 4:59", S::Running, V::Break, 1};
    // A second T ends the break where on a question it would pause. The text then returns to plain
    // seconds, "300", as no break is showing.
    QTest::newRow("break: T again ends it early")
        << QStringList{"length 300", "key T", "wait 2", "key T"} << CountdownEnd{"300", S::Idle, V::Board, 0};
    QTest::newRow("break: Escape ends it early")
        << QStringList{"length 300", "key T", "wait 2", "key Escape"} << CountdownEnd{"300", S::Idle, V::Board, 0};
    // The clock goes one second past zero and then 30 more; the text stays and no wake-up is left
    // armed.
    QTest::newRow("break: Back now at zero, until Escape")
        << QStringList{"length 60", "key T", "wait 61", "wait 30"} << CountdownEnd{"Back now", S::Expired, V::Break, 0};
    QTest::newRow("break: Escape after Back now")
        << QStringList{"length 60", "key T", "wait 61", "key Escape"} << CountdownEnd{"60", S::Idle, V::Board, 0};
    QTest::newRow("break: Forward does not move the board underneath")
        << QStringList{"length 60", "key T", "key Forward", "wait 1"} << CountdownEnd{"Back in 0:59", S::Running, V::Break, 1};
    // Had the tile opened, the view would be Question and the text plain "60" in place of the
    // minutes and seconds of a break.
    QTest::newRow("break: no tile opens underneath")
        << QStringList{"length 60", "key T", "open 3 2"} << CountdownEnd{"Back in 1:00", S::Running, V::Break, 1};
    QTest::newRow("break: cleared length ends it")
        << QStringList{"length 60", "key T", "length 0"} << CountdownEnd{"", S::Idle, V::Board, 0};

    // Under the covers the time goes on, and T still starts and pauses it.
    QTest::newRow("black: covers a running countdown, which goes on")
        << QStringList{"length 30", "open 3 2", "key T", "key B", "wait 5"}
        << CountdownEnd{"25", S::Running, V::Black, 1};
    // The second B lifts the cover again, so the view is Question, and the 25 seconds left show
    // that T reached the countdown underneath.
    QTest::newRow("black: T pauses under it")
        << QStringList{"length 30", "open 3 2", "key T", "key B", "wait 5", "key T", "key B"}
        << CountdownEnd{"25", S::Paused, V::Question, 0};
    QTest::newRow("black: covers the break clock, Escape does not end it")
        << QStringList{"length 60", "key T", "key B", "key Escape", "wait 1"}
        << CountdownEnd{"Back in 0:59", S::Running, V::Black, 1};
    QTest::newRow("standings: cover the countdown")
        << QStringList{"length 30", "open 3 2", "key T", "key F", "wait 5"}
        << CountdownEnd{"25", S::Running, V::Standings, 1};
    // Escape acts on the topmost cover alone, so the break clock needs an Escape of its own.
    QTest::newRow("standings: Escape takes them down, the break clock stays")
        << QStringList{"length 60", "key T", "key F", "key Escape", "wait 1"}
        << CountdownEnd{"Back in 0:59", S::Running, V::Break, 1};
}

void tst_RoundCountdown::stepsLeaveTheCountdownAsTheRoomSeesIt()
{
    // The column names must match those of the _data method, and the types as well.
    QFETCH(QStringList, steps);
    QFETCH(CountdownEnd, expected);

    for (const QString &step : std::as_const(steps)) {
        perform(step);
        // A failure inside perform() does not stop this loop by itself; without the check the
        // remaining steps would run on a round in an unexpected state.
        if (QTest::currentTestFailed())
            return;
    }
    const CountdownEnd actual = end();
    QVERIFY2(actual == expected, qPrintable(QStringLiteral("got %1, expected %2").arg(describe(actual), describe(expected))));
}

void tst_RoundCountdown::theBreakClockCoversTheBoard()
{
    // The room's windows learn of the break clock as of the other covers.
    m_round->setCountdownLength(60);
    // The spy is made after the length is set, so the counts below belong to the toggles alone.
    QSignalSpy views(m_round.get(), &Round::roomViewChanged);
    QVERIFY(m_round->roomSeesPlay());
    m_round->toggleCountdown();
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.at(0).at(0).value<RoomView>(), RoomView::Break);
    QVERIFY(!m_round->roomSeesPlay());
    QVERIFY(m_round->breakShown());

    // Pausing is not a thing of the break clock's: T ends it.
    m_clock->advanceSeconds(3);
    // The second toggle comes with 57 of the 60 seconds left, so the return to the board is the
    // toggle's doing and not the expiry's.
    m_round->toggleCountdown();
    QCOMPARE(views.size(), 2);
    QCOMPARE(views.at(1).at(0).value<RoomView>(), RoomView::Board);
    QVERIFY(m_round->roomSeesPlay());
}

void tst_RoundCountdown::expiryIsSignalledOncePerCountdown()
{
    // The end sound plays on this signal: once at zero, never again while
    // Time's up stays, and again for the next question's countdown.
    m_round->setCountdownLength(5);
    // The spy watches the round's one countdown object, which serves both questions below, so its
    // count runs on from the first to the second.
    QSignalSpy expired(&m_round->countdown(), &Countdown::expired);
    m_round->open(3, 2);
    m_round->toggleCountdown();
    // One leap of 30 seconds passes the zero at 5 by a wide margin, and still gives one signal.
    m_clock->advanceSeconds(30);
    QCOMPARE(expired.size(), 1);
    // Neither T nor the answer, with another 30 seconds gone by, may bring the signal again.
    m_round->toggleCountdown();
    m_round->toggleAnswer();
    m_clock->advanceSeconds(30);
    QCOMPARE(expired.size(), 1);
    m_round->close();
    m_round->open(4, 1);
    m_round->toggleCountdown();
    // Exactly the length this time: reaching zero is enough, without going past it.
    m_clock->advanceSeconds(5);
    QCOMPARE(expired.size(), 2);
    // The signal carries the mode, which tells a question's end from a break's.
    QCOMPARE(expired.at(1).at(0).value<Countdown::Mode>(), Countdown::Mode::Question);
}

// No window is opened here, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_RoundCountdown)
#include "tst_roundcountdown.moc"
