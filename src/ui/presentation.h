#pragma once

class QFont;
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

// Gives a hidden maximised (or full-screen) window on X its normal geometry,
// its screen's available area, back. A window manager does so when such a
// window is hidden, and maximises it again when it shows; one that dies
// while the window is shown leaves it where it had put it, inside a frame
// that is no longer there, and nothing would ever move it back: a title
// bar's height short of the screen's top.
void returnToNormalGeometry(QWidget &window);

// Makes a hidden top-level window's native window and its pixel buffer, the
// size of its screen, without showing it. The kernel hands a new buffer over
// page by page as it is first drawn into, about 1 ms a megabyte: better spent
// while the presenter chooses a file than on the window's first showing,
// which then reuses the buffer.
void prepareWindow(QWidget &window);

// Loads `font` and draws the printable ASCII letters with it once, off
// screen, so that its first use on screen finds the font matched and its
// glyphs in the cache.
void prepareFont(const QFont &font);

// Draws `widget` once off screen, so that its style is ready for its first
// showing too.
void prepareDrawing(QWidget &widget);

// Shows `coming` and hides `going` once `coming` is on screen with its
// first picture drawn, so that the room never sees the desktop between the
// two. `coming` shows from its normal geometry (returnToNormalGeometry). A
// window manager that never shows `coming` gets a second; a handover still
// waiting to hide `coming` is called off.
void handOver(QWidget &going, QWidget &coming);
// True while a handover waits to hide `going`.
bool handingOver(const QWidget &going);
