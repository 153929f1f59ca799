#include "flow/roomwindows.h"

#include "board/gamegrid.h"
#include "question/qagrid.h"
#include "room/breakclock.h"
#include "room/gamekeys.h"
#include "round/round.h"
#include "ui/pointerhider.h"
#include "ui/presentation.h"

#include <QTimer>

RoomWindows::RoomWindows(Round &round, GameGrid &board, QAGrid &question, QObject *parent)
    : QObject(parent)
    , m_round(round)
    , m_board(board)
    , m_question(question)
    , m_keys(new GameKeys(round, this))
    , m_breakClock(new BreakClock(round, board, this))
    , m_pointer(new PointerHider({&board, &question}, [&round] { return round.fullScreen(); },
                                 PointerHider::StillTime, this))
{
    m_keys->watch(board);
    m_keys->watch(question);
    connect(m_keys, &GameKeys::newGameRequested, this, &RoomWindows::newGameRequested);
    // The question window has filled itself by now (it watches the round
    // from before): it is drawn before the board goes.
    connect(&m_round, &Round::questionOpened, this, [this] { handOver(m_board, m_question); });
    connect(&m_question, &QAGrid::backToBoardRequested, this, [this] { handOver(m_question, m_board); });
    connect(&m_board, &GameGrid::boardBuilt, this,
            [this] { m_question.layOut(m_board.metrics(), m_board.placement().fillsWindow); });
    // The question shown keeps its text; it follows the board's scale.
    connect(&m_board, &GameGrid::boardLaidOut, this,
            [this] { m_question.followBoard(m_board.metrics(), m_board.placement().fillsWindow); });
    connect(&m_round, &Round::fullScreenChanged, this, [this](bool on) {
        setFullScreen(m_question, on);
        m_pointer->activeChanged();
    });
    connect(&m_board, &GameGrid::prepared, &m_question, &QAGrid::prepare);
}

RoomWindows::~RoomWindows() = default;

void RoomWindows::watchKeys(QWidget &window)
{
    m_keys->watch(window);
}

void RoomWindows::moveToScreen(QScreen *screen)
{
    ::moveToScreen(m_board, screen);
    ::moveToScreen(m_question, screen);
}

QWidget &RoomWindows::shownWindow() const
{
    if (m_round.isOpen())
        return m_question;
    return m_board;
}

void RoomWindows::prepare()
{
    // Placed on their screen now, Select finds them there already.
    if (!m_board.isVisible() && !m_question.isVisible())
        moveToScreen(m_board.screen());
    m_board.prepare();
}
