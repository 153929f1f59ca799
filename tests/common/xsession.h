#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X display for driving the real program: Xvfb with openbox on
// it, so that windows are framed, placed and maximised by a real window
// manager. Both are ended when the session is destroyed.
class XSession
{
public:
    static constexpr int ScreenWidth = 1280;
    static constexpr int ScreenHeight = 1024;

    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the server and the window manager and waits until the manager
    // runs. On failure `error` says why.
    bool start(QString *error);

    QString display() const { return m_display; }
    // The caller's environment with DISPLAY set to this session and Qt on
    // the X11 platform.
    QProcessEnvironment environment() const;

    // Runs an X tool on this display and returns its standard output;
    // `ok` tells whether it ran and exited with status 0.
    QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr) const;

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};
