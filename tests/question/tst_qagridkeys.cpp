/*
 * Checks what key presses do to an open question, whichever of its text fields has the focus. A
 * data table crosses keys, starting states and focused fields; each row opens the question, sends
 * one key through the native window and compares the signals, the round's state and the visible
 * text with the expected outcome. A separate test sends auto-repeat presses straight to a field.
 * Every test function or row gets freshly built objects, so signal counts start at zero and no
 * answer state carries over.
 */
#include "common/fakeclock.h"
#include "common/fixtures.h"
#include "common/scriptedrandom.h"
#include "data/gamestate.h"
#include "question/qagrid.h"
#include "room/gamekeys.h"
#include "round/round.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <memory>

namespace {

enum class Outcome { Nothing, AnswerShown, AnswerHidden, NextQuestion, FullScreen };

} // namespace

// Lets the enum be a test data column. The macro specializes a Qt template, so it has to stand at
// global scope, after the enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

// The remote's keys on the question window, whichever field has the focus.
class tst_QAGridKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keysActWhateverHasTheFocus_data();
    void keysActWhateverHasTheFocus();
    void heldKeyActsOnce();

private:
    // Shows the question of tile (3, 2) as a tile opening does.
    void open(bool withAnswer);
    QString question() const { return m_state->QAData[questionSlot(3, 2)]; }
    QString answer() const { return m_state->QAData[answerSlot(3, 2)]; }
    // Null if no widget has that name, and callers use the result unchecked, so the names in the
    // data table must match the window's object names.
    QWidget *child(const QString &name) const { return m_question->findChild<QWidget *>(name); }
    QString toggleText() const { return m_question->findChild<QLineEdit *>(QStringLiteral("Text3"))->text(); }
    QString shownText() const { return m_question->findChild<QTextEdit *>(QStringLiteral("Text1"))->toPlainText(); }

    // Declared in order of dependence: the later objects are built on references to the earlier
    // ones.
    std::unique_ptr<GameState> m_state;
    FakeClock m_clock;
    ScriptedRandom m_random;
    std::unique_ptr<Round> m_round;
    std::unique_ptr<QAGrid> m_question;
    std::unique_ptr<GameKeys> m_keys;
    std::unique_ptr<QSignalSpy> m_backToBoard;
    std::unique_ptr<QSignalSpy> m_fullScreen;
};

void tst_QAGridKeys::init()
{
    m_state = std::make_unique<GameState>();
    fillQuestionSet(m_state->QAData, sampleItems());
    m_round = std::make_unique<Round>(*m_state, m_clock, m_random);
    m_question = std::make_unique<QAGrid>(*m_round);
    m_keys = std::make_unique<GameKeys>(*m_round);
    m_keys->watch(*m_question);
    m_backToBoard = std::make_unique<QSignalSpy>(m_question.get(), &QAGrid::backToBoardRequested);
    // Full screen is observed on the round, leaving the question on the window, so the two spies
    // have different senders.
    m_fullScreen = std::make_unique<QSignalSpy>(m_round.get(), &Round::fullScreenChanged);
}

void tst_QAGridKeys::cleanup()
{
    // Reverse order of init(): the spies go before their senders, and the state last, since the
    // round was built on it.
    m_fullScreen.reset();
    m_backToBoard.reset();
    m_keys.reset();
    m_question.reset();
    m_round.reset();
    m_state.reset();
}

void tst_QAGridKeys::open(bool withAnswer)
{
    m_round->open(3, 2);
    m_question->show();
    // Toggled by a direct call, so the starting state doesn't depend on the keys being tested.
    if (withAnswer)
        m_question->toggleAnswer();
}

void tst_QAGridKeys::keysActWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("withAnswer");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Outcome>("outcome");

    // One key with its expected outcome from each starting state: PageDown shows the answer from
    // the question alone, but leaves the question once the answer is up.
    struct Key
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        Outcome withoutAnswer;
        Outcome withAnswer;
    };
    const Key keys[] = {
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, Outcome::AnswerShown, Outcome::NextQuestion},
        {"Right", Qt::Key_Right, Qt::NoModifier, Outcome::AnswerShown, Outcome::NextQuestion},
        {"Space", Qt::Key_Space, Qt::NoModifier, Outcome::AnswerShown, Outcome::NextQuestion},
        {"Return", Qt::Key_Return, Qt::NoModifier, Outcome::AnswerShown, Outcome::NextQuestion},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, Outcome::AnswerShown, Outcome::NextQuestion},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, Outcome::Nothing, Outcome::AnswerHidden},
        {"Left", Qt::Key_Left, Qt::NoModifier, Outcome::Nothing, Outcome::AnswerHidden},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, Outcome::NextQuestion, Outcome::NextQuestion},
        {"B", Qt::Key_B, Qt::NoModifier, Outcome::Nothing, Outcome::Nothing},
        {"Shift+PageDown", Qt::Key_PageDown, Qt::ShiftModifier, Outcome::Nothing, Outcome::Nothing},
        {"F11", Qt::Key_F11, Qt::NoModifier, Outcome::FullScreen, Outcome::FullScreen},
    };
    // Text1 would scroll on most of these keys and the line edits move their
    // cursor on the arrows.
    for (const char *focus : {"Text1", "Text2", "Text3", "Text4"}) {
        // 11 keys, 4 fields and 2 starting states make 88 rows, named like
        // "PageDown/question/Text1".
        for (const Key &key : keys) {
            QTest::addRow("%s/question/%s", key.name, focus)
                << QString::fromLatin1(focus) << false << key.key << key.modifiers << key.withoutAnswer;
            QTest::addRow("%s/answer/%s", key.name, focus)
                << QString::fromLatin1(focus) << true << key.key << key.modifiers << key.withAnswer;
        }
    }
}

void tst_QAGridKeys::keysActWhateverHasTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(bool, withAnswer);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Outcome, outcome);

    open(withAnswer);
    QApplication::setActiveWindow(m_question.get());
    // A widget gets the application's focus only in an active window, so activation must come
    // before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(m_question.get()));
    child(focus)->setFocus();
    // Without this check a row could pass with the key going to a different field from the one it
    // names.
    QCOMPARE(QApplication::focusWidget(), child(focus));
    const QString before = shownText();

    // Through the window, as the window system delivers keys: to the focus.
    QTest::keyClick(m_question->windowHandle(), Qt::Key(key), modifiers);

    // Exact counts: a key acted on twice fails, and so does a signal that the outcome doesn't call
    // for.
    QCOMPARE(m_backToBoard->count(), outcome == Outcome::NextQuestion ? 1 : 0);
    QCOMPARE(m_fullScreen->count(), outcome == Outcome::FullScreen ? 1 : 0);
    switch (outcome) {
    case Outcome::Nothing:
    case Outcome::FullScreen:
        // The state must equal the starting one, whether the answer was up or not.
        QCOMPARE(m_state->AnswerShown, withAnswer);
        QCOMPARE(shownText(), before);
        QVERIFY(m_question->isVisible());
        break;
    case Outcome::AnswerShown:
        QVERIFY(m_state->AnswerShown);
        QCOMPARE(toggleText(), QStringLiteral("Hide Answer"));
        QCOMPARE(shownText(), question() + QLatin1String("\n\n") + answer());
        QVERIFY(m_question->isVisible());
        break;
    case Outcome::AnswerHidden:
        QVERIFY(!m_state->AnswerShown);
        QCOMPARE(toggleText(), QStringLiteral("Show Answer"));
        QCOMPARE(shownText(), question());
        QVERIFY(m_question->isVisible());
        break;
    // Escape gets here from the question alone too, so the hidden answer and reset toggle are
    // checked from both starting states.
    case Outcome::NextQuestion:
        QVERIFY(!m_state->AnswerShown);
        QCOMPARE(toggleText(), QStringLiteral("Show Answer"));
        QVERIFY(shownText().isEmpty());
        QVERIFY(!m_question->isVisible());
        break;
    }
}

void tst_QAGridKeys::heldKeyActsOnce()
{
    open(false);
    QWidget *text1 = child(QStringLiteral("Text1"));
    QTest::keyClick(text1, Qt::Key_PageDown);
    QVERIFY(m_state->AnswerShown);

    // The repeats of a held button neither leave the question nor hide the answer.
    for (int key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        // The last argument marks the press as an auto-repeat. With the answer up, a fresh
        // PageDown would leave the question and a fresh PageUp would hide the answer, so either
        // key acting would show in the checks below.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        // Delivered synchronously, so the event can live on the stack and its accepted flag can be
        // read straight after.
        QCoreApplication::sendEvent(text1, &press);
        QVERIFY(press.isAccepted());
    }
    QVERIFY(m_state->AnswerShown);
    QVERIFY(m_question->isVisible());
    QCOMPARE(m_backToBoard->count(), 0);
}

QTEST_MAIN(tst_QAGridKeys)
#include "tst_qagridkeys.moc"
