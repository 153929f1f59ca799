#pragma once

#include <QObject>

class Round;
class StreamPlayer;

// What the room hears: the round's sound, played while the round says it
// plays. A thin view of the round: it starts, pauses and stops the player
// and tells the round where the sound is. The player is made only once a
// sound is to play, so a set without one never opens the sound system (on
// Debian that would start a PulseAudio daemon).
class RoomSound : public QObject
{
    Q_OBJECT

public:
    explicit RoomSound(Round &round, QObject *parent = nullptr);
    ~RoomSound() override;

    // The player, once made.
    const StreamPlayer *player() const { return m_player; }

private:
    void soundChanged();

    Round &m_round;
    StreamPlayer *m_player = nullptr;
    int m_start = -1; // the round's start the player plays
};
