#pragma once

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

// A question's sound, played through Qt Multimedia to the system's default
// output. Nothing of the sound library is made until the first play, and
// stop() ends the stream itself, as a paused one would not: the sound
// server then has no stream of the game's until the next play.
class StreamPlayer : public QObject
{
    Q_OBJECT

public:
    explicit StreamPlayer(QObject *parent = nullptr);
    ~StreamPlayer() override;

    // `file` from `fromMs` on; again from there when it already plays.
    void play(const QString &file, qint64 fromMs = 0);
    // Paused where it is, its stream kept for resume().
    void pause();
    void resume();
    void stop();

    QString file() const { return m_file; }
    bool isActive() const { return m_player != nullptr; }

Q_SIGNALS:
    void positionChanged(qint64 positionMs, qint64 durationMs);
    // Played to its end, or it cannot be played: the stream has ended.
    void ended();

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QString m_file;
};
