#pragma once

#include <QObject>

class GameGrid;
class QAGrid;
class QKeyEvent;
class QWidget;
class ScoreStrip;
class StandingsView;
struct GameState;

// The room's side of the scores: the strip under the board and in the
// question window's free space, the final standings, and the scoring keys
// on either window (keys the presenter view passes on included). With no
// teams it shows nothing and takes no key.
class ScoreKeeper : public QObject
{
    Q_OBJECT

public:
    ScoreKeeper(GameState &state, GameGrid &board, QAGrid &question, QObject *parent = nullptr);

    // Backspace: the newest award or correction taken back, else the newest
    // tile opening, as a right-click gives the tile back.
    void undo();
    void toggleStrip();
    void toggleStandings();
    bool standingsShown() const { return m_standingsShown; }

    ScoreStrip &boardStrip() const { return *m_boardStrip; }
    ScoreStrip &questionStrip() const { return *m_questionStrip; }
    StandingsView &standings() const { return *m_standings; }

Q_SIGNALS:
    void standingsShownChanged(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(QKeyEvent *event);
    void placeStrips();
    void placeStandings();
    // The room window in front: the question window while a question is open.
    QWidget &roomWindow() const;

    GameState &m_state;
    GameGrid &m_board;
    QAGrid &m_question;
    ScoreStrip *m_boardStrip;
    ScoreStrip *m_questionStrip;
    StandingsView *m_standings;
    int m_stripToggles = 0; // S presses: odd shows a strip that does not fit, hides one that does
    bool m_standingsShown = false;
};
