#pragma once

#include "data/questionset.h"
#include "data/scoreboard.h"
#include "round/openedquestion.h"
#include "round/tileopening.h"
#include "ui/remotekeys.h"

#include <QObject>

class Clock;
class Countdown;
class Picker;
class RandomSource;
class Scoreboard;
class TileColors;
struct GameState;

// What the room's screen shows: one thing at a time, the covers over the rest.
enum class RoomView {
    Board,
    Question,
    Break,     // T with no question open: the break clock over the board
    Standings, // F: the teams' standings over whichever window shows
    Black,     // B: the room's screen blacked out
};

// What the room hears: the sound of the text shown, as the round has it.
// The player plays it and tells back where it is.
struct RoundSound
{
    enum class State { Stopped, Playing, Paused };

    QString written;   // the tag's path, as written; empty with no sound
    QString file;      // where it leads, canonical; empty when not followed or missing
    bool ofAnswer = false;
    State state = State::Stopped;
    int start = 0;     // counts every start from the beginning: a restart is a new one
    qint64 positionMs = 0;
    qint64 durationMs = -1; // unknown until the player has read it

    bool isNone() const { return written.isEmpty() && file.isEmpty(); }
    bool isPlaying() const { return state == State::Playing; }
};

// What a New Game takes back when the presenter cancels it.
struct RoundSnapshot
{
    QuestionSet set;
    qint16 index = 0;
    bool fileLoaded = false;
    QString setFolder;
    bool open = false;
    bool answerShown = false;
    OpenedQuestion opened;
    ScoreSnapshot scores;
};

// One round of the game: the loaded set, which tiles are used, the open
// tile and whether its answer shows, the picker and its lit tile, what the
// room sees, and the one undo history. Every window only shows it and calls
// its actions; nothing else changes the game.
class Round : public QObject
{
    Q_OBJECT

public:
    Round(GameState &state, Clock &clock, RandomSource &random, QObject *parent = nullptr);
    ~Round() override;

    const GameState &state() const { return m_state; }
    const QuestionSet &set() const;
    Scoreboard &scores() const;
    const TileColors &tileColors() const { return *m_colors; }
    const Picker &picker() const { return *m_picker; }
    // The open question's countdown, or the break clock; disabled (length
    // 0) unless the presenter set a length.
    const Countdown &countdown() const { return *m_countdown; }

    // The board build: every tile coloured from the set, nothing open.
    void beginBoard();
    // New Game: the set emptied, the teams kept, their scores back to 0 when
    // `resetScores`. The room's covers stay as they are.
    void clearSet(bool resetScores);
    // What clearSet takes away, so that a New Game can be taken back.
    RoundSnapshot snapshot() const;
    // The set, the scores and the question open then, back as they were.
    void restore(const RoundSnapshot &snapshot);

    // A click on tile (column, row): rows 1..4 open it; the heading of
    // column 1 starts the picker, that of column 7 stops it.
    void activate(int column, int row);
    void open(int column, int row);
    // A right-click: a used question tile gets its loaded colour back, unless
    // the standings or the black cover are up.
    void giveBack(int column, int row);
    void toggleAnswer();
    // Next Question.
    void close();
    void startPicker();
    void stopPicker();
    // The calm picker (round/picker.h): the lit frame moves, no tile flashes.
    void setCalmPicker(bool calm);
    // The newest award or correction taken back, else the newest opening.
    void undo();
    // The current tile's value to team `index`, or taken away.
    void award(int index, bool takeAway);

    void toggleStandings();
    void setBlack(bool black);
    void toggleBlack() { setBlack(!isBlack()); }
    void toggleStrip();
    void toggleFullScreen();
    void setFullScreen(bool on);
    void setRoomLayout(bool on);
    void toggleRoomLayout();
    // X: the room's and the presenter's screens change places.
    void swapScreens();

    // Seconds of each countdown, 5..600; 0 for none, the game as without.
    void setCountdownLength(int seconds);
    // T: on an open question its countdown starts, pauses or resumes; with
    // none open the break clock starts, and T again ends it.
    void toggleCountdown();
    // Escape on the break clock, at any time, "Back now" too.
    void endBreak();
    // "Start with each question": the countdown starts as a question opens.
    void setStartWithQuestion(bool on);
    bool startsWithQuestion() const { return m_startWithQuestion; }
    bool breakShown() const;

    // A remote's key, for where the round stands (ui/remotekeys.h).
    void press(RemoteKey key);

    // P: the sound shown plays or pauses; stopped, it starts again from the
    // beginning. Under the black cover nothing plays.
    void toggleSound();
    void restartSound();
    const RoundSound &sound() const { return m_sound; }
    // The player's news: where the sound is, how long it is, and that it
    // came to its end.
    void reportSoundPosition(qint64 positionMs, qint64 durationMs);
    void soundEnded();

    bool isOpen() const { return m_open; }
    const OpenedQuestion &opened() const { return m_opened; }
    bool answerShown() const;
    bool isBlack() const { return m_black; }
    bool standingsShown() const { return m_standings; }
    // The room sees only the board or a question: nothing covers them.
    bool roomSeesPlay() const { return !m_black && !m_standings && !breakShown(); }
    RoomView roomView() const;
    PlayState playState() const;
    bool pickerRunning() const;
    bool calmPicker() const;
    TilePlace litTile() const;
    bool stripFlipped() const { return m_stripFlips % 2 == 1; }
    bool fullScreen() const;
    bool roomLayout() const;

Q_SIGNALS:
    void questionOpened();
    void answerShownChanged(bool shown);
    void questionClosed();
    void pickerRunningChanged(bool running);
    void calmPickerChanged(bool calm);
    void roomViewChanged(RoomView view);
    void stripFlippedChanged();
    void fullScreenChanged(bool on);
    void roomLayoutChanged(bool on);
    void swapScreensRequested();
    // Its length, or whether it starts with each question; the seconds and
    // states themselves come from countdown().
    void countdownSettingsChanged();
    void tileChanged(int column, int row);
    // Another sound, or the same one started, paused, stopped or restarted.
    void soundChanged();
    // Only where the playing sound is: often, and nothing else changed.
    void soundPositionChanged();
    // Anything of the above: for views that read the whole round again.
    void changed();

private:
    void setRoomView(bool black, bool standings);
    // Signals what the room sees whenever the break clock comes or goes.
    void countdownStateChanged();
    // The open question's sound, or its answer's, in `state`.
    void setSound(bool ofAnswer, RoundSound::State state);
    void clearSound();

    GameState &m_state;
    TileColors *m_colors;
    Picker *m_picker;
    Countdown *m_countdown;
    TileColorNames m_loadedColorNames; // as the file gave them, taken at every build
    OpenedQuestion m_opened;
    bool m_open = false;
    bool m_black = false;
    bool m_standings = false;
    bool m_startWithQuestion = false;
    bool m_breakShown = false; // as last signalled
    int m_stripFlips = 0; // S presses: odd shows a strip that does not fit, hides one that does
    RoundSound m_sound;
};
