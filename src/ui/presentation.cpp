#include "ui/presentation.h"

#include <QScreen>
#include <QWidget>

void setFullScreen(QWidget &window, bool fullScreen)
{
    Qt::WindowStates states = window.windowState() | Qt::WindowMaximized;
    states.setFlag(Qt::WindowFullScreen, fullScreen);
    window.setWindowState(states);
}

void moveToScreen(QWidget &window, QScreen *screen)
{
    if (!screen)
        return;
    // Moving a maximised window drops the state; and a window system
    // maximises on the screen the normal geometry lies on, so that goes first.
    const Qt::WindowStates states = window.windowState();
    window.setWindowState(states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window.setScreen(screen);
    // The normal geometry is the screen's whole area, never the token size
    // of a window the program never sized (100 x 30): a window drops to its
    // normal geometry whenever it is hidden, and at its next showing Qt
    // repaints only that much of it. The window manager then maximises it
    // back to the size its backing store kept from the last showing, so the
    // rest would show the last board or question.
    window.setGeometry(screen->availableGeometry());
    window.setWindowState(states);
}
