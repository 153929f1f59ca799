#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QString>

#include "presenter/screenplan.h"
#include "round/round.h"

#include <functional>
#include <optional>

class GameGrid;
class PresenterView;
class QA_FileLoad;
class QWidget;
class RoomWindows;

// The outer flow: start-up, New Game, the wait for a file, the board build
// and exit. The wait is no loop: the chooser's signals drive it.
class GameFlow : public QObject
{
    Q_OBJECT

public:
    GameFlow(Round &round, RoomWindows &room, GameGrid &board, QA_FileLoad &chooser, QObject *parent = nullptr);

    // Start-up: hides the board, shows the chooser and runs New Game. With a
    // `file` (the file system's bytes), first selects it and clicks Select as
    // the presenter would: an accepted file goes straight to the board, and
    // the chooser shows only when it is refused.
    void start(const QByteArray &file = QByteArray());
    // Empties the question set and shows the chooser until a file is accepted.
    // With a presenter view, the chooser opens on the presenter's screen,
    // and the board stays on the room's, blacked out until Select.
    // The teams stay; when they have scored, `askResetScores` decides
    // whether their scores go back to 0.
    void NewGame();
    // The answer is Yes, No, or none to cancel the New Game.
    void setResetScoresQuestion(std::function<std::optional<bool>()> askResetScores)
    {
        m_askResetScores = std::move(askResetScores);
    }

    // With two screens or more, `view` shows on one the room does not see.
    void setPresenterView(PresenterView *view);
    // The screen the room's windows are on; null before the first set.
    QScreen *roomScreen() const { return m_room; }

Q_SIGNALS:
    // The presenter closed the board, or the chooser while it waited.
    void exitRequested();

private:
    void fileAccepted();
    // Cancel in the chooser, or closing it, during a New Game.
    void newGameCancelled();
    // Puts the room's windows on the plan's room screen, the one of them
    // shown staying shown, and the presenter view on the presenter's, or
    // hides it with one screen.
    void arrange();
    // A screen unplugged or plugged in.
    void screensChanged();
    // X, or the presenter view's Swap Screens.
    void swapScreens();
    // Puts the hidden or shown chooser where the plan opens it.
    void placeChooser();
    void keepChooserInFront();

    Round &m_round;
    RoomWindows &m_roomWindows;
    GameGrid &m_board;
    QA_FileLoad &m_chooser;
    std::function<std::optional<bool>()> m_askResetScores;
    RoundSnapshot m_beforeNewGame; // what Cancel gives back
    PresenterView *m_view = nullptr;
    ScreenPlan m_plan; // decides where the room and the presenter are; this only applies it
    QPointer<QScreen> m_room; // where the room's windows were put last
    bool m_coveredForChooser = false; // New Game blacked the board out, not the presenter
    bool m_startedWithFile = false;
};
