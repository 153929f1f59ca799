#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A sound server of the test's own: PulseAudio with one output, the null
// sink "null", which plays to nothing, on a runtime folder of its own. A
// program given environment() plays there, as it would to the system's
// default output, and the test sees its playback streams.
class SoundServer
{
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Starts the server and waits until it answers; false and why when it
    // cannot (no pulseaudio: scripts/deps.sh installs it).
    bool start(QString *error);
    void stop();

    // PULSE_SERVER and XDG_RUNTIME_DIR on `base`, for a program to play here.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // The same for this process; before the first player is made, since the
    // sound library connects once.
    void useInThisProcess() const;

    // A playback stream as the server has it now.
    struct Stream
    {
        int index = -1;
        QString sink;        // the output's name: "null"
        QString application; // application.name
        qint64 pid = 0;      // application.process.id
        bool corked = false; // paused by its program
    };
    QList<Stream> playbackStreams(QString *error = nullptr) const;
    // Every playback stream that began since start(), by index, whether it
    // is still there or not: a short sound may end between two looks.
    QList<int> streamsBegun();
    QList<int> streamsEnded();

    // The server's log, for a failure's message.
    QString log() const;

private:
    QString pactl(const QStringList &arguments, QString *error = nullptr) const;
    void readEvents();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_socket;
    QString m_runtime;
    QProcess m_server;
    QProcess m_events; // pactl subscribe
    QByteArray m_pendingEvents;
    bool m_sawEvent = false;
    QList<int> m_begun;
    QList<int> m_ended;
};
