#pragma once

#include "common/wait.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

class XClient;

// A private X display for driving the real program: Xvfb with openbox on
// it, so that windows are framed, placed and maximised by a real window
// manager. Both are ended when the session is destroyed. What a person does
// and sees goes through one X client (common/xclient.h): windows looked up
// in the window tree, clicks and keys through XTEST, the screen read back.
// scripts/xsession.sh is the same for shell scripts.
class XSession
{
public:
    static constexpr QSize DefaultScreen{1280, 1024};

    // Metacity and xfwm4 run in a session bus of their own (dbus-run-session),
    // as their settings need one; fvwm on the configuration its package ships.
    enum class WindowManager { Openbox, Metacity, Xfwm4, Fvwm, None };
    // The one named in QUIZGRID_WINDOW_MANAGER ("metacity", "xfwm4", "fvwm"), so
    // that one test can run under several; openbox when it names none.
    static WindowManager chosenWindowManager();

    // A laptop with a projector to its right, as two monitors of one X
    // screen: Qt sees two screens, the laptop's the primary. Xvfb has no
    // monitors, so this is Xorg on the dummy video driver, its one mode cut
    // in two (tests/common/twomonitors.conf). With `projectorPrimary` the
    // projector is the primary screen, as a desktop set up so leaves it, and
    // the monitors are named as a laptop's outputs are, "eDP-1" and
    // "HDMI-1"; that layout cannot be unplugged (the server would make the
    // output a monitor of its own).
    struct LaptopAndProjector
    {
        bool projectorPrimary = false;
    };
    static constexpr QRect Laptop{0, 0, 1366, 768};
    static constexpr QRect Projector{1366, 0, 1920, 1080};

    explicit XSession(QSize screen = DefaultScreen, WindowManager manager = chosenWindowManager());
    explicit XSession(LaptopAndProjector);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the server and the window manager and waits until the manager
    // runs. On failure `error` says why.
    bool start(QString *error);

    // Ends the window manager, as when it dies mid-game: asked to end, it
    // gives its windows back as it leaves; killed, the X server does, where
    // their frames left them.
    enum class Death { Ended, Killed };
    void stopWindowManager(Death death = Death::Ended);

    // The projector's cable pulled, and plugged back in; false when xrandr
    // failed (or the projector is the primary).
    bool unplugProjector() const;
    bool plugProjector() const;

    QSize screenSize() const { return m_screen; }
    QString display() const { return m_display; }
    // The caller's environment with DISPLAY set to this session, Qt on the
    // X11 platform and the session's own D-Bus session bus: with none set,
    // libdbus would start one through dbus-launch (dbus-x11) for every
    // program, outliving it.
    QProcessEnvironment environment() const;
    QString sessionBus() const { return m_busAddress; }

    // Runs an X tool on this display and returns its standard output;
    // `ok` tells whether it ran and exited with status 0 within the patience.
    QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr) const;

    // Windows by caption: `pattern` is a regular expression that may match
    // part of it; `caption` in the waits below is the whole caption.
    QStringList visibleWindows(const QString &pattern = QStringLiteral(".")) const;
    // The first visible window called `caption` once there is one; empty,
    // with the windows that were shown in the log, when none shows.
    QString waitForWindow(const QString &caption) const;
    // True once no visible window is called `caption`; false, said in the
    // log, when one still is after the patience.
    bool waitUntilGone(const QString &caption) const;

    // The window's client area on the screen.
    QRect geometry(const QString &window) const;
    // Maximised, as the window manager says. Fvwm maximises to its work
    // area but never says so (_NET_WM_STATE): there, a frame that fills it.
    bool isMaximised(const QString &window) const;
    bool fillsWorkArea(const QString &window) const;
    // The screen less the window manager's panels (_NET_WORKAREA).
    QRect workArea() const;
    // A left click at `position` in the window's client area.
    void click(const QString &window, QPoint position) const;
    // `count` left clicks at `position` on the screen, a hand's pace apart.
    void clickScreen(QPoint position, int count = 1) const;
    // Asks for `window` to be moved to `position` on the screen, as a tool
    // does; the window manager moves its frame there.
    void move(const QString &window, QPoint position) const;
    // Gives `window` the focus, as a click on its frame does, and waits
    // until it has it; false when it still has not after the patience.
    bool activate(const QString &window) const;
    // The window that has the focus, as the window manager says.
    QString activeWindow() const;
    // Asks `window` to close as the window manager does for its close
    // button (WM_DELETE_WINDOW), without going through the window manager's
    // key bindings; false when the request could not be sent.
    bool close(const QString &window) const;
    // Presses `keys` in the focused window: X key names joined by "+",
    // modifiers (ctrl, alt, shift, super) first: "alt+F4", "Next", "2".
    void key(const QString &keys) const;

    // Types `text` into the focused window, as a keyboard would.
    void type(const QString &text) const;

    // The whole screen as a person sees it; null when it cannot be taken.
    QImage grab() const;
    // The screen once it has stayed the same for a moment, so that what was
    // just done is drawn; null when it still changes after the patience.
    QImage grabSettled() const;

private:
    // The projector's monitor, made of `outputs` ("none" or the output).
    bool plugMonitor(const QString &name, const QString &outputs) const;
    // Waits until the window manager has passed the last click on.
    void passedOn() const;
    // The captions of the visible windows, for a wait that runs out.
    QString shownCaptions() const;
    // Whether the server still runs and what it wrote, for a start that failed.
    QString serverSaid();
    // Starts the session bus; false, with `error` saying why, when it does not come up.
    bool startBus(QString *error);

    QSize m_screen;
    WindowManager m_manager;
    QTemporaryFile m_serverLog;
    // The window manager's own settings folder: it runs on its defaults,
    // whatever a desktop on this machine has set for it.
    QTemporaryDir m_managerSettings;
    QProcess m_server;
    QProcess m_windowManager;
    // The session bus's socket lives in a folder of its own, gone with it.
    QTemporaryDir m_busDir;
    QProcess m_bus;
    QString m_busAddress;
    QString m_display;
    bool m_monitors = false;
    bool m_projectorPrimary = false;
    QString m_laptopName = QStringLiteral("laptop");
    QString m_projectorName = QStringLiteral("projector");
    std::unique_ptr<XClient> m_x;
};
