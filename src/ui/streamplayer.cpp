/*
 * Plays one sound file at a time, building a QMediaPlayer and its audio output for each play and
 * deleting both in stop(). The player's position and duration changes are passed on together as
 * positionChanged(), while the end of the media, unplayable media or an error leads to stop() and
 * then ended(). m_player doubles as the state: it is null whenever nothing is loaded.
 */
#include "ui/streamplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

StreamPlayer::StreamPlayer(QObject *parent)
    : QObject(parent)
{
}

StreamPlayer::~StreamPlayer()
{
    stop();
}

void StreamPlayer::play(const QString &file, qint64 fromMs)
{
    stop();
    // The default now: headphones plugged in since the start, or the
    // projector's speakers chosen.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Without an output device the earlier sound is already stopped and isActive() stays false.
    if (device.isNull())
        return;
    m_file = file;
    m_player = new QMediaPlayer(this);
    // The player is the output's parent, so deleting the player deletes both.
    m_output = new QAudioOutput(device, m_player);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::positionChanged, this,
            [this](qint64 position) { Q_EMIT positionChanged(position, m_player->duration()); });
    connect(m_player, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { Q_EMIT positionChanged(m_player->position(), duration); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            QTimer::singleShot(0, this, [this] {
                // Put off to the event loop, because stop() deletes the player whose signal is
                // still being delivered.
                stop();
                Q_EMIT ended();
            });
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            QTimer::singleShot(0, this, [this] {
                stop();
                Q_EMIT ended();
            });
    });
    m_player->setSource(QUrl::fromLocalFile(file));
    if (fromMs > 0)
        m_player->setPosition(fromMs);
    m_player->play();
}

void StreamPlayer::pause()
{
    if (m_player)
        m_player->pause();
}

void StreamPlayer::resume()
{
    if (m_player)
        m_player->play();
}

void StreamPlayer::stop()
{
    if (!m_player)
        return;
    // Deleted, not stopped: a stopped player keeps its stream open.
    QMediaPlayer *player = m_player;
    m_player = nullptr;
    m_output = nullptr;
    m_file.clear();
    // Cut off before the player is stopped, so nothing it emits while ending reaches this object.
    player->disconnect(this);
    player->stop();
    delete player;
}
