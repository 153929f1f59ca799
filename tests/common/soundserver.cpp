/*
 * Runs a private PulseAudio server and follows its playback streams through the pactl program.
 * start() launches the server in a temporary folder, waits until its null sink is listed, then
 * keeps "pactl subscribe" running beside it. readEvents() turns that program's lines into the
 * lists of streams begun and ended, while playbackStreams() asks for a fresh snapshot. The socket
 * and runtime paths are set in start(), so environment() and useInThisProcess() are of use only
 * after it.
 */
#include "common/soundserver.h"

#include "common/wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

SoundServer::SoundServer() = default;

SoundServer::~SoundServer()
{
    // Runs before the members are destroyed, so both processes have been told to end while the
    // folder with their socket and log still exists.
    stop();
}

bool SoundServer::start(QString *error)
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString pactlProgram = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (pulseaudio.isEmpty() || pactlProgram.isEmpty()) {
        *error = QStringLiteral("pulseaudio or pactl is missing (scripts/deps.sh installs them)");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        *error = m_dir->errorString();
        return false;
    }
    m_runtime = m_dir->filePath(QStringLiteral("runtime"));
    m_socket = m_dir->filePath(QStringLiteral("runtime/native"));
    QDir().mkpath(m_runtime);
    // For the owner alone, as the XDG specification demands of a runtime folder.
    QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // No configuration but ours: a home, configuration and runtime folder
    // of its own, and no default script (-n).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(env);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(m_dir->filePath(QStringLiteral("pulseaudio.log")));
    // Staying in the foreground keeps the server a child of this QProcess, so state() and
    // terminate() act on the server itself. The idle time of -1 stops it from leaving while no
    // client is connected, and logging to stderr fills the file that log() reads.
    m_server.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                                QStringLiteral("--log-target=stderr"),
                                QStringLiteral("--load=module-null-sink sink_name=null"),
                                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
    if (!m_server.waitForStarted(int(Patience.count()))) {
        *error = QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        return false;
    }
    // A started process need not have its socket open yet, so pactl is asked until it lists the
    // null sink. An empty answer means success; any other is the reason reported if the wait runs
    // out.
    const QString answer = waitFor([&] {
        if (m_server.state() != QProcess::Running)
            return QStringLiteral("pulseaudio ended: ") + log();
        QString problem;
        const QString sinks = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &problem);
        return sinks.contains(QLatin1String("null")) ? QString() : QStringLiteral("no answer: ") + problem;
    });
    if (!answer.isEmpty()) {
        *error = answer;
        stop();
        return false;
    }

    m_events.setProcessEnvironment(environment());
    // Collects events as they arrive whenever an event loop runs, in addition to the direct calls
    // of readEvents().
    QObject::connect(&m_events, &QProcess::readyReadStandardOutput, &m_events, [this] { readEvents(); });
    m_events.start(pactlProgram, {QStringLiteral("subscribe")});
    if (!m_events.waitForStarted(int(Patience.count()))) {
        *error = QStringLiteral("pactl subscribe did not start: ") + m_events.errorString();
        stop();
        return false;
    }
    // It listens once it reports an event: every pactl that connects is one.
    const QString listening = waitFor([&] {
        readEvents();
        if (m_events.state() != QProcess::Running)
            return QStringLiteral("pactl subscribe ended");
        if (m_sawEvent)
            return QString();
        // Its connection raises an event, which a later pass finds, so this pass still answers
        // that nothing was reported.
        pactl({QStringLiteral("info")});
        return QStringLiteral("pactl subscribe reports nothing");
    });
    if (!listening.isEmpty()) {
        *error = listening;
        stop();
        return false;
    }
    return true;
}

void SoundServer::stop()
{
    // The subscriber goes first, while the server it listens to is still up. Processes that are
    // not running are skipped, so stop() can be called again, as the destructor does after a
    // failed start().
    for (QProcess *process : {&m_events, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // Five seconds to end by itself, then it is killed and waited for, so that no child is
        // left running.
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QProcessEnvironment SoundServer::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_socket);
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    // An inherited PULSE_SINK would send streams to a sink by name instead of to this server's
    // default output.
    base.remove(QStringLiteral("PULSE_SINK"));
    return base;
}

void SoundServer::useInThisProcess() const
{
    // Changes the environment of the whole process, which children started later inherit too;
    // nothing here puts the old values back.
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + m_socket));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    qunsetenv("PULSE_SINK");
}

// Runs one command to its end, blocking for up to Patience. A failure gives an empty string, but
// so may a command that prints nothing; only `error`, which is left alone on success, tells them
// apart.
QString SoundServer::pactl(const QStringList &arguments, QString *error) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(int(Patience.count())) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed() + process.errorString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<SoundServer::Stream> SoundServer::playbackStreams(QString *error) const
{
    // Streams name their sink by index, so the names are fetched first. The two lists come from
    // separate calls, and a sink missing from the first leaves the stream's sink name empty.
    QHash<int, QString> sinkNames;
    const QJsonArray sinks =
        QJsonDocument::fromJson(pactl({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("list"),
                                       QStringLiteral("sinks")},
                                      error)
                                    .toUtf8())
            .array();
    for (const QJsonValue &sink : sinks)
        sinkNames.insert(sink[u"index"].toInt(), sink[u"name"].toString());
    QList<Stream> streams;
    // A failed call yields empty text, which parses to an empty array: the caller gets no streams,
    // with the reason in `error`.
    const QJsonArray inputs =
        QJsonDocument::fromJson(pactl({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("list"),
                                       QStringLiteral("sink-inputs")},
                                      error)
                                    .toUtf8())
            .array();
    for (const QJsonValue &input : inputs) {
        const QJsonObject properties = input[u"properties"].toObject();
        // The process id is a string among the properties, hence the conversion through text; a
        // missing one becomes 0.
        streams.append({input[u"index"].toInt(), sinkNames.value(input[u"sink"].toInt()),
                        properties[u"application.name"].toString(),
                        properties[u"application.process.id"].toString().toLongLong(), input[u"corked"].toBool()});
    }
    return streams;
}

void SoundServer::readEvents()
{
    // Output may arrive cut in mid-line, so the unfinished rest is kept until its newline comes.
    m_pendingEvents += m_events.readAllStandardOutput();
    // "Event 'new' on sink-input #12" captures new, sink-input and 12, which adds 12 to m_begun.
    // Other kinds, such as change, alter neither list.
    static const QRegularExpression event(QStringLiteral("^Event '(\\w+)' on ([\\w-]+) #(\\d+)$"));
    while (true) {
        const qsizetype end = m_pendingEvents.indexOf('\n');
        if (end < 0)
            break;
        const QString line = QString::fromUtf8(m_pendingEvents.left(end)).trimmed();
        m_pendingEvents.remove(0, end + 1);
        const QRegularExpressionMatch match = event.match(line);
        if (!match.hasMatch())
            continue;
        // Set before the filter on sink inputs, because start() takes an event of whatever type as
        // proof that the subscription works.
        m_sawEvent = true;
        if (match.captured(2) != u"sink-input")
            continue;
        if (match.captured(1) == u"new")
            m_begun.append(match.captured(3).toInt());
        else if (match.captured(1) == u"remove")
            m_ended.append(match.captured(3).toInt());
    }
}

QList<int> SoundServer::streamsBegun()
{
    // Takes in what has already arrived without waiting for more, so a stream that has just begun
    // may show up only in a later call. The list keeps growing and is never cleared.
    readEvents();
    return m_begun;
}

QList<int> SoundServer::streamsEnded()
{
    readEvents();
    return m_ended;
}

QString SoundServer::log() const
{
    // Before start() has made the folder, the file name is empty, opening fails and the log reads
    // as empty. After stop() the folder remains, so the log can still be read.
    QFile file(m_dir ? m_dir->filePath(QStringLiteral("pulseaudio.log")) : QString());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
