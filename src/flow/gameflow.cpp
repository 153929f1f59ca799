#include "flow/gameflow.h"

#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "flow/qa_fileload.h"
#include "flow/roomwindows.h"
#include "presenter/presenterview.h"
#include "presenter/screenplan.h"
#include "round/round.h"
#include "ui/presentation.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds PrepareDelay(200);

int indexOf(QScreen *screen)
{
    return screen ? int(QGuiApplication::screens().indexOf(screen)) : -1;
}

QScreen *screenAt(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

QList<ScreenInfo> screenList()
{
    QList<ScreenInfo> screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens << ScreenInfo{screen->name(), screen == QGuiApplication::primaryScreen(), screen->availableGeometry()};
    return screens;
}

} // namespace

GameFlow::GameFlow(Round &round, RoomWindows &room, GameGrid &board, QA_FileLoad &chooser, QObject *parent)
    : QObject(parent)
    , m_round(round)
    , m_roomWindows(room)
    , m_board(board)
    , m_chooser(chooser)
{
    connect(&m_chooser, &QA_FileLoad::accepted, this, &GameFlow::fileAccepted);
    connect(&m_chooser, &QA_FileLoad::closed, this, &GameFlow::exitRequested);
    connect(&m_chooser, &QA_FileLoad::cancelled, this, &GameFlow::newGameCancelled);
    connect(&m_board, &GameGrid::newGameClicked, this, &GameFlow::NewGame);
    connect(&m_roomWindows, &RoomWindows::newGameRequested, this, &GameFlow::NewGame);
    connect(&m_board, &GameGrid::closed, this, &GameFlow::exitRequested);
}

void GameFlow::setPresenterView(PresenterView *view)
{
    m_view = view;
    if (!m_view)
        return;
    connect(m_view, &PresenterView::newGameRequested, this, &GameFlow::NewGame);
    // After Qt has moved the windows of a screen that went; queued, so that
    // the screen list is whole again when it is read.
    auto *app = qGuiApp;
    connect(app, &QGuiApplication::screenAdded, this, [this] { QTimer::singleShot(0, this, &GameFlow::screensChanged); });
    connect(app, &QGuiApplication::screenRemoved, this,
            [this] { QTimer::singleShot(0, this, &GameFlow::screensChanged); });
    connect(&m_round, &Round::swapScreensRequested, this, &GameFlow::swapScreens);
}

void GameFlow::start(const QByteArray &file)
{
    // Once the chooser (or the board, for a file given at start) is drawn.
    QTimer::singleShot(PrepareDelay, &m_roomWindows, &RoomWindows::prepare);
    m_board.hide();
    if (!file.isEmpty()) {
        m_round.clearSet(false);
        m_chooser.selectFile(file);
        m_startedWithFile = true;
        m_chooser.Select();
        m_startedWithFile = false;
        if (m_round.state().FileLoaded)
            return;
    }
    m_chooser.show();
    NewGame();
}

void GameFlow::NewGame()
{
    // Asked where the presenter is, before the board goes: on the presenter
    // view when there is one, else on the board.
    const QList<Team> &teams = m_round.scores().teams();
    const bool scored = std::any_of(teams.cbegin(), teams.cend(), [](const Team &team) { return team.score != 0; });
    std::optional<bool> reset = false;
    if (scored && m_askResetScores) {
        reset = m_askResetScores();
    } else if (scored) {
        QWidget *asker = m_view && m_view->isVisible() ? static_cast<QWidget *>(m_view) : &m_board;
        const QMessageBox::StandardButton answer = QMessageBox::question(
            asker, QStringLiteral("New Game"), QStringLiteral("The teams stay. Start their scores again from 0?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        reset = answer == QMessageBox::Cancel ? std::nullopt : std::optional<bool>(answer == QMessageBox::Yes);
    }
    // Cancelled: the game goes on as it was.
    if (!reset)
        return;
    // With a game to go back to, the chooser can give it back untouched.
    const bool cancellable = m_round.state().FileLoaded;
    m_chooser.setCancellable(cancellable);
    if (cancellable)
        m_beforeNewGame = m_round.snapshot();
    m_plan.setScreens(screenList());
    m_plan.openChooser();
    QScreen *presenter = m_view ? screenAt(m_plan.presenter()) : nullptr;
    // With the chooser on the presenter's screen, the projector keeps the
    // board, blacked out and deaf to clicks while the set is empty, rather
    // than going to the desktop.
    const bool keepBoard = presenter && m_roomWindows.shownWindow().isVisible();
    if (keepBoard) {
        m_coveredForChooser = !m_round.isBlack();
        m_round.setBlack(true);
    }
    m_round.clearSet(*reset);
    if (m_view) {
        m_view->hide();
        // The room never sees the chooser once it has the board: it opens
        // on the presenter's screen, where the presenter view was. With one
        // screen it is placed as the window manager placed it at start-up,
        // which now finds no free place beside the maximised board.
        if (!m_chooser.isVisible())
            placeChooser();
    }
    if (keepBoard)
        handOver(m_chooser, m_chooser); // shown, and a handover still hiding it called off
    else
        handOver(m_board, m_chooser);
}

void GameFlow::placeChooser()
{
    QScreen *screen = screenAt(m_plan.chooserScreen());
    const QRect place = m_plan.chooserPlace(m_chooser.frameGeometry().size());
    if (!screen || place.isNull())
        return;
    m_chooser.setScreen(screen);
    m_chooser.move(place.topLeft());
    // A place the same as its last one leaves the native window as the
    // window manager placed it, and Qt then lets the window manager place it
    // again: beside a maximised board, in the top left corner. Asked for
    // outright, the place is the program's own.
    if (QWindow *window = m_chooser.windowHandle())
        window->setFramePosition(place.topLeft());
}

void GameFlow::newGameCancelled()
{
    m_chooser.setCancellable(false);
    m_round.restore(m_beforeNewGame);
    m_beforeNewGame = {};
    if (m_coveredForChooser) {
        m_coveredForChooser = false;
        m_round.setBlack(false);
    }
    QWidget &room = m_roomWindows.shownWindow();
    if (room.isVisible())
        m_chooser.hide();
    else
        handOver(m_chooser, room);
    arrange();
}

void GameFlow::fileAccepted()
{
    m_chooser.setCancellable(false);
    m_beforeNewGame = {};
    QScreen *chosen = m_chooser.screen();
    m_plan.setScreens(screenList());
    if (m_startedWithFile)
        m_plan.selectGivenFile();
    else
        m_plan.select(indexOf(chosen));
    // Without a presenter's view the game simply goes where the chooser is.
    if (m_view) {
        chosen = screenAt(m_plan.room());
        m_view->setFileName(QFileInfo(m_chooser.chosenPath()).fileName());
    }
    // The game shows where the presenter left the chooser: on the projector,
    // once it has been dragged there. A board kept shown is moved by
    // `arrange`, which moves shown windows.
    if (!m_board.isVisible()) {
        m_roomWindows.moveToScreen(chosen);
        m_room = chosen;
    }
    handOver(m_chooser, m_board);
    m_board.SetupGrid();
    arrange();
    if (m_coveredForChooser) {
        m_coveredForChooser = false;
        m_round.setBlack(false);
    }
}

void GameFlow::arrange()
{
    QScreen *room = screenAt(m_plan.room());
    if (!room || !m_view)
        return;
    if (m_room != room) {
        // A shown window is moved hidden, as a hidden one is, and shown
        // again there: maximised, or full screen, on its new screen.
        QWidget *shown = &m_roomWindows.shownWindow();
        if (!shown->isVisible())
            shown = nullptr;
        if (shown)
            shown->hide();
        m_roomWindows.moveToScreen(room);
        m_room = room;
        if (shown)
            shown->show();
    }
    QScreen *presenter = screenAt(m_plan.presenter());
    if (!presenter || !m_round.state().FileLoaded) {
        // With one screen the room would see the answers.
        m_view->hide();
        return;
    }
    if (m_view->screen() != presenter || !m_view->isVisible()) {
        m_view->hide();
        moveToScreen(*m_view, presenter);
    }
    m_view->show();
    m_view->refresh();
}

void GameFlow::screensChanged()
{
    // During a New Game too: the room's covered board goes back to its
    // screen, and the chooser stays off it.
    m_plan.setScreens(screenList());
    arrange();
    if (m_chooser.isVisible() && m_plan.presenter() >= 0 && m_chooser.screen() == screenAt(m_plan.room()))
        placeChooser();
    keepChooserInFront();
}

void GameFlow::keepChooserInFront()
{
    // A board shown again on the chooser's screen would cover it.
    if (!m_chooser.isVisible())
        return;
    m_chooser.raise();
    m_chooser.activateWindow();
}

void GameFlow::swapScreens()
{
    if (!m_view)
        return;
    m_plan.setScreens(screenList());
    m_plan.swap();
    arrange();
    // An open chooser goes with the presenter.
    if (m_chooser.isVisible())
        placeChooser();
    keepChooserInFront();
}
