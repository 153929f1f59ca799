#pragma once

class QScreen;
class QWidget;

// The board and the question window show maximised, or full screen once the
// presenter has asked for it; maximised stays set beneath full screen, so
// leaving full screen goes back to it.
void setFullScreen(QWidget &window, bool fullScreen);

// Puts a hidden top-level window on `screen`, keeping its state: it shows
// maximised (or full screen) there from its next showing on. Its normal
// geometry becomes the screen's available area.
void moveToScreen(QWidget &window, QScreen *screen);
