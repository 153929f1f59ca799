#include "flow/gameflow.h"

#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "flow/qa_fileload.h"
#include "ui/presentation.h"

#include <QTimer>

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
    handOver(m_board, m_chooser);
}

void GameFlow::fileAccepted()
{
    // The game shows where the presenter left the chooser: on the projector,
    // once it has been dragged there.
    QScreen *chosen = m_chooser.screen();
    m_board.moveToScreen(chosen);
    handOver(m_chooser, m_board);
    m_board.SetupGrid();
}
