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
    window.move(screen->availableGeometry().topLeft());
    window.setWindowState(states);
}
