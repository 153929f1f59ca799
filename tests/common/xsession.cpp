#include "common/xsession.h"

#ifdef QUIZGRID_XCLIENT
#include "common/xclient.h"
#endif

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <signal.h>
#include <unistd.h>

XSession::WindowManager XSession::chosenWindowManager()
{
    const QByteArray name = qgetenv("QUIZGRID_WINDOW_MANAGER");
    if (name == "metacity")
        return WindowManager::Metacity;
    if (name == "xfwm4")
        return WindowManager::Xfwm4;
    if (name == "fvwm")
        return WindowManager::Fvwm;
    return WindowManager::Openbox;
}

XSession::XSession(QSize screen, WindowManager manager)
    : m_screen(screen)
    , m_manager(manager)
{
}

XSession::XSession(LaptopAndProjector)
    : m_screen(Projector.right() + 1, Projector.height())
    , m_manager(WindowManager::Openbox)
    , m_monitors(true)
{
}

XSession::~XSession()
{
    // A window manager in its session bus is a group of processes: all go.
    if (m_windowManager.state() != QProcess::NotRunning && m_manager != WindowManager::Openbox)
        ::kill(-pid_t(m_windowManager.processId()), SIGTERM);
    for (QProcess *process : {&m_windowManager, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
}

bool XSession::start(QString *error)
{
    // The server picks a free display and writes its number to standard output.
    // It must not reset when its last client goes: each xdotool or xprop the
    // harness runs is a client, and one that ends before the game or the
    // window manager has connected would reset the server, which drops a
    // client that connects meanwhile: "cannot open display", under load.
    // Its messages are kept in a file, to say why should it fail; a pipe
    // nobody reads would stop it once full.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    if (m_serverLog.open())
        m_server.setStandardErrorFile(m_serverLog.fileName());
    else
        m_server.setStandardErrorFile(QProcess::nullDevice());
    if (m_monitors) {
        // Xorg's log goes to a file of its own; its messages to the same
        // file as Xvfb's.
        m_server.start(QStringLiteral("Xorg"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-config"),
                        QStringLiteral(QUIZGRID_TWOMONITORS), QStringLiteral("-logfile"),
                        m_serverLog.fileName() + QStringLiteral(".xorg"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
    } else {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    }
    if (!m_server.waitForStarted(int(Patience.count()))) {
        *error = m_server.program() + QStringLiteral(" did not start: ") + m_server.errorString();
        return false;
    }
    const QDeadlineTimer serverDeadline(Patience);
    while (!m_server.canReadLine() && !serverDeadline.hasExpired() && m_server.state() == QProcess::Running)
        m_server.waitForReadyRead(100);
    const QByteArray number = m_server.readLine().trimmed();
    bool isNumber = false;
    number.toUInt(&isNumber);
    if (!number.isEmpty() && !isNumber) {
        *error = QStringLiteral("%1 announced \"%2\", not a display number")
                     .arg(m_server.program(), QString::fromLocal8Bit(number))
                 + serverSaid();
        return false;
    }
    if (number.isEmpty()) {
        *error = (m_server.state() == QProcess::Running ? m_server.program() + QStringLiteral(" gave no display number")
                                                        : m_server.program() + QStringLiteral(" ended without a display"))
                 + serverSaid();
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number);
    if (m_monitors) {
        // The dummy driver's one output; the projector is a monitor of no output.
        const QString outputs = QString::fromLatin1(run(QStringLiteral("xrandr"), {}));
        const QString output = QRegularExpression(QStringLiteral("^(\\S+) connected"), QRegularExpression::MultilineOption)
                                   .match(outputs)
                                   .captured(1);
        bool ok = false;
        run(QStringLiteral("xrandr"),
            {QStringLiteral("--setmonitor"), QStringLiteral("laptop"), QStringLiteral("1366/361x768/203+0+0"), output},
            &ok);
        if (!ok || !plugProjector()) {
            *error = QStringLiteral("xrandr could not make the two monitors of output \"%1\"").arg(output) + serverSaid();
            return false;
        }
    }
    if (m_manager == WindowManager::None)
        return true;

    // Metacity and xfwm4 read their settings from the user's folder (dconf,
    // xfconf): one where the compositor was switched off would test another
    // window manager than the one a presenter has.
    QProcessEnvironment managerEnvironment = environment();
    if (m_managerSettings.isValid()) {
        managerEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_managerSettings.path());
        managerEnvironment.insert(QStringLiteral("FVWM_USERDIR"), m_managerSettings.path());
    }
    m_windowManager.setProcessEnvironment(managerEnvironment);
    // Its output is kept to say why, should it not come up.
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    QString manager = QStringLiteral("openbox");
    QStringList arguments{QStringLiteral("--sm-disable")};
    if (m_manager == WindowManager::Metacity || m_manager == WindowManager::Xfwm4) {
        manager = m_manager == WindowManager::Metacity ? QStringLiteral("metacity") : QStringLiteral("xfwm4");
        arguments = {QStringLiteral("--"), manager, QStringLiteral("--replace")};
        if (m_manager == WindowManager::Metacity)
            arguments << QStringLiteral("--sm-disable");
        m_windowManager.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_windowManager.start(QStringLiteral("dbus-run-session"), arguments);
    } else if (m_manager == WindowManager::Fvwm) {
        // With its modules, which are its children.
        manager = QStringLiteral("fvwm");
        m_windowManager.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_windowManager.start(manager, {});
    } else {
        m_windowManager.start(manager, arguments);
    }
    if (!m_windowManager.waitForStarted(int(Patience.count()))) {
        *error = manager + QStringLiteral(" did not start: ") + m_windowManager.errorString();
        return false;
    }
    // A running manager announces itself on the root window.
    bool runs = false;
    (void)waitFor([this, &runs] {
        bool ok = false;
        const QByteArray check = run(QStringLiteral("xprop"),
                                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &ok);
        runs = ok && check.contains("window id");
        return runs || m_windowManager.state() == QProcess::NotRunning;
    });
    if (!runs) {
        *error = QStringLiteral("%1 did not take over display %2 (%3); it said: %4")
                     .arg(manager, m_display,
                          m_windowManager.state() == QProcess::NotRunning ? QStringLiteral("it ended")
                                                                          : QStringLiteral("it still runs"),
                          QString::fromLocal8Bit(m_windowManager.readAll()).trimmed())
                 + serverSaid();
    }
    return runs;
}

bool XSession::unplugProjector() const
{
    bool ok = false;
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("projector")}, &ok);
    return ok;
}

bool XSession::plugProjector() const
{
    bool ok = false;
    run(QStringLiteral("xrandr"),
        {QStringLiteral("--setmonitor"), QStringLiteral("projector"), QStringLiteral("1920/508x1080/286+1366+0"),
         QStringLiteral("none")},
        &ok);
    return ok;
}

QString XSession::serverSaid()
{
    QFile log(m_serverLog.fileName());
    const QString said = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : QString();
    return QStringLiteral("; %1 %2, and said: %3")
        .arg(m_server.program())
        .arg(m_server.state() == QProcess::Running ? QStringLiteral("still runs") : QStringLiteral("has ended"),
             said.isEmpty() ? QStringLiteral("nothing") : said);
}

void XSession::stopWindowManager(Death death)
{
    if (m_windowManager.state() != QProcess::NotRunning && m_manager != WindowManager::Openbox)
        ::kill(-pid_t(m_windowManager.processId()), death == Death::Killed ? SIGKILL : SIGTERM);
    if (death == Death::Killed)
        m_windowManager.kill();
    else
        m_windowManager.terminate();
    if (!m_windowManager.waitForFinished(3000)) {
        m_windowManager.kill();
        m_windowManager.waitForFinished(3000);
    }
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

QByteArray XSession::run(const QString &program, const QStringList &arguments, bool *ok) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(int(Patience.count()));
    if (!finished)
        process.kill();
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

QStringList XSession::visibleWindows(const QString &pattern) const
{
    const QByteArray out = run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                pattern});
    QStringList windows = QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (m_manager == WindowManager::Metacity || m_manager == WindowManager::Xfwm4 || m_manager == WindowManager::Fvwm) {
        // Metacity and xfwm4 keep a mapped window of their own, of their own
        // class, and fvwm its panel, pager and banner: not the program's.
        QByteArray own = run(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                              QStringLiteral("^(metacity|Metacity|xfwm4|Xfwm4|fvwm|FVWM|Fvwm.*)$")});
        if (m_manager == WindowManager::Fvwm) {
            own += '\n'
                   + run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^FvwmBanner$")});
        }
        for (const QString &id : QString::fromLatin1(own).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            windows.removeAll(id);
    }
    return windows;
}

QString XSession::shownCaptions() const
{
    QStringList captions;
    for (const QString &window : visibleWindows()) {
        const QByteArray name = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
        captions << QStringLiteral("\"%1\"").arg(QString::fromUtf8(name).trimmed());
    }
    return captions.isEmpty() ? QStringLiteral("no window") : captions.join(QStringLiteral(", "));
}

QString XSession::waitForWindow(const QString &caption) const
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(caption) + QLatin1Char('$');
    QString window;
    const bool shown = waitFor([&] {
        const QStringList windows = visibleWindows(pattern);
        window = windows.value(0);
        return !window.isEmpty();
    });
    if (!shown)
        qWarning("no window \"%s\" showed; shown: %s", qPrintable(caption), qPrintable(shownCaptions()));
    return window;
}

bool XSession::waitUntilGone(const QString &caption) const
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(caption) + QLatin1Char('$');
    const bool gone = waitFor([&] { return visibleWindows(pattern).isEmpty(); });
    if (!gone)
        qWarning("the window \"%s\" stayed; shown: %s", qPrintable(caption), qPrintable(shownCaptions()));
    return gone;
}

QRect XSession::geometry(const QString &window) const
{
    const QString info = QString::fromLatin1(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}));
    const auto field = [&info](const char *name) {
        const QRegularExpression pattern(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

bool XSession::isMaximised(const QString &window) const
{
    if (m_manager == WindowManager::Fvwm)
        return fillsWorkArea(window);
    const QByteArray state =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
}

QList<int> XSession::cardinals(const QStringList &arguments) const
{
    QList<int> found;
    const QString text = QString::fromLatin1(run(QStringLiteral("xprop"), arguments));
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return found;
    for (const QString &number : text.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        found << number.trimmed().toInt();
    return found;
}

QRect XSession::workArea() const
{
    const QList<int> area = cardinals({QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    return area.size() < 4 ? QRect(QPoint(), m_screen) : QRect(area[0], area[1], area[2], area[3]);
}

bool XSession::fillsWorkArea(const QString &window) const
{
    const QList<int> frame = cardinals({QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    if (frame.size() != 4)
        return false;
    // Left, right, top, bottom.
    return geometry(window).adjusted(-frame[0], -frame[2], frame[1], frame[3]) == workArea();
}

void XSession::click(const QString &window, QPoint position) const
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(position.x()),
         QString::number(position.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool XSession::activate(const QString &window) const
{
    // xdotool's own wait gives up after a while, and a loaded window manager
    // may take longer: a key sent before then goes elsewhere.
    const bool active = waitFor([&] {
        run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        return activeWindow() == window;
    });
    if (!active)
        qWarning("window %s never had the focus; %s has it", qPrintable(window), qPrintable(activeWindow()));
    return active;
}

QString XSession::activeWindow() const
{
    return QString::fromLatin1(run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")})).trimmed();
}

bool XSession::close(const QString &window) const
{
#ifdef QUIZGRID_XCLIENT
    XClient x(m_display, false);
    return x.error().isEmpty() && x.close(xcb_window_t(window.toULong(nullptr, 0)));
#else
    // Without xclose, the window manager's own binding.
    if (!activate(window))
        return false;
    key(QStringLiteral("alt+F4"));
    return true;
#endif
}

void XSession::key(const QString &keys) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void XSession::type(const QString &text) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--"), text});
}

QImage XSession::grab() const
{
    bool ok = false;
    const QByteArray png =
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}, &ok);
    return ok ? QImage::fromData(png, "PNG") : QImage();
}

QImage XSession::grabSettled() const
{
    QImage last = grab();
    const bool settled = waitFor([&] {
        QImage shot = grab();
        const bool same = !shot.isNull() && shot == last;
        last = std::move(shot);
        return same;
    });
    if (!settled)
        qWarning("the screen kept changing");
    return settled ? last : QImage();
}
