/*
 * Checks remoteAction() against a table of key, modifiers, play state and the action expected. The
 * data function writes one line of five actions for a key, addKey() spreads that line into five
 * data rows, one for each state, and the test function then runs once per row. No state is carried
 * from row to row, so the order of the keys does not matter. The order of the actions within a
 * line does, as they are matched to states by position alone.
 */
#include "ui/remotekeys.h"

#include <QTest>

#include <array>

// QFETCH takes its values out of a QVariant, so both enums have to be known as metatypes.
Q_DECLARE_METATYPE(PlayState)
Q_DECLARE_METATYPE(RemoteAction)

namespace {

using A = RemoteAction;

// What one key does in each state, in the order of `states` below.
using Row = std::array<RemoteAction, 5>;

// A new state needs a new place here and in Row together, as addKey() uses one index for both. A
// Row given too few actions still compiles, its last places being value-initialised.
const std::array<std::pair<PlayState, const char *>, 5> states{{
    {PlayState::PickerIdle, "idle"},
    {PlayState::PickerRunning, "running"},
    {PlayState::TileLit, "lit"},
    {PlayState::Question, "question"},
    {PlayState::Answer, "answer"},
}};

// Call it only once the four columns exist: the values are streamed in the order the columns were
// added.
void addKey(const char *name, int key, Qt::KeyboardModifiers modifiers, const Row &expected)
{
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Left, for example, gives "Left/idle" to "Left/answer", and only the last of these
        // expects HideAnswer.
        QTest::addRow("%s/%s", name, states[i].second) << key << modifiers << states[i].first << expected[i];
    }
}

} // namespace

class tst_RemoteKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyAndStateGiveTheAction_data();
    void keyAndStateGiveTheAction();
};

void tst_RemoteKeys::keyAndStateGiveTheAction_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<PlayState>("state");
    QTest::addColumn<RemoteAction>("expected");

    const Qt::KeyboardModifiers bare = Qt::NoModifier;
    const Row forward{A::StartPicker, A::StopPicker, A::OpenLitTile, A::ShowAnswer, A::NextQuestion};
    const Row back{A::None, A::None, A::None, A::None, A::HideAnswer};
    const Row nothing{A::None, A::None, A::None, A::None, A::None};

    // Each row: idle, running, lit, question, answer.
    addKey("PageDown", Qt::Key_PageDown, bare, forward);
    addKey("Right", Qt::Key_Right, bare, forward);
    addKey("Space", Qt::Key_Space, bare, forward);
    addKey("Return", Qt::Key_Return, bare, forward);
    // Keypad keys arrive with KeypadModifier set, which must not count as a modifier held down.
    addKey("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, forward);
    addKey("keypad Right", Qt::Key_Right, Qt::KeypadModifier, forward);
    addKey("PageUp", Qt::Key_PageUp, bare, back);
    addKey("Left", Qt::Key_Left, bare, back);
    // Unlike the back keys, Escape moves on from a question too, without its answer being shown.
    addKey("Escape", Qt::Key_Escape, bare, {A::None, A::None, A::None, A::NextQuestion, A::NextQuestion});
    const A full = A::ToggleFullScreen;
    addKey("F11", Qt::Key_F11, bare, {full, full, full, full, full});
    const A room = A::ToggleRoomLayout;
    addKey("Z", Qt::Key_Z, bare, {room, room, room, room, room});
    // A remote's blank-screen button sends B or ".".
    const A blank = A::ToggleBlank;
    addKey("B", Qt::Key_B, bare, {blank, blank, blank, blank, blank});
    addKey("Period", Qt::Key_Period, bare, {blank, blank, blank, blank, blank});
    // The round decides what T does where it stands: the question's
    // countdown, or the break clock.
    const A timer = A::ToggleCountdown;
    addKey("T", Qt::Key_T, bare, {timer, timer, timer, timer, timer});
    const A sound = A::PlaySound;
    addKey("P", Qt::Key_P, bare, {sound, sound, sound, sound, sound});

    // Slide-show keys of some remotes, and keys of no remote.
    addKey("F5", Qt::Key_F5, bare, nothing);
    addKey("Down", Qt::Key_Down, bare, nothing);
    addKey("Up", Qt::Key_Up, bare, nothing);

    // With a modifier held a key is a shortcut, whatever the key.
    addKey("Shift+Space", Qt::Key_Space, Qt::ShiftModifier, nothing);
    addKey("Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, nothing);
    addKey("Alt+Left", Qt::Key_Left, Qt::AltModifier, nothing);
    addKey("Meta+Return", Qt::Key_Return, Qt::MetaModifier, nothing);
    // Keys that act in every state when bare are tried here as well, so the modifier alone makes
    // the difference.
    addKey("Alt+F11", Qt::Key_F11, Qt::AltModifier, nothing);
    addKey("Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, nothing);
    addKey("Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, nothing);
    addKey("Shift+B", Qt::Key_B, Qt::ShiftModifier, nothing);
    addKey("Ctrl+Period", Qt::Key_Period, Qt::ControlModifier, nothing);
    addKey("Ctrl+T", Qt::Key_T, Qt::ControlModifier, nothing);
    addKey("Ctrl+P", Qt::Key_P, Qt::ControlModifier, nothing);
}

void tst_RemoteKeys::keyAndStateGiveTheAction()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(PlayState, state);
    QFETCH(RemoteAction, expected);

    QCOMPARE(remoteAction(key, modifiers, state), expected);
}

QTEST_GUILESS_MAIN(tst_RemoteKeys)
#include "tst_remotekeys.moc"
