#pragma once

#include <QWidget>

class Clock;
class GameGrid;
class MiniBoard;
class QAGrid;
class QLabel;
class QPushButton;
class RoomBlank;
struct GameState;

// The presenter's own window, on a screen the room does not see: the board
// in miniature, the open question with its answer (or the lit tile's, to read
// ahead), what the next Forward does, and the controls. It shows what the
// room's windows show and acts through them, so both sides stay one game.
class PresenterView : public QWidget
{
    Q_OBJECT

public:
    PresenterView(GameState &state, GameGrid &board, QAGrid &question, RoomBlank &blank, Clock &clock,
                  QWidget *parent = nullptr);

    // The set's file name, for the status line.
    void setFileName(const QString &name);

    MiniBoard &miniBoard() const { return *m_miniBoard; }
    RoomBlank &roomBlank() const { return m_blank; }

    // A column of controls of its own at the window's right, beside the rest.
    void addSidePanel(QWidget *panel);

public Q_SLOTS:
    // Reads the game again: texts, buttons and the clock.
    void refresh();

Q_SIGNALS:
    void newGameRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The room's window that shows now: the question window or the board.
    QWidget &roomWindow() const;
    // As if `key` were pressed on the room's window.
    void pressOnRoom(Qt::Key key);
    void questionChanged();
    void showElapsed();
    void scheduleTick();

    GameState &m_state;
    GameGrid &m_board;
    QAGrid &m_question;
    RoomBlank &m_blank;
    Clock &m_clock;

    MiniBoard *m_miniBoard;
    QLabel *m_cardTitle;
    QLabel *m_heading;
    QLabel *m_questionText;
    QLabel *m_answerText;
    QLabel *m_forward;
    QLabel *m_roomSees;
    QLabel *m_tilesLeft;
    QLabel *m_fileName;
    QLabel *m_elapsed;
    QPushButton *m_answerButton;
    QPushButton *m_nextButton;
    QPushButton *m_pickerButton;
    QPushButton *m_fitButton;
    QPushButton *m_fullScreenButton;
    QPushButton *m_blankButton;
    QPushButton *m_newGameButton;

    bool m_open = false;  // a question is open, as last seen
    qint64 m_openedAt = 0; // clock reading when it opened
    int m_tick = 0;        // ticks of an earlier opening see a newer number and stop
};
