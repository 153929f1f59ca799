#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <vector>

// A client of an X display, through XCB, for watching and driving the real
// program from outside in-process: the top-level windows with their captions,
// when each was mapped and last drawn (DAMAGE), the window tree and its
// properties, clicks and keys sent with XTEST, pixels, and the requests a
// window manager or a pager sends. The benchmark times frames with it;
// XSession drives the tests' windows with it, and xclose closes them.
class XClient
{
public:
    struct Window
    {
        QString name;
        bool mapped = false;
        qint64 mappedAt = 0;
        qint64 damagedAt = 0; // receipt of its latest DAMAGE event
        std::vector<qint64> *damageLog = nullptr;
    };

    // The monotonic clock, in ns, that the windows' times are on.
    static qint64 now();

    // Connects to `display` ("" for $DISPLAY). With `watch`, follows every
    // top-level window from its creation, which needs DAMAGE and XTEST; on
    // failure error() says why.
    explicit XClient(const QString &display, bool watch = true);
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    QString error() const { return m_error; }

    // Handles events until `done` holds or `timeout` ns pass; false on time-out.
    bool waitFor(qint64 timeout, const std::function<bool()> &done);
    void idle(qint64 span) { waitFor(span, nullptr); }

    // The mapped window with caption `name`, or 0.
    xcb_window_t find(const QString &name) const;
    Window &window(xcb_window_t id) { return m_windows[id]; }

    xcb_window_t root() const { return m_root; }

    // The viewable windows below the root in the order a search of the
    // window tree finds them: a window's children in stacking order, then
    // each child's.
    std::vector<xcb_window_t> viewable();
    // The caption of a window that gives the window manager one (WM_NAME),
    // read from _NET_WM_NAME where there is one, which is UTF-8.
    QString caption(xcb_window_t window);
    // WM_CLASS: instance and class.
    QStringList windowClass(xcb_window_t window);
    // A property of 32-bit items (atoms, windows, cardinals); empty when
    // it is not set.
    std::vector<quint32> property32(xcb_window_t window, const char *name);
    xcb_atom_t atom(const char *name);

    QPoint origin(xcb_window_t window);
    // The outer corner on the screen (border included) and the size.
    QRect geometry(xcb_window_t window);
    // `rect` of `window`'s client area; a null image while it is not viewable.
    QImage grab(xcb_window_t window, QRect rect);
    // The whole screen.
    QImage grabScreen();

    // A left click at `window`'s client position; returns when the server
    // has taken it in.
    qint64 click(xcb_window_t window, QPoint position);
    // `count` left clicks at `position` on the screen, `gap` ms apart.
    qint64 click(QPoint position, int count = 1, int gap = 0);
    // Whether the server still holds a button down: a click is on its way
    // while the window manager's grab holds the pointer still.
    bool buttonHeld();
    // Presses the keys with X key codes `codes` in order and releases them
    // in reverse: modifiers first, as a hand does. Returns when the server
    // has taken them in.
    qint64 press(const std::vector<quint8> &codes);
    // A press and release of the key with X key code `code`, Shift held
    // when `shift`.
    qint64 key(quint8 code, bool shift = false);
    // The key with code `code` held down for `milliseconds`, as a finger
    // holds it: the server's own repeat runs meanwhile. Returns once the
    // server has taken the release in.
    qint64 hold(quint8 code, int milliseconds);

    // The key that gives `keysym` (X11/keysymdef.h) on this server, with
    // Shift when it is that key's second symbol; code 0 when no key does.
    struct Stroke
    {
        quint8 code = 0;
        bool shift = false;
    };
    Stroke stroke(xcb_keysym_t keysym);
    quint8 keyCode(xcb_keysym_t keysym) { return stroke(keysym).code; }

    // What a pager sends to have the window manager focus and raise `window`.
    void activate(xcb_window_t window);
    // What a tool sends to move a window; the window manager moves its frame.
    void move(xcb_window_t window, QPoint position);
    // What a window manager sends when the frame's close button is clicked
    // (WM_DELETE_WINDOW); it reaches hidden windows too. False when the
    // connection is lost.
    bool close(xcb_window_t window);

private:
    void sync();
    void collectViewable(xcb_window_t parent, std::vector<xcb_window_t> &found);
    QString readName(xcb_window_t window);
    QByteArray readProperty(xcb_window_t window, xcb_atom_t property);
    void handlePending();

    xcb_connection_t *m_connection = nullptr;
    QString m_error;
    xcb_window_t m_root = 0;
    QSize m_screenSize;
    int m_damageEvent = -1;
    xcb_atom_t m_wmName = XCB_ATOM_NONE;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
    std::map<xcb_window_t, Window> m_windows;
};
