#include "ui/presentation.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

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

void fillScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    const Qt::WindowStates states = window.windowState();
    if (!screen || !(states & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect area = states & Qt::WindowFullScreen ? screen->geometry() : screen->availableGeometry();
    if (window.frameGeometry() == area)
        return;
    // The frame, where the window system draws one, is known once shown.
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    window.setGeometry(area.marginsRemoved(frame));
    // A new geometry drops the states.
    window.setWindowState(states);
}
