#include "flow/gameflow.h"

#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "flow/qa_fileload.h"

#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds PrepareDelay(200);

} // namespace

GameFlow::GameFlow(GameState &state, GameGrid &board, QA_FileLoad &chooser, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_board(board)
    , m_chooser(chooser)
{
    connect(&m_chooser, &QA_FileLoad::accepted, this, &GameFlow::fileAccepted);
    connect(&m_chooser, &QA_FileLoad::closed, this, &GameFlow::exitRequested);
    connect(&m_board, &GameGrid::newGameClicked, this, &GameFlow::NewGame);
    connect(&m_board, &GameGrid::closed, this, &GameFlow::exitRequested);
}

void GameFlow::start(const QByteArray &file)
{
    // Once the chooser (or the board, for a file given at start) is drawn.
    QTimer::singleShot(PrepareDelay, &m_board, &GameGrid::prepare);
    m_board.hide();
    if (!file.isEmpty()) {
        m_state.FileLoaded = false;
        m_state.QAData.clear();
        m_chooser.selectFile(file);
        m_chooser.Select();
        if (m_state.FileLoaded)
            return;
    }
    m_chooser.show();
    NewGame();
}

void GameFlow::NewGame()
{
    m_state.FileLoaded = false;
    m_state.QAData.clear();
    m_board.hide();
    m_chooser.show();
    const QList<Team> &teams = m_state.scores.teams();
    const bool scored = std::any_of(teams.cbegin(), teams.cend(), [](const Team &team) { return team.score != 0; });
    bool reset = false;
    if (scored) {
        reset = m_askResetScores ? m_askResetScores()
                                 : QMessageBox::question(&m_chooser, QStringLiteral("New Game"),
                                                         QStringLiteral("Start the teams' scores again from 0?"),
                                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                                       == QMessageBox::Yes;
    }
    m_state.scores.newGame(reset);
}

void GameFlow::fileAccepted()
{
    // The game shows where the presenter left the chooser: on the projector,
    // once it has been dragged there.
    QScreen *chosen = m_chooser.screen();
    m_chooser.hide();
    m_board.moveToScreen(chosen);
    m_board.show();
    m_board.SetupGrid();
}
