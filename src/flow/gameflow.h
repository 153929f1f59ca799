#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QString>

#include <functional>

class GameGrid;
class PresenterView;
class QA_FileLoad;
class QWidget;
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
    // With a presenter view, the chooser opens on the presenter's screen,
    // and the board stays on the room's, blacked out until Select.
    // The teams stay; when they have scored, `askResetScores` decides
    // whether their scores go back to 0.
    void NewGame();
    void setResetScoresQuestion(std::function<bool()> askResetScores) { m_askResetScores = std::move(askResetScores); }

    // With two screens or more, `view` shows on one the room does not see.
    void setPresenterView(PresenterView *view);
    // The screen the room's windows are on; null before the first set.
    QScreen *roomScreen() const { return m_room; }

Q_SIGNALS:
    // The presenter closed the board, or the chooser while it waited.
    void exitRequested();

private:
    void fileAccepted();
    // Puts the room's windows on `room`, the one of them shown staying shown,
    // and the presenter view on another screen, or hides it with one.
    void arrange(QScreen *room);
    // A screen unplugged or plugged in.
    void screensChanged();
    QScreen *presenterScreenFor(QScreen *room) const;

    GameState &m_state;
    GameGrid &m_board;
    QA_FileLoad &m_chooser;
    std::function<bool()> m_askResetScores;
    PresenterView *m_view = nullptr;
    QPointer<QScreen> m_room;
    QString m_roomName;           // the room's screen's name, to find it again once plugged back in
    QPointer<QScreen> m_chooserOn; // where New Game opened the chooser
    bool m_coveredForChooser = false; // New Game blacked the board out, not the presenter
    bool m_startedWithFile = false;
};
