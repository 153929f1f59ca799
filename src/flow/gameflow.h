#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class GameGrid;
class QA_FileLoad;
struct GameState;

// The outer flow: start-up, New Game, the wait for a file, the board build
// and exit. The wait is no loop: the chooser's signals drive it.
class GameFlow : public QObject
{
    Q_OBJECT

public:
    GameFlow(GameState &state, GameGrid &board, QA_FileLoad &chooser, QObject *parent = nullptr);

    // Start-up: hides the board, shows the chooser and runs New Game. With a
    // `file` (the file system's bytes), first selects it and clicks Select as
    // the presenter would: an accepted file goes straight to the board, and
    // the chooser shows only when it is refused.
    void start(const QByteArray &file = QByteArray());
    // Empties the question set and shows the chooser until a file is accepted.
    // The teams stay; when they have scored, `askResetScores` decides
    // whether their scores go back to 0.
    void NewGame();
    void setResetScoresQuestion(std::function<bool()> askResetScores) { m_askResetScores = std::move(askResetScores); }

Q_SIGNALS:
    // The presenter closed the board, or the chooser while it waited.
    void exitRequested();

private:
    void fileAccepted();

    GameState &m_state;
    GameGrid &m_board;
    QA_FileLoad &m_chooser;
    std::function<bool()> m_askResetScores;
};
