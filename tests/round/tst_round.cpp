/*
 * Runs a round through short scripted sequences of text steps and checks the state it ends in. The
 * table functions hold rows of steps with the expected result; the test functions feed the steps
 * one by one to the member perform(), which turns words into calls on the round. For the general
 * table, end() then gathers what the room would see into a RoundEnd, and one comparison decides
 * the row. Time and chance come from a fake clock and a scripted random source, so picker rows run
 * without real waiting. The sound table uses the same steps, but checks the round's sound against
 * files in a temporary folder.
 */
#include "round/round.h"
#include "common/fakeclock.h"
#include "common/fixtures.h"
#include "common/scriptedrandom.h"
#include "data/gamestate.h"
#include "look/colornames.h"
#include "round/keytable.h"
#include "round/picker.h"
#include "round/tilecolors.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the room and the presenter go by, after a sequence of actions.
struct RoundEnd
{
    TilePlace open; // (0, 0): none
    bool answer = false;
    // The comparison depends on order: end() collects column by column and, within a column, row
    // by row, so an expected list has to be written that way, as in {1, 1}, {2, 4}.
    QList<TilePlace> used;
    TilePlace lit;
    RoomView view = RoomView::Board;
    PlayState play = PlayState::PickerIdle;
    QList<qint64> scores; // Red, Blue
    int steps = 0;        // in the undo history
};

// The switch has no default, so a compiler that checks enum switches can point out a view that has
// no name here.
const char *viewName(RoomView view)
{
    switch (view) {
    case RoomView::Board:
        return "board";
    case RoomView::Question:
        return "question";
    case RoomView::Break:
        return "break";
    case RoomView::Standings:
        return "standings";
    case RoomView::Black:
        return "black";
    }
    // Reached only by a value outside the listed cases; without it such a value would run off the
    // end of the function, which is undefined.
    return "?";
}

const char *playName(PlayState play)
{
    switch (play) {
    case PlayState::PickerIdle:
        return "picker idle";
    case PlayState::PickerRunning:
        return "picker running";
    case PlayState::TileLit:
        return "tile lit";
    case PlayState::Question:
        return "question";
    case PlayState::Answer:
        return "answer";
    }
    return "?";
}

// Builds the text a failing row prints for both sides. A freshly opened tile 3,2 reads "open 3,2
// answer 0 used [3,2] lit 0,0 room question play question scores [0 0] steps 1".
QString describe(const RoundEnd &end)
{
    QStringList used;
    for (const TilePlace &tile : end.used)
        used << QStringLiteral("%1,%2").arg(tile.column).arg(tile.row);
    QStringList scores;
    for (const qint64 score : end.scores)
        scores << QString::number(score);
    // Each arg() call fills the lowest-numbered markers left, so the calls must keep the order of
    // the numbers. %10 is read as a two-digit marker, not as %1 followed by a zero, and is
    // therefore filled last.
    return QStringLiteral("open %1,%2 answer %3 used [%4] lit %5,%6 room %7 play %8 scores [%9] steps %10")
        .arg(end.open.column)
        .arg(end.open.row)
        .arg(end.answer)
        .arg(used.join(QLatin1Char(' ')))
        .arg(end.lit.column)
        .arg(end.lit.row)
        .arg(QLatin1String(viewName(end.view)), QLatin1String(playName(end.play)), scores.join(QLatin1Char(' ')))
        .arg(end.steps);
}

// Compares all eight fields. A field added to RoundEnd must be added here too, or a wrong value in
// it would pass, and to describe(), or the failure text would show no difference.
bool operator==(const RoundEnd &a, const RoundEnd &b)
{
    return a.open == b.open && a.answer == b.answer && a.used == b.used && a.lit == b.lit && a.view == b.view
        && a.play == b.play && a.scores == b.scores && a.steps == b.steps;
}

// Translates the key names used in "key" steps. A name that is not in the table gives
// Qt::Key_unknown, which perform() reports as a failure of the row.
int keyNamed(const QString &name)
{
    static const QHash<QString, int> keys{
        {QStringLiteral("PageDown"), Qt::Key_PageDown}, {QStringLiteral("PageUp"), Qt::Key_PageUp},
        {QStringLiteral("Escape"), Qt::Key_Escape},     {QStringLiteral("B"), Qt::Key_B},
        {QStringLiteral("F"), Qt::Key_F},               {QStringLiteral("1"), Qt::Key_1},
        {QStringLiteral("2"), Qt::Key_2},               {QStringLiteral("9"), Qt::Key_9},
        {QStringLiteral("0"), Qt::Key_0},               {QStringLiteral("Minus"), Qt::Key_Minus},
        {QStringLiteral("Backspace"), Qt::Key_Backspace}, {QStringLiteral("P"), Qt::Key_P},
    };
    return keys.value(name, Qt::Key_unknown);
}

// Matches exactly, including case. A name not listed gives RemoteKey::None, which the "press" step
// hands on to the round without a check, so rows have to spell these names as they stand here.
RemoteKey remoteNamed(const QString &name)
{
    if (name == QLatin1String("Forward"))
        return RemoteKey::Forward;
    if (name == QLatin1String("Back"))
        return RemoteKey::Back;
    if (name == QLatin1String("Escape"))
        return RemoteKey::Escape;
    if (name == QLatin1String("Blank"))
        return RemoteKey::Blank;
    return RemoteKey::None;
}

} // namespace

// Lets a RoundEnd travel in a QVariant, which is how test table columns are stored and fetched.
// The macro has to stand outside any namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(RoundEnd)

// The round alone, without a window: each row a sequence of actions, as
// the windows and the keys call them, and the state it leaves.
class tst_Round : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test pairs a table with its test by the _data suffix, so the two names must be changed
    // together.
    void actionsLeaveTheRoundAsTheRoomSeesIt_data();
    void actionsLeaveTheRoundAsTheRoomSeesIt();
    void restoreShowsTheQuestionAgain();
    void standingsGoWithTheLastTeam();
    void soundFollowsTheShownText_data();
    void soundFollowsTheShownText();

private:
    // One step of a row: "open 3 2", "press Forward", "wait 0.4", ...
    void perform(const QString &step);
    RoundEnd end() const;

    // The round works on these three objects by reference, so they must outlive it. Members are
    // destroyed in reverse order, which lets m_round go first; keep it declared after them.
    std::unique_ptr<GameState> m_state;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedRandom> m_random;
    std::unique_ptr<Round> m_round;
    // Filled by a "snapshot" step and read by "restore"; init() empties it, so nothing carries
    // over from one row to the next.
    RoundSnapshot m_saved;
};

// Qt Test calls this before each test function and before each row of a table, so every sequence
// starts from a new round with a loaded set, two teams at zero and an empty history.
void tst_Round::init()
{
    m_state = std::make_unique<GameState>();
    m_clock = std::make_unique<FakeClock>();
    m_random = std::make_unique<ScriptedRandom>();
    m_round = std::make_unique<Round>(*m_state, *m_clock, *m_random);
    QStringList items = sampleItems();
    // Rows worth 100 to 400, so that an award says which tile it was for.
    for (int column = 1; column <= ColumnCount; ++column) {
        // Row 3 gets "$300" in every column, so an award of 300 shows that the value came from a
        // tile of row 3.
        for (int row = 1; row <= RowCount; ++row)
            items[labelSlot(column, row)] = QStringLiteral("$%1").arg(row * 100);
    }
    fillQuestionSet(m_state->QAData, items);
    m_state->FileLoaded = true;
    m_state->scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    // Comes after the set, the loaded flag and the teams are in place, so the board begins on a
    // complete state.
    m_round->beginBoard();
    m_saved = {};
}

// The round goes first because it still refers to the other three objects.
void tst_Round::cleanup()
{
    m_round.reset();
    m_random.reset();
    m_clock.reset();
    m_state.reset();
}

// Splits a step at its spaces: the first word picks the action, the rest are its arguments. The
// step must hold at least one word, and enough arguments for its action, since at() demands a
// valid index. A failed check in here returns from this function alone, so callers have to ask
// afterwards whether the test has failed.
void tst_Round::perform(const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString &action = words.at(0);
    // A word that is not a number becomes 0, which as a row means the headings and as a team means
    // the first one.
    const auto number = [&words](int at) { return words.at(at).toInt(); };
    if (action == QLatin1String("open")) {
        m_round->open(number(1), number(2));
    } else if (action == QLatin1String("activate")) {
        m_round->activate(number(1), number(2));
    } else if (action == QLatin1String("giveBack")) {
        m_round->giveBack(number(1), number(2));
    } else if (action == QLatin1String("answer")) {
        m_round->toggleAnswer();
    } else if (action == QLatin1String("close")) {
        m_round->close();
    } else if (action == QLatin1String("start")) {
        m_round->startPicker();
    } else if (action == QLatin1String("stop")) {
        m_round->stopPicker();
    } else if (action == QLatin1String("wait")) {
        // Moves the fake clock by hand; the round sees the time pass at once, with no real delay.
        m_clock->advanceSeconds(words.at(1).toDouble());
    } else if (action == QLatin1String("script")) {
        QList<TilePlace> tiles;
        // Reads the numbers in pairs, column before row: "script 4 3 2 1" gives the tiles 4,3 and
        // 2,1. A last number without a partner is left out.
        for (int at = 1; at + 1 < words.size(); at += 2)
            tiles << TilePlace{number(at), number(at + 1)};
        m_random->scriptTiles(tiles);
    } else if (action == QLatin1String("undo")) {
        m_round->undo();
    } else if (action == QLatin1String("award")) {
        m_round->award(number(1), false);
    } else if (action == QLatin1String("takeAway")) {
        // The flag turns the award into a deduction: for a $300 tile, "takeAway 0" brings Red from
        // 0 to -300.
        m_round->award(number(1), true);
    } else if (action == QLatin1String("standings")) {
        m_round->toggleStandings();
    } else if (action == QLatin1String("black")) {
        // Any word other than "on" takes black off.
        m_round->setBlack(words.at(1) == QLatin1String("on"));
    } else if (action == QLatin1String("press")) {
        m_round->press(remoteNamed(words.at(1)));
    } else if (action == QLatin1String("key")) {
        // What a key event brings, through the one key table; a held key
        // comes here once, however long it is held.
        const int key = keyNamed(words.at(1));
        // Stops an unknown name before it reaches the key table. The call below needs its leading
        // :: because this member function has the same name and would hide the free perform() that
        // carries out a key's command.
        QVERIFY2(key != Qt::Key_unknown, qPrintable(step));
        ::perform(*m_round, keyCommand(key, 0, Qt::NoModifier, m_round->scores().hasTeams()));
    } else if (action == QLatin1String("sound")) {
        m_round->toggleSound();
    } else if (action == QLatin1String("restart")) {
        m_round->restartSound();
    } else if (action == QLatin1String("ended")) {
        // Tells the round that playback has reached its end, since no player runs in this test to
        // report it.
        m_round->soundEnded();
    } else if (action == QLatin1String("snapshot")) {
        // A later snapshot in the same row replaces the earlier one.
        m_saved = m_round->snapshot();
    } else if (action == QLatin1String("clear")) {
        // The size is tested first, so that a bare "clear" does not read a second word that is not
        // there.
        m_round->clearSet(words.size() > 1 && words.at(1) == QLatin1String("reset"));
    } else if (action == QLatin1String("restore")) {
        m_round->restore(m_saved);
    } else {
        // A misspelt action fails the row instead of being skipped, which could otherwise let a
        // row pass without doing what it says.
        QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
}

// Reads the result through the round's own accessors and the shared state, without changing
// either, so it can be called at any point of a sequence.
RoundEnd tst_Round::end() const
{
    RoundEnd end;
    // The slot index is turned into a tile only while a question is open; otherwise the place
    // stays at (0, 0), whatever the index holds.
    if (m_round->isOpen())
        end.open = tileOfSlot(m_state->QIndex);
    end.answer = m_round->answerShown();
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            // Whether a tile counts as used is judged by its colour on the board, which is what
            // the room sees. Columns on the outside and rows on the inside fix the order of the
            // list.
            if (m_round->tileColors().color(column, row) == UsedColor)
                end.used << TilePlace{column, row};
        }
    }
    end.lit = m_round->litTile();
    end.view = m_round->roomView();
    end.play = m_round->playState();
    for (const Team &team : m_round->scores().teams())
        end.scores << team.score;
    // Openings, give-backs and awards count here; closing a question or showing its answer adds
    // nothing.
    end.steps = int(m_round->scores().history().size());
    return end;
}

// The expected values fill RoundEnd in the order of its fields: open tile, answer shown, used
// tiles, lit tile, view, play state, scores, history steps. An empty {} stands for no tile or an
// empty list, so changing the order of the fields would change the meaning of the rows.
void tst_Round::actionsLeaveTheRoundAsTheRoomSeesIt_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<RoundEnd>("expected");

    using V = RoomView;
    using P = PlayState;
    using Q = QList<qint64>;
    using T = QList<TilePlace>;
    // One zero for each of the two teams; an empty list would not compare equal to the scores of a
    // round with teams.
    const Q none{0, 0};

    // Opening, the answer, Next Question.
    QTest::newRow("open: the question, its tile used") << QStringList{"open 3 2"}
                                                       << RoundEnd{{3, 2}, false, T{{3, 2}}, {}, V::Question, P::Question, none, 1};
    // Still one step: showing the answer is not an action that undo takes back.
    QTest::newRow("answer shown") << QStringList{"open 3 2", "answer"}
                                  << RoundEnd{{3, 2}, true, T{{3, 2}}, {}, V::Question, P::Answer, none, 1};
    QTest::newRow("answer shown and hidden") << QStringList{"open 3 2", "answer", "answer"}
                                             << RoundEnd{{3, 2}, false, T{{3, 2}}, {}, V::Question, P::Question, none, 1};
    QTest::newRow("no answer without a question") << QStringList{"answer"}
                                                  << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    QTest::newRow("close: the board, the tile stays used") << QStringList{"open 3 2", "answer", "close"}
                                                           << RoundEnd{{}, false, T{{3, 2}}, {}, V::Board, P::PickerIdle, none, 1};
    QTest::newRow("activate a question tile opens it") << QStringList{"activate 6 4"}
                                                       << RoundEnd{{6, 4}, false, T{{6, 4}}, {}, V::Question, P::Question, none, 1};
    // Row 0 holds headings, and column 8 and row 5 lie off the board. None of these calls may open
    // a question or leave a step in the history.
    QTest::newRow("a heading tile of the middle does nothing")
        << QStringList{"activate 4 0", "open 4 0", "open 8 1", "open 1 5"}
        << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    // The second opening adds a step of its own, though the tile appears once in the used list.
    QTest::newRow("a used tile opens again") << QStringList{"open 2 2", "close", "open 2 2"}
                                             << RoundEnd{{2, 2}, false, T{{2, 2}}, {}, V::Question, P::Question, none, 2};

    // Giving back.
    QTest::newRow("give back a used tile") << QStringList{"open 5 4", "close", "giveBack 5 4"}
                                           << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 2};
    // The opening and the give-back were two steps; undo removes the second, which makes the tile
    // used again and leaves one.
    QTest::newRow("undo a give-back: the tile used again") << QStringList{"open 5 4", "close", "giveBack 5 4", "undo"}
                                                           << RoundEnd{{}, false, T{{5, 4}}, {}, V::Board, P::PickerIdle, none, 1};
    // Backspace and the undo action work on the same history: the first takes back the give-back,
    // the second the opening, from 2 steps to 0.
    QTest::newRow("undo a give-back, then the opening")
        << QStringList{"open 5 4", "close", "giveBack 5 4", "key Backspace", "undo"}
        << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    // Without the give-back the closed tile could still be awarded. Here the scores stay at zero
    // and the history keeps its 2 steps, so the award was refused and not merely worth nothing.
    QTest::newRow("a given-back tile is no longer the one awarded")
        << QStringList{"open 5 4", "close", "giveBack 5 4", "award 0"}
        << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 2};
    // Tile 5,3 was not opened and 5,0 is a heading, so the one step left is the opening of 5,4.
    QTest::newRow("give back an unused tile: nothing") << QStringList{"open 5 4", "close", "giveBack 5 3", "giveBack 5 0"}
                                                       << RoundEnd{{}, false, T{{5, 4}}, {}, V::Board, P::PickerIdle, none, 1};

    // The picker, by its heading tiles, its actions and the clock.
    QTest::newRow("start: a tile flashes") << QStringList{"script 4 3", "activate 1 0"}
                                           << RoundEnd{{}, false, {}, {4, 3}, V::Board, P::PickerRunning, none, 0};
    // By 0.31 seconds the first flash is over and the second scripted tile has taken its place.
    QTest::newRow("flashes move on with the clock") << QStringList{"script 4 3 2 1", "start", "wait 0.31"}
                                                    << RoundEnd{{}, false, {}, {2, 1}, V::Board, P::PickerRunning, none, 0};
    // The heading at column 7 stops the picker as column 1 starts it. Stopping takes effect only
    // at the end of the current flash, so right after the call the state is still running.
    QTest::newRow("stop: still running until its flash ends") << QStringList{"script 4 3", "start", "activate 7 0"}
                                                              << RoundEnd{{}, false, {}, {4, 3}, V::Board, P::PickerRunning, none, 0};
    // The wait lets the last flash finish. Rows that need a lit tile repeat this stop and wait;
    // without the wait the picker would still count as running.
    QTest::newRow("stopped: the tile stays lit") << QStringList{"script 4 3", "start", "stop", "wait 0.4"}
                                                 << RoundEnd{{}, false, {}, {4, 3}, V::Board, P::TileLit, none, 0};
    QTest::newRow("the lit tile opened") << QStringList{"script 4 3", "start", "stop", "wait 0.4", "open 4 3"}
                                         << RoundEnd{{4, 3}, false, T{{4, 3}}, {}, V::Question, P::Question, none, 1};

    // The remote's keys through the round.
    QTest::newRow("forward x5: a whole question")
        << QStringList{"script 4 3", "press Forward", "press Forward", "wait 0.4", "press Forward", "press Forward",
                       "press Forward"}
        << RoundEnd{{}, false, T{{4, 3}}, {}, V::Board, P::PickerIdle, none, 1};
    // The first press starts the picker, the second stops it and, after the wait, the third opens
    // the lit tile. The row before goes on with two more presses, one for the answer and one to
    // close.
    QTest::newRow("forward x3: the lit tile open")
        << QStringList{"script 4 3", "press Forward", "press Forward", "wait 0.4", "press Forward"}
        << RoundEnd{{4, 3}, false, T{{4, 3}}, {}, V::Question, P::Question, none, 1};
    QTest::newRow("back on the board: nothing") << QStringList{"press Back", "press Escape"}
                                                << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    QTest::newRow("back on a question: nothing") << QStringList{"open 1 1", "press Back"}
                                                 << RoundEnd{{1, 1}, false, T{{1, 1}}, {}, V::Question, P::Question, none, 1};
    // Forward showed the answer, and Back takes back just that; the question stays open, and with
    // no answer shown Back has no effect.
    QTest::newRow("back hides the answer") << QStringList{"open 1 1", "press Forward", "press Back"}
                                           << RoundEnd{{1, 1}, false, T{{1, 1}}, {}, V::Question, P::Question, none, 1};
    QTest::newRow("escape leaves the question") << QStringList{"open 1 1", "press Escape"}
                                                << RoundEnd{{}, false, T{{1, 1}}, {}, V::Board, P::PickerIdle, none, 1};
    // PageDown acts as Forward and starts the picker once. A second press would have stopped it,
    // so the picker still running on 2,1 shows that one came through.
    QTest::newRow("a held key is one press: the picker runs on")
        << QStringList{"script 4 3 2 1", "key PageDown", "wait 0.31"}
        << RoundEnd{{}, false, {}, {2, 1}, V::Board, P::PickerRunning, none, 0};

    // Scores and the one undo history.
    QTest::newRow("award the open question") << QStringList{"open 2 3", "award 0"}
                                             << RoundEnd{{2, 3}, false, T{{2, 3}}, {}, V::Question, P::Question, Q{300, 0}, 2};
    // A closed question can still be awarded. Tile 2,3 is worth 300: Blue gains it, Red loses it,
    // and with the opening that makes 3 steps.
    QTest::newRow("award the question just closed") << QStringList{"open 2 3", "close", "award 1", "takeAway 0"}
                                                    << RoundEnd{{}, false, T{{2, 3}}, {}, V::Board, P::PickerIdle, Q{-300, 300}, 3};
    // With no tile opened there is no value to award, through the action or through the key, and
    // the history stays empty.
    QTest::newRow("nothing to award before a tile") << QStringList{"award 0", "key 2"}
                                                    << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    QTest::newRow("undo an award: the question stays") << QStringList{"open 2 3", "award 0", "undo"}
                                                       << RoundEnd{{2, 3}, false, T{{2, 3}}, {}, V::Question, P::Question, none, 1};
    // One undo is enough although the answer was shown, because showing it left no step behind.
    QTest::newRow("undo the opening: back to the board, the tile unused")
        << QStringList{"open 2 3", "answer", "undo"} << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    // Undo restores what was there before the second opening, when the tile was already used; the
    // first opening remains as the one step.
    QTest::newRow("undo a second opening: the tile stays used")
        << QStringList{"open 2 3", "close", "open 2 3", "undo"}
        << RoundEnd{{}, false, T{{2, 3}}, {}, V::Board, P::PickerIdle, none, 1};
    // The history holds four steps: opening 1,4, 400 for Red, opening 6,1, 100 for Blue. Three
    // undos take back Blue's 100, the second opening and Red's 400, which leaves the first opening
    // and zero scores.
    QTest::newRow("undo newest first, through key and action")
        << QStringList{"open 1 4", "award 0", "close", "open 6 1", "key 2", "key Backspace", "undo", "undo"}
        << RoundEnd{{}, false, T{{1, 4}}, {}, V::Board, P::PickerIdle, none, 1};
    QTest::newRow("undo with nothing to undo") << QStringList{"undo"}
                                               << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};

    // The standings: Forward or Escape takes them down, and nothing else moves.
    QTest::newRow("standings up") << QStringList{"key F"}
                                  << RoundEnd{{}, false, {}, {}, V::Standings, P::PickerIdle, none, 0};
    QTest::newRow("standings: forward takes them down, no picker")
        << QStringList{"standings", "press Forward"} << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    // The first Forward is spent on taking the standings down; the second one starts the picker.
    QTest::newRow("standings: the next forward plays on")
        << QStringList{"script 4 3", "standings", "press Forward", "press Forward"}
        << RoundEnd{{}, false, {}, {4, 3}, V::Board, P::PickerRunning, none, 0};
    // The picker runs on underneath, and the Forward that takes the standings down does not count
    // as its stop.
    QTest::newRow("standings: forward does not stop the picker")
        << QStringList{"script 4 3", "start", "standings", "press Forward", "wait 0.2"}
        << RoundEnd{{}, false, {}, {4, 3}, V::Board, P::PickerRunning, none, 0};
    QTest::newRow("standings: forward does not open the lit tile")
        << QStringList{"script 4 3", "start", "stop", "wait 0.4", "standings", "key PageDown"}
        << RoundEnd{{}, false, {}, {4, 3}, V::Board, P::TileLit, none, 0};
    QTest::newRow("standings: forward does not show the answer")
        << QStringList{"open 2 1", "standings", "press Forward"}
        << RoundEnd{{2, 1}, false, T{{2, 1}}, {}, V::Question, P::Question, none, 1};
    QTest::newRow("standings: escape takes them down, the question stays")
        << QStringList{"open 2 1", "standings", "press Escape"}
        << RoundEnd{{2, 1}, false, T{{2, 1}}, {}, V::Question, P::Question, none, 1};
    // Back is not one of the keys that take the standings down, and it does not reach the answer
    // underneath either.
    QTest::newRow("standings: back leaves them up and the answer shown")
        << QStringList{"open 2 1", "answer", "standings", "press Back"}
        << RoundEnd{{2, 1}, true, T{{2, 1}}, {}, V::Standings, P::Answer, none, 1};
    // Tile 5,2 is used beforehand so that "giveBack 5 2" would have something to change; the
    // single step left is its opening.
    QTest::newRow("standings: tiles and the picker's headings do nothing")
        << QStringList{"open 5 2", "close", "standings", "activate 3 2", "open 3 3", "giveBack 5 2", "activate 1 0",
                       "start", "key 9", "key 0", "key Minus"}
        << RoundEnd{{}, false, T{{5, 2}}, {}, V::Standings, P::PickerIdle, none, 1};
    QTest::newRow("standings: the answer does not toggle")
        << QStringList{"open 2 1", "standings", "answer"}
        << RoundEnd{{2, 1}, false, T{{2, 1}}, {}, V::Standings, P::Question, none, 1};

    // Black: nothing underneath moves, only B takes it away.
    QTest::newRow("black: forward, back and escape do nothing")
        << QStringList{"script 4 3", "black on", "press Forward", "press Back", "press Escape", "key PageDown"}
        << RoundEnd{{}, false, {}, {}, V::Black, P::PickerIdle, none, 0};
    QTest::newRow("black: the lit tile stays closed")
        << QStringList{"script 4 3", "start", "stop", "wait 0.4", "black on", "press Forward"}
        << RoundEnd{{}, false, {}, {4, 3}, V::Black, P::TileLit, none, 0};
    // Neither the remote nor a direct call to show the answer gets through while the room is
    // black.
    QTest::newRow("black: the question keeps its answer hidden")
        << QStringList{"open 2 1", "black on", "press Forward", "answer", "press Escape"}
        << RoundEnd{{2, 1}, false, T{{2, 1}}, {}, V::Black, P::Question, none, 1};
    QTest::newRow("black: the answer stays shown")
        << QStringList{"open 2 1", "answer", "black on", "press Back"}
        << RoundEnd{{2, 1}, true, T{{2, 1}}, {}, V::Black, P::Answer, none, 1};
    QTest::newRow("black: activate and open do nothing")
        << QStringList{"open 5 2", "close", "black on", "activate 3 2", "open 3 3", "giveBack 5 2", "activate 1 0",
                       "start", "key 9", "key 0"}
        << RoundEnd{{}, false, T{{5, 2}}, {}, V::Black, P::PickerIdle, none, 1};
    // The clock still moves the flashes under black, from 4,3 to 2,1. Both attempts to stop are
    // dropped; had one been kept, the tile would be lit after the wait.
    QTest::newRow("black: the picker does not stop")
        << QStringList{"script 4 3 2 1", "start", "black on", "activate 7 0", "stop", "wait 0.4"}
        << RoundEnd{{}, false, {}, {2, 1}, V::Black, P::PickerRunning, none, 0};
    QTest::newRow("black over the standings: forward leaves both")
        << QStringList{"standings", "press Blank", "press Forward", "press Escape"}
        << RoundEnd{{}, false, {}, {}, V::Black, P::PickerIdle, none, 0};
    // Black covers the standings without closing them, so taking it off brings them back.
    QTest::newRow("black taken off: the standings again") << QStringList{"standings", "key B", "key B"}
                                                          << RoundEnd{{}, false, {}, {}, V::Standings, P::PickerIdle, none, 0};
    // The Forward pressed under black is dropped, not saved up: the one pressed afterwards shows
    // the answer. Had both counted, the question would have closed.
    QTest::newRow("black taken off: play goes on")
        << QStringList{"open 2 1", "black on", "press Forward", "black off", "press Forward"}
        << RoundEnd{{2, 1}, true, T{{2, 1}}, {}, V::Question, P::Answer, none, 1};

    // New Game and its Cancel.
    QTest::newRow("clear: the question goes, the teams stay")
        << QStringList{"open 2 4", "award 0", "clear"}
        << RoundEnd{{}, false, T{{2, 4}}, {}, V::Board, P::PickerIdle, Q{400, 0}, 0};
    // Both forms of clear empty the history and leave the tile's used colour; the difference is in
    // the scores, which the plain form keeps at 400 for Red.
    QTest::newRow("clear with reset: the scores go") << QStringList{"open 2 4", "award 0", "clear reset"}
                                                     << RoundEnd{{}, false, T{{2, 4}}, {}, V::Board, P::PickerIdle, none, 0};
    // Three steps come back: two openings and one award. The used tiles are listed by column, not
    // by the order of opening.
    QTest::newRow("restore: the open question, its answer, the scores and the history")
        << QStringList{"open 1 1", "close", "open 2 4", "award 0", "answer", "snapshot", "clear reset", "restore"}
        << RoundEnd{{2, 4}, true, T{{1, 1}, {2, 4}}, {}, V::Question, P::Answer, Q{400, 0}, 3};
    QTest::newRow("restore: the board, without a question")
        << QStringList{"open 1 1", "award 1", "close", "snapshot", "clear", "restore"}
        << RoundEnd{{}, false, T{{1, 1}}, {}, V::Board, P::PickerIdle, Q{0, 100}, 2};
    // The restored history can still be undone: first the award of 400, then the opening, which
    // also closes the restored question.
    QTest::newRow("restored: undo goes on where it was")
        << QStringList{"open 2 4", "award 0", "snapshot", "clear reset", "restore", "undo", "undo"}
        << RoundEnd{{}, false, {}, {}, V::Board, P::PickerIdle, none, 0};
    // Restoring also brings back which tile an award is for: key 2 gives Blue the 400 of tile 2,4.
    QTest::newRow("restored: the keys award the question again")
        << QStringList{"open 2 4", "snapshot", "clear", "restore", "key 2"}
        << RoundEnd{{2, 4}, false, T{{2, 4}}, {}, V::Question, P::Question, Q{0, 400}, 2};
    // The snapshot was taken before black came on, yet restoring it does not lift black; the
    // question returns underneath.
    QTest::newRow("restored under black: black stays")
        << QStringList{"open 2 4", "snapshot", "black on", "clear", "restore"}
        << RoundEnd{{2, 4}, false, T{{2, 4}}, {}, V::Black, P::Question, none, 1};
}

void tst_Round::actionsLeaveTheRoundAsTheRoomSeesIt()
{
    QFETCH(QStringList, steps);
    QFETCH(RoundEnd, expected);

    for (const QString &step : std::as_const(steps)) {
        perform(step);
        // A failed check inside perform() does not end this function, so without this test the
        // remaining steps would run on a row that has already failed.
        if (QTest::currentTestFailed())
            return;
    }
    const RoundEnd actual = end();
    QVERIFY2(actual == expected,
             qPrintable(QStringLiteral("\n   got: %1\nwanted: %2").arg(describe(actual), describe(expected))));
}

void tst_Round::restoreShowsTheQuestionAgain()
{
    // The windows follow the signals: the question window takes over from the
    // board again, with its answer, and the texts are those of the tile.
    m_round->open(3, 2);
    m_round->toggleAnswer();
    // Copied before the set is cleared, so the texts and colour can be compared after the restore.
    const OpenedQuestion opened = m_round->opened();
    const RoundSnapshot saved = m_round->snapshot();
    // Set up after the question was opened and just before the clear, so the one signal counted is
    // the one the clear sends.
    QSignalSpy closedSpy(m_round.get(), &Round::questionClosed);
    m_round->clearSet(false);
    QCOMPARE(closedSpy.size(), 1);
    QVERIFY(m_round->set().isEmpty());
    QVERIFY(!m_state->FileLoaded);

    // Both spies start after the clear, so they count only what restore() sends: one signal that
    // the question opened and one that its answer is shown.
    QSignalSpy openedSpy(m_round.get(), &Round::questionOpened);
    QSignalSpy answerSpy(m_round.get(), &Round::answerShownChanged);
    m_round->restore(saved);
    QCOMPARE(openedSpy.size(), 1);
    QCOMPARE(answerSpy.size(), 1);
    QCOMPARE(answerSpy.at(0).at(0).toBool(), true);
    QVERIFY(m_state->FileLoaded);
    QCOMPARE(firstDifference(m_round->set(), saved.set), -1);
    QCOMPARE(m_round->opened().heading, opened.heading);
    QCOMPARE(m_round->opened().question, opened.question);
    QCOMPARE(m_round->opened().headingColor, opened.headingColor);
}

void tst_Round::standingsGoWithTheLastTeam()
{
    m_round->toggleStandings();
    QCOMPARE(m_round->roomView(), RoomView::Standings);
    // The teams are removed through the shared state, not through the round, which has to leave
    // the standings without being told.
    m_state->scores.setTeams({});
    QCOMPARE(m_round->roomView(), RoomView::Board);
    // Without teams there are none to show.
    m_round->toggleStandings();
    QCOMPARE(m_round->roomView(), RoomView::Board);
}


void tst_Round::soundFollowsTheShownText_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("written"); // the sound the round has, as written
    QTest::addColumn<bool>("ofAnswer");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("starts"); // from the beginning, since the round began

    // Keeps the rows short: the steps are one text cut at "; ", semicolon and space together, and
    // the state is a plain word that the test compares with the name of the round's sound state.
    const auto row = [](const char *tag, const QString &steps, const char *written, bool ofAnswer, const char *state,
                        int starts) {
        QTest::newRow(tag) << steps.split(QLatin1String("; ")) << QString::fromUtf8(written) << ofAnswer
                           << QString::fromLatin1(state) << starts;
    };
    // Tile 1,1 has a sound in its question only, 2,1 in both, 3,1 a missing
    // one, 4,1 one outside the set's folder, 5,1 none.
    row("opening plays the question's", QStringLiteral("open 1 1"), "q 1.wav", false, "playing", 1);
    row("an answer without its own lets it play on", QStringLiteral("open 1 1; answer"), "q 1.wav", false, "playing", 1);
    // Two starts: the question's sound on opening, then the answer's own sound in its place.
    row("the answer's own replaces it", QStringLiteral("open 2 1; answer"), "a 2.wav", true, "playing", 2);
    // The round goes back to the question's sound but does not start it, so the count stays at 2.
    row("hide answer stops", QStringLiteral("open 2 1; answer; answer"), "q 2.wav", false, "stopped", 2);
    row("hide answer stops the question's too", QStringLiteral("open 1 1; answer; answer"), "q 1.wav", false, "stopped", 1);
    row("next question stops", QStringLiteral("open 1 1; close"), "", false, "stopped", 1);
    row("escape stops", QStringLiteral("open 1 1; press Escape"), "", false, "stopped", 1);
    row("new game stops", QStringLiteral("open 1 1; clear"), "", false, "stopped", 1);
    row("black stops", QStringLiteral("open 1 1; black on"), "q 1.wav", false, "stopped", 1);
    row("B stops", QStringLiteral("open 1 1; key B"), "q 1.wav", false, "stopped", 1);
    // Neither P nor restart adds a start while the room is black.
    row("nothing plays under black", QStringLiteral("open 1 1; black on; key P; restart"), "q 1.wav", false, "stopped", 1);
    // Black stops the sound, it does not pause it, so P afterwards begins again and counts a
    // second start. After a pause, as two rows further down, P plays on and the count stays at 1.
    row("P after black starts again", QStringLiteral("open 1 1; key B; key B; key P"), "q 1.wav", false, "playing", 2);
    row("P pauses", QStringLiteral("open 1 1; key P"), "q 1.wav", false, "paused", 1);
    row("P again plays on", QStringLiteral("open 1 1; key P; key P"), "q 1.wav", false, "playing", 1);
    row("restart starts from the beginning", QStringLiteral("open 1 1; key P; restart"), "q 1.wav", false, "playing", 2);
    row("played to its end, P plays again", QStringLiteral("open 1 1; ended; sound"), "q 1.wav", false, "playing", 2);
    // The name is still reported as written in the question, but nothing is ever started, so the
    // count is 0.
    row("a missing file plays nothing", QStringLiteral("open 3 1; sound; restart"), "missing.wav", false, "stopped", 0);
    row("a path out of the folder plays nothing", QStringLiteral("open 4 1; sound"), "../outside.wav", false, "stopped", 0);
    // The one start belongs to tile 1,1; opening 5,1 does not carry that sound over, and P finds
    // nothing to play.
    row("a question without one has none", QStringLiteral("open 1 1; close; open 5 1; key P"), "", false, "stopped", 1);
    row("standings leave it playing", QStringLiteral("open 1 1; standings"), "q 1.wav", false, "playing", 1);
    // The sound is known again after the restore but waits for a key; the count covers the whole
    // life of the round, and the clear does not set it back.
    row("given back by cancel, silent", QStringLiteral("open 1 1; snapshot; clear; restore"), "q 1.wav", false, "stopped", 1);
}

void tst_Round::soundFollowsTheShownText()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, written);
    QFETCH(bool, ofAnswer);
    QFETCH(QString, state);
    QFETCH(int, starts);

    // A fresh folder for each row, deleted when the function ends. Its path may run through
    // symbolic links, which is why the file is compared by its canonical path further down.
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // The files are left empty, since finding them is enough here and nothing is decoded. The
    // missing and the outside file are not created.
    for (const char *name : {"q 1.wav", "q 2.wav", "a 2.wav"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    }
    QuestionSet &items = m_state->QAData;
    // The tag may stand before or after the text and in capitals or small letters; these items
    // cover each of these forms, and names with a space in them.
    items[questionSlot(1, 1)] = QStringLiteral("Name the tune.<SOUND q 1.wav>");
    items[questionSlot(2, 1)] = QStringLiteral("<sound q 2.wav>Name the tune.");
    items[answerSlot(2, 1)] = QStringLiteral("<SOUND a 2.wav>Its ending");
    items[questionSlot(3, 1)] = QStringLiteral("<SOUND missing.wav>");
    items[questionSlot(4, 1)] = QStringLiteral("<SOUND ../outside.wav>");
    // Set before the first step, because opening a tile looks for its sound in this folder.
    m_state->setFolder = dir.path();
    for (const QString &step : std::as_const(steps)) {
        perform(step);
        if (QTest::currentTestFailed())
            return;
    }
    const RoundSound &sound = m_round->sound();
    // Indexed by the numeric value of the state, so the order here must follow the order of the
    // values in RoundSound::State.
    const char *names[] = {"stopped", "playing", "paused"};
    QCOMPARE(sound.written, written);
    QCOMPARE(sound.ofAnswer, ofAnswer);
    QCOMPARE(QString::fromLatin1(names[int(sound.state)]), state);
    QCOMPARE(sound.start, starts);
    // What plays is the file in the set's folder, never a path out of it.
    if (sound.state != RoundSound::State::Stopped)
        QCOMPARE(sound.file, QFileInfo(dir.filePath(written)).canonicalFilePath());
    // In these three cases the round must not hold a file at all: no sound written, a file that
    // does not exist, or a path that leads out of the folder.
    if (written.isEmpty() || written == QLatin1String("missing.wav") || written.startsWith(QLatin1String("..")))
        QVERIFY2(sound.file.isEmpty(), qPrintable(sound.file));
}

// Starts the tests with a core application only, so they need no display.
QTEST_GUILESS_MAIN(tst_Round)
#include "tst_round.moc"
