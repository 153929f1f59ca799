#pragma once

#include "look/mediaprobe.h"

#include <QWidget>

class Announcer;
class Clock;
class MiniBoard;
class PictureStore;
class QCheckBox;
class QGridLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class Round;

// The presenter's own window, on a screen the room does not see: the board
// in miniature, the open question with its answer (or the lit tile's, to read
// ahead), what the next Forward does, and the controls. It shows the round
// and calls its actions, as the room's windows do, so both sides stay one
// game. Hidden, it does nothing: it reads the round again when shown.
class PresenterView : public QWidget
{
    Q_OBJECT

public:
    PresenterView(Round &round, Clock &clock, QWidget *parent = nullptr);

    // The set's file name, for the status line.
    void setFileName(const QString &name);

    MiniBoard &miniBoard() const { return *m_miniBoard; }

    // A column of controls of its own at the window's right, beside the rest.
    void addSidePanel(QWidget *panel);

    // The room's pictures, read once for the question window: shown here
    // small. Without them the view names the pictures' problems it can find
    // without reading them.
    void setPictures(const PictureStore *pictures);

public Q_SLOTS:
    // Reads the game again: texts, buttons and the clock.
    void refresh();

Q_SIGNALS:
    void newGameRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Reads the round again now if shown, else once shown.
    void roundChanged();
    void questionChanged();
    void showElapsed();
    void scheduleTick();
    // The open question's and answer's pictures, and the media problems of
    // the open and the lit tile.
    void showMedia();
    void showSoundPosition();
    // Why each picture and sound of `item` shows or plays nothing, a line each.
    QStringList mediaProblems(const QString &item);

    Round &m_round;
    Clock &m_clock;

    QVBoxLayout *m_side = nullptr; // the teams, the countdown and the sound, beside the rest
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
    QCheckBox *m_calmPicker;
    QPushButton *m_fitButton;
    QPushButton *m_fullScreenButton;
    QPushButton *m_blankButton;
    QPushButton *m_swapButton;
    QPushButton *m_newGameButton;
    QLabel *m_pictures;
    QLabel *m_mediaProblems;
    QLabel *m_soundPosition;
    QPushButton *m_playSoundButton;
    QPushButton *m_restartSoundButton;
    const PictureStore *m_pictureStore = nullptr;
    MediaProbeCache m_probes; // sounds' headers, read again only when changed
    Announcer *m_announcer; // says what opened and the answer, when shown

    bool m_stale = false; // the round changed while hidden
    bool m_open = false;  // a question is open, as last seen
    qint64 m_openedAt = 0; // clock reading when it opened
    int m_tick = 0;        // ticks of an earlier opening see a newer number and stop
};
