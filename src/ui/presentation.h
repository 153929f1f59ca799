#pragma once

class QScreen;
class QWidget;

// The board and the question window show maximised, or full screen once the
// presenter has asked for it; maximised stays set beneath full screen, so
// leaving full screen goes back to it.
void setFullScreen(QWidget &window, bool fullScreen);

// Puts a hidden top-level window on `screen`, keeping its state: it shows
// maximised (or full screen) there from its next showing on.
void moveToScreen(QWidget &window, QScreen *screen);

// Run as a maximised or full-screen window is shown: gives it the area it is
// to fill itself as well. A maximise request alone leaves the window at its
// normal size where no window manager acts on it; a window manager keeps
// a maximised window to its own idea of that area.
void fillScreen(QWidget &window);
