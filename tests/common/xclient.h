#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <vector>

// A client of an X display, through XCB, for watching and driving the real
// program from outside in-process: the top-level windows with their captions,
// when each was mapped and last drawn (DAMAGE), clicks sent with XTEST,
// pixels, and the close request a window manager sends. The benchmark times
// frames with it; xclose, and through it XSession, close windows with it.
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

    QPoint origin(xcb_window_t window);
    // `rect` of `window`'s client area; a null image while it is not viewable.
    QImage grab(xcb_window_t window, QRect rect);
    // A left click at `window`'s client position; returns when the server
    // has taken it in.
    qint64 click(xcb_window_t window, QPoint position);
    // A press and release of the key with X key code `code`, Shift held
    // when `shift` (key code 50); returns when the server has taken it in.
    qint64 key(quint8 code, bool shift = false);
    // The key code that gives `keysym` (X11/keysymdef.h) on this server; 0
    // when no key does.
    quint8 keyCode(xcb_keysym_t keysym);
    // What a window manager sends when the frame's close button is clicked
    // (WM_DELETE_WINDOW); it reaches hidden windows too. False when the
    // connection is lost.
    bool close(xcb_window_t window);

private:
    xcb_atom_t atom(const char *name);
    void sync();
    QString readName(xcb_window_t window);
    void handlePending();

    xcb_connection_t *m_connection = nullptr;
    QString m_error;
    xcb_window_t m_root = 0;
    int m_damageEvent = -1;
    xcb_atom_t m_wmName = XCB_ATOM_NONE;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
    std::map<xcb_window_t, Window> m_windows;
};
