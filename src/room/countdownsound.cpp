/*
 * Plays the end sound when the round's countdown expires, through a player made the first time a
 * countdown is found enabled and kept from then on.
 */
#include "room/countdownsound.h"

#include "round/countdown.h"
#include "round/round.h"
#include "ui/soundplayer.h"

CountdownSound::CountdownSound(Round &round, QObject *parent)
    : QObject(parent)
    , m_round(round)
{
    connect(&m_round, &Round::countdownSettingsChanged, this, &CountdownSound::prepare);
    connect(&m_round.countdown(), &Countdown::expired, this, [this] {
        if (m_player)
            m_player->play();
    });
    // The countdown may already be enabled, and no signal would tell of that.
    prepare();
}

CountdownSound::~CountdownSound() = default;

void CountdownSound::prepare()
{
    // Loaded ahead, so that it starts the moment the time is up.
    if (!m_player && m_round.countdown().isEnabled())
        m_player = new SoundPlayer(soundFile(EndSoundName), this);
}
