/*
 * Drives the countdown through keys, the presenter's controls and a clock the test moves by hand,
 * then compares what the question window, the board and the presenter's view read. Each test gets
 * a fresh TestGame, with the other parts built on top of it and taken down first. The table test
 * turns short text steps into input through perform(), and shown() gathers the resulting texts
 * into one Shown for a single comparison. The other tests call the round directly to measure the
 * face's place, its repaints and the limits of the length field.
 */
#include "common/fixtures.h"
#include "common/testgame.h"
#include "flow/scorekeeper.h"
#include "presenter/presenterview.h"
#include "room/breakclock.h"
#include "room/countdownface.h"
#include "room/roomblank.h"
#include "round/countdown.h"
#include "ui/clickablefield.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// What the room and the presenter read of the countdown.
struct Shown
{
    QString question; // on the question window; empty: not shown
    QString breakClock; // over the board; empty: not shown
    QString presenter;  // the presenter's TimerShown
    QString button;     // StartTimer, with "-" before it when disabled

    // Compares member by member, so one wrong text out of the four fails the row.
    bool operator==(const Shown &) const = default;
};

// QtTest can't print a Shown by itself, so the failure message is built from this text. The quotes
// make an empty member visible.
QString describe(const Shown &shown)
{
    return QStringLiteral("question \"%1\" break \"%2\" presenter \"%3\" button \"%4\"")
        .arg(shown.question, shown.breakClock, shown.presenter, shown.button);
}

// Counts the face's paintings.
class PaintCounter : public QObject
{
public:
    // A test sets this back to 0 before each stretch it measures, so that repaints from a change
    // of state aren't counted.
    int paints = 0;

protected:
    // Only watches: the base class's filter returns false, so the face still gets its paint event
    // and draws itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Needed for Shown to be a column of a test table and to be read back with QFETCH.
Q_DECLARE_METATYPE(Shown)

// The countdown's displays over the real windows: the question window's
// face, the break clock over the board and the presenter's timer panel,
// driven by keys on each window and by the panel's own controls.
class tst_TimerPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void roomAndPresenterReadTheSameCountdown_data();
    void roomAndPresenterReadTheSameCountdown();
    void questionCountdownCoversNothing_data();
    void questionCountdownCoversNothing();
    void aRunningCountdownRedrawsOnceASecond();
    void lengthIsSetAndClearedDuringTheGame();

private:
    // "length N", "open C R", "key WINDOW NAME", "hold WINDOW T", "wait S",
    // "click StartTimer", "check StartWithQuestion".
    void perform(const QString &step);
    // Reads the displays as they are now; it neither moves the clock nor handles events.
    Shown shown() const;
    QWidget *window(const QString &name) const;
    // The question window hands out its face as const, but installing an event filter needs a
    // non-const object.
    CountdownFace &questionFace() const { return const_cast<CountdownFace &>(m_game->question.countdown()); }

    // Declared first, hence destroyed last: the three below are built on its round, board,
    // question window and clock.
    std::unique_ptr<TestGame> m_game;
    std::unique_ptr<RoomBlank> m_blank;
    std::unique_ptr<ScoreKeeper> m_scores;
    std::unique_ptr<PresenterView> m_view;
};

// The question set and the teams are in place before the board is set up. The presenter's view is
// made by the test itself, so its keys have to be registered with the room, or the steps that
// press keys on it would go unheard there. Waiting for the view to be exposed lets later clicks
// land on a window that is on screen.
void tst_TimerPanel::init()
{
    m_game = std::make_unique<TestGame>();
    fillQuestionSet(m_game->state.QAData, sampleItems());
    m_game->state.FileLoaded = true;
    m_game->state.scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    m_blank = std::make_unique<RoomBlank>(m_game->round, m_game->board, m_game->question);
    m_scores = std::make_unique<ScoreKeeper>(m_game->round, m_game->board, m_game->question);
    m_view = std::make_unique<PresenterView>(m_game->round, m_game->clock);
    m_game->room.watchKeys(*m_view);
    m_game->board.show();
    m_game->board.SetupGrid();
    m_view->resize(1200, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

// Takes everything down in the reverse order of init(), so that nothing outlives the game it was
// built on. The next row then starts with a new clock and no countdown length.
void tst_TimerPanel::cleanup()
{
    m_view.reset();
    m_scores.reset();
    m_blank.reset();
    m_game.reset();
}

// Any name other than "question" and "presenter" gives the board, a misspelt one too.
QWidget *tst_TimerPanel::window(const QString &name) const
{
    if (name == QLatin1String("question"))
        return &m_game->question;
    if (name == QLatin1String("presenter"))
        return m_view.get();
    return &m_game->board;
}

// Splits a step at its spaces; the first word chooses the action and the rest are its arguments.
// Steps that can switch windows wait for the handover to end, so the next step finds the right
// window on screen. A failed check in here leaves only this function, so the caller has to look
// for the failure itself.
void tst_TimerPanel::perform(const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString &action = words.at(0);
    if (action == QLatin1String("length")) {
        m_game->round.setCountdownLength(words.at(1).toInt());
    } else if (action == QLatin1String("open")) {
        m_game->round.open(words.at(1).toInt(), words.at(2).toInt());
        QVERIFY(m_game->waitForHandovers());
    } else if (action == QLatin1String("key")) {
        const QKeySequence key(words.at(2));
        // QKeySequence turns the written name into a key code, so that "T", "Esc" and "PgDown" can
        // stand in the tables as they are.
        QTest::keyClick(window(words.at(1)), Qt::Key(key[0].key()));
        QVERIFY(m_game->waitForHandovers());
    } else if (action == QLatin1String("hold")) {
        // A held key: one press, then the keyboard's repeats.
        QWidget *target = window(words.at(1));
        // The first press isn't a repeat and the next three are. If repeats counted as presses,
        // four toggles would leave the countdown not running, and the row that waits 2 seconds
        // after it wouldn't read 28.
        for (const bool repeat : {false, true, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"), repeat);
            QApplication::sendEvent(target, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
        QApplication::sendEvent(target, &release);
    } else if (action == QLatin1String("wait")) {
        // Moves the game's clock at once, without real waiting. Fractions are allowed, as in "wait
        // 3.5".
        m_game->clock.advanceSeconds(words.at(1).toDouble());
    } else if (action == QLatin1String("click")) {
        auto *button = m_view->findChild<QPushButton *>(words.at(1));
        QVERIFY2(button, qPrintable(step));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_game->waitForHandovers());
    } else if (action == QLatin1String("check")) {
        auto *box = m_view->findChild<QCheckBox *>(QStringLiteral("StartWithQuestion"));
        QVERIFY(box);
        // Clicks near the left end, where the box itself is. The default is the middle of the
        // widget, which may lie past the label's end, where a check box takes no click.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    } else {
        QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
}

// The two room texts count only while both their window and their face are visible, so a hidden
// face with an old text reads as empty. The presenter's label and button are read as they stand.
Shown tst_TimerPanel::shown() const
{
    Shown shown;
    const CountdownFace &question = m_game->question.countdown();
    if (m_game->question.isVisible() && question.isVisible())
        shown.question = question.text();
    const CountdownFace &breakClock = m_game->room.breakClock().face();
    if (m_game->board.isVisible() && breakClock.isVisible())
        shown.breakClock = breakClock.text();
    shown.presenter = m_view->findChild<QLabel *>(QStringLiteral("TimerShown"))->text();
    const auto *button = m_view->findChild<QPushButton *>(QStringLiteral("StartTimer"));
    // The "-" lets one string carry both the caption and whether the button can be used.
    shown.button = (button->isEnabled() ? QString() : QStringLiteral("-")) + button->text();
    return shown;
}

// Each row starts from a fresh game and lists the steps, then the four texts expected after the
// last one. The order in Shown is question window, break clock, presenter's label, button. Without
// a length both room texts stay empty and the button is disabled.
void tst_TimerPanel::roomAndPresenterReadTheSameCountdown_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Shown>("expected");

    QTest::newRow("no length: nothing anywhere, T does nothing")
        << QStringList{"open 3 2", "key question T", "wait 3"} << Shown{"", "", "", "-Start Timer (T)"};
    QTest::newRow("no length: no break clock either")
        << QStringList{"key board T", "wait 3"} << Shown{"", "", "", "-Start Break Clock (T)"};
    QTest::newRow("question: the full time until T")
        << QStringList{"length 30", "open 3 2", "wait 3"} << Shown{"30", "", "Timer: 30", "Start Timer (T)"};
    // Part seconds are rounded up: 30 - 3.5 leaves 26.5, which reads 27. The full length therefore
    // shows until a whole second has gone.
    QTest::newRow("question: T on the question window")
        << QStringList{"length 30", "open 3 2", "key question T", "wait 3.5"}
        << Shown{"27", "", "Timer: 27", "Pause Timer (T)"};
    QTest::newRow("question: T on the presenter's view")
        << QStringList{"length 30", "open 3 2", "key presenter T", "wait 1"}
        << Shown{"29", "", "Timer: 29", "Pause Timer (T)"};
    QTest::newRow("question: held T starts it once")
        << QStringList{"length 30", "open 3 2", "hold question T", "wait 2"}
        << Shown{"28", "", "Timer: 28", "Pause Timer (T)"};
    QTest::newRow("question: Start Timer, then Pause Timer")
        << QStringList{"length 30", "open 3 2", "click StartTimer", "wait 2", "click StartTimer", "wait 9"}
        << Shown{"28", "", "Timer: 28", "Resume Timer (T)"};
    // After 10 of 10 seconds the text changes to words and the button is disabled. Another key and
    // 5 more seconds don't change it.
    QTest::newRow("question: Time's up at zero, and stays")
        << QStringList{"length 10", "open 3 2", "key question T", "wait 10", "key question PgDown", "wait 5"}
        << Shown{"Time's up", "", "Timer: Time's up", "-Time's Up"};
    // With the question closed the countdown is gone, and the same button now offers the break
    // clock.
    QTest::newRow("question: Next Question takes it away")
        << QStringList{"length 10", "open 3 2", "key question T", "wait 4", "key question Esc"}
        << Shown{"", "", "", "Start Break Clock (T)"};
    QTest::newRow("question: started with each question")
        << QStringList{"length 30", "check StartWithQuestion", "open 3 2", "wait 1"}
        << Shown{"29", "", "Timer: 29", "Pause Timer (T)"};
    // Blanking hides the face but doesn't stop the countdown: the presenter still sees 29 after
    // one second.
    QTest::newRow("question: B blanks it with the room")
        << QStringList{"length 30", "open 3 2", "key question T", "key question B", "wait 1"}
        << Shown{"", "", "Timer: 29", "Pause Timer (T)"};
    QTest::newRow("question: shown again with the room")
        << QStringList{"length 30", "open 3 2", "key question T", "key question B", "wait 1", "key presenter B"}
        << Shown{"29", "", "Timer: 29", "Pause Timer (T)"};
    QTest::newRow("question: the standings cover it")
        << QStringList{"length 30", "open 3 2", "key question T", "key question F", "wait 1"}
        << Shown{"", "", "Timer: 29", "Pause Timer (T)"};

    QTest::newRow("break: T on the board shows the break clock")
        << QStringList{"length 300", "key board T", "wait 1"}
        << Shown{"", "Back in 4:59", "Timer: Back in 4:59", "End Break (T)"};
    // Minutes and seconds here: 300 - 61 leaves 239 seconds, which is 3:59.
    QTest::newRow("break: from the presenter's button")
        << QStringList{"length 300", "click StartTimer", "wait 61"}
        << Shown{"", "Back in 3:59", "Timer: Back in 3:59", "End Break (T)"};
    // The wait runs 4 seconds past the end. Unlike a question's countdown, the break's button
    // stays enabled, as the break lasts until someone ends it.
    QTest::newRow("break: Back now at zero")
        << QStringList{"length 5", "key board T", "wait 9"} << Shown{"", "Back now", "Timer: Back now", "End Break (T)"};
    QTest::newRow("break: Escape ends it")
        << QStringList{"length 5", "key board T", "wait 9", "key board Esc"} << Shown{"", "", "", "Start Break Clock (T)"};
    QTest::newRow("break: T ends it early")
        << QStringList{"length 60", "key board T", "wait 9", "key presenter T"}
        << Shown{"", "", "", "Start Break Clock (T)"};
    // No time passes in this row, so the presenter reads the full 60 seconds, written as 1:00.
    QTest::newRow("break: B blanks it")
        << QStringList{"length 60", "key board T", "key board B"}
        << Shown{"", "", "Timer: Back in 1:00", "End Break (T)"};
    QTest::newRow("break: the standings cover it")
        << QStringList{"length 60", "key board T", "key board F"}
        << Shown{"", "", "Timer: Back in 1:00", "End Break (T)"};
}

void tst_TimerPanel::roomAndPresenterReadTheSameCountdown()
{
    QFETCH(QStringList, steps);
    QFETCH(Shown, expected);

    for (const QString &step : std::as_const(steps)) {
        perform(step);
        // Without this the remaining steps would run on a game in an unexpected state and bury the
        // first failure.
        if (QTest::currentTestFailed())
            return;
    }
    const Shown actual = shown();
    QVERIFY2(actual == expected, qPrintable(QStringLiteral("got %1\nexpected %2").arg(describe(actual), describe(expected))));
    // The black cover and the standings lie over whatever the room has.
    if (m_game->round.isBlack()) {
        const auto *cover = m_game->room.shownWindow().findChild<QWidget *>(QStringLiteral("RoomBlank"));
        QVERIFY(cover && cover->isVisible());
    }
}

void tst_TimerPanel::questionCountdownCoversNothing_data()
{
    QTest::addColumn<int>("room"); // 0: the width as it stands, else the window's width in the room layout

    QTest::newRow("as it stands") << 0;
    QTest::newRow("room layout 1280") << 1280;
    QTest::newRow("room layout 1920") << 1920;
}

// Checks the face's place against the layout's own rule and against the four controls, then lets
// the countdown run out to measure the longest text. In the room rows the question window is given
// a fixed size, so the result doesn't depend on the screen of the machine.
void tst_TimerPanel::questionCountdownCoversNothing()
{
    QFETCH(int, room);

    m_game->round.setCountdownLength(600);
    if (room > 0)
        m_game->board.setRoomLayout(true);
    m_game->round.open(3, 2);
    QVERIFY(m_game->waitForHandovers());
    if (room > 0) {
        // A 16:9 window: 1280 gives 720 high, 1920 gives 1080.
        const QSize window(room, room * 9 / 16);
        // The window opens maximised and has to leave that state before a size of its own can
        // hold.
        m_game->question.showNormal();
        m_game->question.resize(window);
        m_game->question.followBoard(placedToFill(window).metrics, true);
        WAIT_COMPARE(m_game->question.size(), window);
    }
    const CountdownFace &face = m_game->question.countdown();
    QVERIFY(face.isVisible());
    QCOMPARE(face.geometry(), countdownPlace(m_game->question.controlsLayout()));
    for (const char *name : {"Text1", "Text2", "Text3", "Text4"}) {
        const auto *control = m_game->question.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(!face.geometry().intersects(control->geometry()), name);
    }
    // Large: taller than the controls' own text, and scaled with them.
    const qreal scale = m_game->question.controlsLayout().scale;
    const QFontMetrics controls(m_game->question.findChild<QWidget *>(QStringLiteral("Text3"))->font());
    QVERIFY2(face.pixelSize() > controls.height(),
             qPrintable(QStringLiteral("%1 px beside %2 px").arg(face.pixelSize()).arg(controls.height())));
    // The least size grows with the layout: 40 px at scale 1, 80 px at scale 2.
    QVERIFY(face.pixelSize() >= 40 * scale);

    // The longest text fits its place whole.
    m_game->round.toggleCountdown();
    // One second more than the length of 600, so the countdown is surely over.
    m_game->clock.advanceSeconds(601);
    QCOMPARE(face.text(), QStringLiteral("Time's up"));
    // Rebuilds the face's font from its family, weight and pixel size, to measure the text apart
    // from the widget.
    QFont font(FontFamily);
    font.setBold(true);
    font.setPixelSize(face.pixelSize());
    QVERIFY(QFontMetrics(font).horizontalAdvance(face.text()) <= face.width());
    QVERIFY(QFontMetrics(font).height() <= face.height());
}

// Takes one countdown through waiting, running and paused. In each state it counts the wake-ups
// the clock has pending and the paint events the face gets.
void tst_TimerPanel::aRunningCountdownRedrawsOnceASecond()
{
    // The presenter's own "Open for" clock ticks while it shows: only the
    // room is watched here.
    m_view->hide();
    m_game->round.setCountdownLength(30);
    m_game->round.open(3, 2);
    QVERIFY(m_game->waitForHandovers());
    CountdownFace &face = questionFace();
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->question));
    PaintCounter counter;
    face.installEventFilter(&counter);

    // Waiting, nothing is armed and nothing is drawn.
    for (int step = 0; step < 8; ++step) {
        // Eight quarter seconds, 2 seconds in all. Handling events after each lets a repaint that
        // was asked for arrive and be counted.
        m_game->clock.advanceSeconds(0.25);
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_game->clock.pending(), 0);
    QCOMPARE(counter.paints, 0);

    // Running, one wake-up waits, and the face is drawn once a second.
    m_game->round.toggleCountdown();
    QCoreApplication::processEvents();
    // Starting may repaint the face; that paint is handled above and dropped here.
    counter.paints = 0;
    for (int step = 0; step < 12; ++step) {
        m_game->clock.advanceSeconds(0.25);
        QCoreApplication::processEvents();
        // Checked after each quarter second: 0 would mean the countdown had stopped waking, 2 or
        // more that wake-ups pile up.
        QCOMPARE(m_game->clock.pending(), 1);
    }
    QCOMPARE(face.text(), QStringLiteral("27"));
    // Twelve quarters are 3 seconds, so 30 has become 27 through three changes of text, with one
    // painting for each.
    QCOMPARE(counter.paints, 3);

    // Paused, nothing again.
    m_game->round.toggleCountdown();
    QCoreApplication::processEvents();
    counter.paints = 0;
    m_game->clock.advanceSeconds(5);
    QCoreApplication::processEvents();
    QCOMPARE(m_game->clock.pending(), 0);
    QCOMPARE(counter.paints, 0);
}

// Goes through the presenter's field in both directions: values set in the field reach the round
// and the question's face, and a length set on the round comes back to the field.
void tst_TimerPanel::lengthIsSetAndClearedDuringTheGame()
{
    auto *seconds = m_view->findChild<QSpinBox *>(QStringLiteral("TimerSeconds"));
    QVERIFY(seconds);
    QCOMPARE(seconds->value(), 0);
    // 0 means no countdown, and the field shows a word for it in place of the number.
    QCOMPARE(seconds->text(), QStringLiteral("None"));

    // A step up from none is the shortest countdown.
    seconds->stepUp();
    QCOMPARE(m_game->round.countdown().length(), 5);
    m_game->round.open(3, 2);
    QVERIFY(m_game->waitForHandovers());
    QCOMPARE(questionFace().text(), QStringLiteral("5"));
    QVERIFY(questionFace().isVisible());

    // Typed: 3 is held to the shortest, the field says so.
    seconds->setValue(3);
    // The round's length and the field have to agree after the correction, or the presenter would
    // read 3 while 5 seconds run.
    QCOMPARE(m_game->round.countdown().length(), 5);
    QCOMPARE(seconds->value(), 5);
    seconds->setValue(90);
    QCOMPARE(questionFace().text(), QStringLiteral("90"));

    // Cleared during a running countdown: gone from the room.
    m_view->hide();
    m_game->round.toggleCountdown();
    m_game->clock.advanceSeconds(2);
    seconds->setValue(0);
    QVERIFY(!questionFace().isVisible());
    // The view is hidden at this point, so its own clock can't account for a wake-up; one left
    // here would belong to the cleared countdown.
    QCOMPARE(m_game->clock.pending(), 0);
    m_view->show();
    // The length was cleared while the view was hidden, so this also shows that the label is up to
    // date when the view returns.
    QCOMPARE(m_view->findChild<QLabel *>(QStringLiteral("TimerShown"))->text(), QString());

    // The length the game started with shows in the field.
    m_game->round.setCountdownLength(120);
    QCOMPARE(seconds->value(), 120);
}

// The test class is declared in a .cpp file, so the moc output has to be included below for its
// slots to be found and run.
QTEST_MAIN(tst_TimerPanel)
#include "tst_timerpanel.moc"
