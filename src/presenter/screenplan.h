#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Which screen shows the room's windows (the board, the question window, the
// standings and the black cover) and which the presenter's own view and the
// chooser of a New Game, when the machine has several. Screens are indexes
// into the system's list; `primary` is the primary one's, and -1 stands for
// none.

// The presenter's view goes to the primary screen unless the room has it,
// else to the first other one; with a single screen there is none.
int presenterScreen(int count, int primary, int room);

// At Select: the room's windows follow the chooser to where the presenter
// dragged it, as on a single screen. A chooser left on the screen it was
// opened on (`openedOn`, the presenter's) keeps the room where it was
// (`lastRoom`), so that a New Game never brings the board back to the
// presenter's screen.
int roomScreenAtSelect(int count, int primary, int chooser, int openedOn, int lastRoom);

// With no chooser to follow (a file given at start, or the room's screen
// plugged back in): the screen the room had, if it is there, else the first
// that is not the primary one, which is the presenter's.
int roomScreenWithoutChooser(int count, int primary, int lastRoom);

// A laptop's own panel, as its output is named (eDP, LVDS or DSI with any
// suffix: eDP-1, eDP1, LVDS-1): the one screen the room never looks at.
bool isBuiltInPanel(const QString &name);

// A screen as the plan sees it; its place in the list is its index.
struct ScreenInfo
{
    QString name;
    bool primary = false;
    QRect area; // available: less the desktop's panels
};

// The one place that decides where the room and the presenter are, from
// what happened: Select, New Game, a file given at start, a screen pulled or
// plugged back, the presenter's swap. The room's and the presenter's
// screens are kept by name, so that one unplugged and plugged back in (its
// index may change meanwhile) gets its windows back. Whoever shows the
// windows asks room() and presenter() after each event and puts them there.
class ScreenPlan
{
public:
    // The screens now, after one was unplugged or plugged in. A room that
    // has only ever had one screen moves to the new one as if started on a
    // file; otherwise the room and the presenter keep theirs while plugged in.
    void setScreens(const QList<ScreenInfo> &screens);
    const QList<ScreenInfo> &screens() const { return m_screens; }

    // The chooser shows for a set: at start-up, or for New Game once a set
    // has been played. It opens on chooserScreen().
    void openChooser();
    // Select with the chooser on `screen`. The first takes the room there; a
    // later one only when the presenter dragged the chooser away from the
    // screen it opened on.
    void select(int screen);
    // Started on a file: no chooser to follow, so the room gets a screen that
    // is not the laptop's own panel, else one that is not the primary.
    void selectGivenFile();
    // The room and the presenter change screens.
    void swap();

    // -1 until a set has been selected. The room's screen while it is
    // plugged in, else another that is not the presenter's.
    int room() const;
    // -1 with one screen, or no room yet; never the room's.
    int presenter() const;
    // The screen the room returns to once it is plugged back in.
    QString roomName() const { return m_roomName; }
    // Where the chooser opens: the presenter's screen, or with one screen
    // that one; -1 before the first set, where the window system places it.
    int chooserScreen() const;
    // A chooser's frame of `size` centred on chooserScreen()'s area, as a
    // window manager places a new window on an empty screen; null when the
    // window system is to place it.
    QRect chooserPlace(QSize size) const;

private:
    // A screen's name; for one the system gives none, its place.
    QString key(int screen) const;
    int indexOf(const QString &key) const;
    int primary() const;
    // Started on a file, or a second screen for a room that had one: a
    // screen that is not the laptop's panel, else not the primary.
    int roomWithoutChooser() const;
    // The presenter's screen for the room just decided: the one it had, unless
    // the room now has it.
    void keepPresenterOffTheRoom();

    QList<ScreenInfo> m_screens;
    bool m_decided = false; // a set has been selected
    bool m_roomChosen = false; // with a second screen to choose from
    QString m_roomName;
    QString m_presenterName;
    QString m_openedOn; // where New Game's chooser opened; empty at start-up
};
