#pragma once

#include <QObject>

class BreakClock;
class GameGrid;
class GameKeys;
class PointerHider;
class QAGrid;
class QScreen;
class QWidget;
class Round;

// The room's two windows as one screen: the question window takes over from
// the board when the round opens a question and gives it back at Next
// Question; it follows the board's layout; F11 switches both; the break
// clock covers the board. Neither window knows the other.
class RoomWindows : public QObject
{
    Q_OBJECT

public:
    RoomWindows(Round &round, GameGrid &board, QAGrid &question, QObject *parent = nullptr);
    ~RoomWindows() override;

    // The game's keys on `window` too (the presenter's view).
    void watchKeys(QWidget &window);

    // Puts the board and the question window, both hidden, on `screen`.
    void moveToScreen(QScreen *screen);
    // The room's window that shows, or would show: the question window
    // while a question is open, else the board.
    QWidget &shownWindow() const;

    // Readies both hidden windows for their first showing, a window at a
    // time, so that the chooser stays responsive meanwhile.
    void prepare();

    // Over the board while the round has the break clock up.
    BreakClock &breakClock() const { return *m_breakClock; }

Q_SIGNALS:
    // Ctrl+N on any of the game's windows.
    void newGameRequested();

private:
    Round &m_round;
    GameGrid &m_board;
    QAGrid &m_question;
    GameKeys *m_keys;
    BreakClock *m_breakClock;
    PointerHider *m_pointer; // hidden over the room's windows in full screen
};
