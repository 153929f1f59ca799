/*
 * Makes the player do what the round's sound state says and reports the position and the end back
 * to the round. The round's start number tells a sound to be resumed from one to be played from
 * the beginning.
 */
#include "room/roomsound.h"

#include "data/gamestate.h"
#include "look/mediaprobe.h"
#include "round/round.h"
#include "ui/streamplayer.h"

RoomSound::RoomSound(Round &round, QObject *parent)
    : QObject(parent)
    , m_round(round)
{
    connect(&m_round, &Round::soundChanged, this, &RoomSound::soundChanged);
}

RoomSound::~RoomSound() = default;

void RoomSound::soundChanged()
{
    const RoundSound &sound = m_round.sound();
    if (sound.state == RoundSound::State::Stopped || sound.file.isEmpty()) {
        if (m_player)
            m_player->stop();
        return;
    }
    if (!m_player) {
        m_player = new StreamPlayer(this);
        connect(m_player, &StreamPlayer::positionChanged, this,
                [this](qint64 position, qint64 duration) { m_round.reportSoundPosition(position, duration); });
        connect(m_player, &StreamPlayer::ended, &m_round, &Round::soundEnded);
    }
    if (sound.state == RoundSound::State::Paused) {
        m_player->pause();
        return;
    }
    // A pause keeps the start number, so an active player with the same number and file goes on
    // where it was. A restart raises the number, say from 4 to 5, and goes on to play() although
    // the file is the same.
    if (m_player->isActive() && sound.start == m_start && m_player->file() == sound.file) {
        m_player->resume();
        return;
    }
    m_start = sound.start;
    // What the checker refuses plays nothing here either: a file past the
    // bounds, or none the game plays.
    const MediaProbe probe = probeMedia(m_round.state().setFolder, {MediaTag::Kind::Sound, sound.written, 0, 0});
    if (probe.status != MediaProbe::Status::Found) {
        m_player->stop();
        return;
    }
    m_player->play(sound.file);
}
