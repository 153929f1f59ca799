#pragma once

#include <QObject>

class GameGrid;
class QAGrid;
class QWidget;
class Round;
class ScoreStrip;
class StandingsView;

// The room's side of the scores: the strip under the board and in the
// question window's free space, and the final standings over whichever
// shows, as the round has them. With no teams it shows nothing.
class ScoreKeeper : public QObject
{
    Q_OBJECT

public:
    ScoreKeeper(Round &round, GameGrid &board, QAGrid &question, QObject *parent = nullptr);

    ScoreStrip &boardStrip() const { return *m_boardStrip; }
    ScoreStrip &questionStrip() const { return *m_questionStrip; }
    StandingsView &standings() const { return *m_standings; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStandings();
    void placeStrips();
    void placeStandings();
    // The room window in front: the question window while a question is open.
    QWidget &roomWindow() const;

    Round &m_round;
    GameGrid &m_board;
    QAGrid &m_question;
    ScoreStrip *m_boardStrip;
    ScoreStrip *m_questionStrip;
    StandingsView *m_standings;
};
