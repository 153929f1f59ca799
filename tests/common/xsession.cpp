#include "common/xsession.h"

#include "common/xclient.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace {

xcb_window_t windowId(const QString &window)
{
    return xcb_window_t(window.toULong(nullptr, 0));
}

// The keysym of an X key name, for the names the tests press; 0 for a name
// it does not know.
xcb_keysym_t keysym(const QString &name)
{
    static const QHash<QString, xcb_keysym_t> named{
        {QStringLiteral("BackSpace"), 0xff08}, {QStringLiteral("Tab"), 0xff09},
        {QStringLiteral("Return"), 0xff0d},    {QStringLiteral("Escape"), 0xff1b},
        {QStringLiteral("Delete"), 0xffff},    {QStringLiteral("Home"), 0xff50},
        {QStringLiteral("Left"), 0xff51},      {QStringLiteral("Up"), 0xff52},
        {QStringLiteral("Right"), 0xff53},     {QStringLiteral("Down"), 0xff54},
        {QStringLiteral("Prior"), 0xff55},     {QStringLiteral("Page_Up"), 0xff55},
        {QStringLiteral("Next"), 0xff56},      {QStringLiteral("Page_Down"), 0xff56},
        {QStringLiteral("End"), 0xff57},       {QStringLiteral("Insert"), 0xff63},
        {QStringLiteral("space"), 0x20},       {QStringLiteral("period"), 0x2e},
        {QStringLiteral("comma"), 0x2c},       {QStringLiteral("minus"), 0x2d},
        {QStringLiteral("plus"), 0x2b},        {QStringLiteral("equal"), 0x3d},
        {QStringLiteral("slash"), 0x2f},       {QStringLiteral("question"), 0x3f},
        {QStringLiteral("ctrl"), 0xffe3},      {QStringLiteral("shift"), 0xffe1},
        {QStringLiteral("alt"), 0xffe9},       {QStringLiteral("super"), 0xffeb},
    };
    if (const auto it = named.constFind(name); it != named.constEnd())
        return *it;
    const QRegularExpressionMatch function = QRegularExpression(QStringLiteral("^F([1-9]|1[0-2])$")).match(name);
    if (function.hasMatch())
        return 0xffbe + function.captured(1).toUInt() - 1;
    const QList<uint> letters = name.toUcs4();
    if (letters.size() == 1)
        return letters[0] < 0x100 ? letters[0] : 0x01000000 | letters[0];
    return 0;
}

} // namespace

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

XSession::XSession(LaptopAndProjector layout)
    : m_screen(Projector.right() + 1, Projector.height())
    , m_manager(WindowManager::Openbox)
    , m_monitors(true)
    , m_projectorPrimary(layout.projectorPrimary)
{
    if (m_projectorPrimary) {
        m_laptopName = QStringLiteral("eDP-1");
        m_projectorName = QStringLiteral("HDMI-1");
    }
}

XSession::~XSession()
{
    m_x.reset(); // before the server goes
    // A window manager in its session bus is a group of processes: all go.
    if (m_windowManager.state() != QProcess::NotRunning && m_manager != WindowManager::Openbox)
        ::kill(-pid_t(m_windowManager.processId()), SIGTERM);
    for (QProcess *process : {&m_windowManager, &m_server, &m_bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
}

bool XSession::startBus(QString *error)
{
    if (!m_busDir.isValid()) {
        *error = QStringLiteral("no folder for the session bus: ") + m_busDir.errorString();
        return false;
    }
    // Its complaints about limits it may not raise are no concern of a test.
    m_bus.setStandardErrorFile(QProcess::nullDevice());
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=" QUIZGRID_SESSIONBUS), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:dir=") + m_busDir.path()});
    if (!m_bus.waitForStarted(int(Patience.count()))) {
        *error = QStringLiteral("dbus-daemon did not start (scripts/deps.sh installs it): ") + m_bus.errorString();
        return false;
    }
    const QDeadlineTimer deadline(Patience);
    while (!m_bus.canReadLine() && !deadline.hasExpired() && m_bus.state() == QProcess::Running)
        m_bus.waitForReadyRead(100);
    m_busAddress = QString::fromLocal8Bit(m_bus.readLine().trimmed());
    if (m_busAddress.isEmpty()) {
        *error = QStringLiteral("dbus-daemon gave no address for the session bus");
        return false;
    }
    return true;
}

bool XSession::start(QString *error)
{
    if (!startBus(error))
        return false;
    // The server picks a free display and writes its number to standard output.
    // It must not reset when its last client goes: each xrandr the harness
    // runs before its own client connects is one, and one that ends before
    // the game or the window manager has connected would reset the server,
    // which drops a client that connects meanwhile: "cannot open display",
    // under load.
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
    m_x = std::make_unique<XClient>(m_display, false);
    if (!m_x->error().isEmpty()) {
        *error = m_x->error() + serverSaid();
        return false;
    }
    if (m_monitors) {
        // The dummy driver's one output, in the primary screen's monitor; the
        // other monitor has none.
        const QString outputs = QString::fromLatin1(run(QStringLiteral("xrandr"), {}));
        const QString output = QRegularExpression(QStringLiteral("^(\\S+) connected"), QRegularExpression::MultilineOption)
                                   .match(outputs)
                                   .captured(1);
        // The primary screen, to Qt, is the monitor holding the primary
        // output: the output goes to the projector to make it the primary.
        // Projector first, as it then takes the output from the automatic
        // monitor the server made of it.
        bool ok = !m_projectorPrimary || plugMonitor(m_projectorName, output);
        if (ok) {
            run(QStringLiteral("xrandr"),
                {QStringLiteral("--setmonitor"), m_laptopName, QStringLiteral("1366/361x768/203+0+0"),
                 m_projectorPrimary ? QStringLiteral("none") : output},
                &ok);
        }
        if (!ok || (!m_projectorPrimary && !plugProjector())) {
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
        runs = !m_x->property32(m_x->root(), "_NET_SUPPORTING_WM_CHECK").empty();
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
    if (m_projectorPrimary)
        return false;
    bool ok = false;
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), m_projectorName}, &ok);
    return ok;
}

bool XSession::plugProjector() const
{
    return !m_projectorPrimary && plugMonitor(m_projectorName, QStringLiteral("none"));
}

bool XSession::plugMonitor(const QString &name, const QString &outputs) const
{
    bool ok = false;
    run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), name, QStringLiteral("1920/508x1080/286+1366+0"), outputs},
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
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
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
    if (!m_x)
        return {};
    // As a search by caption matches, case aside.
    const QRegularExpression caption(pattern, QRegularExpression::CaseInsensitiveOption);
    // Metacity and xfwm4 keep a mapped window of their own, of their own
    // class, and fvwm its panel, pager and banner: not the program's.
    const QRegularExpression manager(QStringLiteral("^(metacity|Metacity|xfwm4|Xfwm4|fvwm|FVWM|Fvwm.*)$"));
    QStringList windows;
    for (const xcb_window_t window : m_x->viewable()) {
        const QString name = m_x->caption(window);
        if (name.isEmpty() || !caption.match(name).hasMatch())
            continue;
        if (m_manager == WindowManager::Fvwm && name == QLatin1String("FvwmBanner"))
            continue;
        const QStringList classes = m_x->windowClass(window);
        if (m_manager != WindowManager::Openbox
            && std::any_of(classes.begin(), classes.end(),
                           [&](const QString &part) { return manager.match(part).hasMatch(); }))
            continue;
        windows << QString::number(window);
    }
    return windows;
}

QString XSession::shownCaptions() const
{
    QStringList captions;
    for (const QString &window : visibleWindows())
        captions << QStringLiteral("\"%1\"").arg(m_x->caption(windowId(window)));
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
    return m_x ? m_x->geometry(windowId(window)) : QRect();
}

bool XSession::isMaximised(const QString &window) const
{
    if (!m_x)
        return false;
    if (m_manager == WindowManager::Fvwm)
        return fillsWorkArea(window);
    const std::vector<quint32> state = m_x->property32(windowId(window), "_NET_WM_STATE");
    const auto has = [&](const char *name) {
        return std::find(state.begin(), state.end(), m_x->atom(name)) != state.end();
    };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

QRect XSession::workArea() const
{
    const std::vector<quint32> area = m_x ? m_x->property32(m_x->root(), "_NET_WORKAREA") : std::vector<quint32>();
    return area.size() < 4 ? QRect(QPoint(), m_screen) : QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

bool XSession::fillsWorkArea(const QString &window) const
{
    const std::vector<quint32> frame = m_x ? m_x->property32(windowId(window), "_NET_FRAME_EXTENTS")
                                           : std::vector<quint32>();
    if (frame.size() != 4)
        return false;
    // Left, right, top, bottom.
    return geometry(window).adjusted(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3])) == workArea();
}

void XSession::click(const QString &window, QPoint position) const
{
    if (!m_x)
        return;
    m_x->click(windowId(window), position);
    passedOn();
}

void XSession::clickScreen(QPoint position, int count) const
{
    // Far enough apart to be two clicks to a person, near enough to be a
    // double click to the window manager.
    constexpr int Gap = 80;
    if (!m_x)
        return;
    m_x->click(position, count, Gap);
    passedOn();
}

void XSession::passedOn() const
{
    // A window manager holds a click on a window until it has focused it
    // and lets it through then; a key pressed meanwhile reaches the
    // program before the click does. A hand is slower than that.
    if (!waitFor([&] { return !m_x->buttonHeld(); }))
        qWarning("the window manager held a click back");
}

void XSession::move(const QString &window, QPoint position) const
{
    if (m_x)
        m_x->move(windowId(window), position);
}

bool XSession::activate(const QString &window) const
{
    if (!m_x)
        return false;
    // A window manager busy mapping another window may pass the request
    // over: asked again now and then until the focus is there, as a key
    // sent before then goes elsewhere.
    QElapsedTimer asked;
    const bool active = waitFor([&] {
        if (activeWindow() == window)
            return true;
        if (!asked.isValid() || asked.hasExpired(1000)) {
            m_x->activate(windowId(window));
            asked.start();
        }
        return false;
    });
    if (!active)
        qWarning("window %s never had the focus; %s has it", qPrintable(window), qPrintable(activeWindow()));
    return active;
}

QString XSession::activeWindow() const
{
    if (!m_x)
        return {};
    const std::vector<quint32> active = m_x->property32(m_x->root(), "_NET_ACTIVE_WINDOW");
    return active.empty() || !active[0] ? QString() : QString::number(active[0]);
}

bool XSession::close(const QString &window) const
{
    return m_x && m_x->close(windowId(window));
}

void XSession::key(const QString &keys) const
{
    if (!m_x)
        return;
    std::vector<quint8> codes;
    const QStringList names = keys.split(QLatin1Char('+'));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const XClient::Stroke stroke = m_x->stroke(keysym(names[i]));
        if (!stroke.code) {
            qWarning("no key gives \"%s\" of \"%s\"", qPrintable(names[i]), qPrintable(keys));
            return;
        }
        if (stroke.shift && i == names.size() - 1)
            codes.push_back(m_x->stroke(keysym(QStringLiteral("shift"))).code);
        codes.push_back(stroke.code);
    }
    m_x->press(codes);
}

void XSession::type(const QString &text) const
{
    if (!m_x)
        return;
    for (const char32_t letter : text.toUcs4()) {
        xcb_keysym_t symbol = keysym(QString::fromUcs4(&letter, 1));
        if (letter == U'\n')
            symbol = keysym(QStringLiteral("Return"));
        else if (letter == U'\t')
            symbol = keysym(QStringLiteral("Tab"));
        const XClient::Stroke stroke = m_x->stroke(symbol);
        if (!stroke.code) {
            qWarning("no key types U+%04X of \"%s\"", uint(letter), qPrintable(text));
            return;
        }
        m_x->key(stroke.code, stroke.shift);
    }
}

QImage XSession::grab() const
{
    return m_x ? m_x->grabScreen() : QImage();
}
QImage XSession::grabSettled() const
{
    // Unchanged for a while, not merely between two quick shots: a program
    // that is still laying out a large window leaves the screen alone for
    // a moment before it draws, and the picker lights a tile for 300 ms. A
    // text cursor blinks every 500 ms, and is not to be waited out.
    constexpr qint64 Quiet = 400;
    QImage last = grab();
    QElapsedTimer unchanged;
    unchanged.start();
    const bool settled = waitFor([&] {
        QImage shot = grab();
        if (shot.isNull() || shot != last) {
            last = std::move(shot);
            unchanged.start();
            return false;
        }
        return unchanged.hasExpired(Quiet);
    });
    if (!settled)
        qWarning("the screen kept changing");
    return settled ? last : QImage();
}
