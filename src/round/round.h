#pragma once

#include "data/questionset.h"
#include "data/scoreboard.h"
#include "round/openedquestion.h"
#include "round/tileopening.h"
#include "ui/remotekeys.h"

#include <QObject>

class Clock;
class Picker;
class RandomSource;
class Scoreboard;
class TileColors;
struct GameState;

// What the room's screen shows: one thing at a time, the covers over the rest.
enum class RoomView {
    Board,
    Question,
    Standings, // F: the teams' standings over whichever window shows
    Black,     // B: the room's screen blacked out
};

// What a New Game takes back when the presenter cancels it.
struct RoundSnapshot
{
    QuestionSet set;
    qint16 index = 0;
    bool fileLoaded = false;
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
    void setRoomLayout(bool on);
    void toggleRoomLayout();
    // X: the room's and the presenter's screens change places.
    void swapScreens();

    // A remote's key, for where the round stands (ui/remotekeys.h).
    void press(RemoteKey key);

    bool isOpen() const { return m_open; }
    const OpenedQuestion &opened() const { return m_opened; }
    bool answerShown() const;
    bool isBlack() const { return m_black; }
    bool standingsShown() const { return m_standings; }
    // The room sees only the board or a question: nothing covers them.
    bool roomSeesPlay() const { return !m_black && !m_standings; }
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
    void tileChanged(int column, int row);
    // Anything of the above: for views that read the whole round again.
    void changed();

private:
    void setRoomView(bool black, bool standings);

    GameState &m_state;
    TileColors *m_colors;
    Picker *m_picker;
    TileColorNames m_loadedColorNames; // as the file gave them, taken at every build
    OpenedQuestion m_opened;
    bool m_open = false;
    bool m_black = false;
    bool m_standings = false;
    int m_stripFlips = 0; // S presses: odd shows a strip that does not fit, hides one that does
};
