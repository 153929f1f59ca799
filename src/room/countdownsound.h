#pragma once

#include <QObject>

class Round;
class SoundPlayer;

// The end sound, once, as the round's countdown reaches zero. The player
// (and with it the sound output) is made only once there is a countdown
// at all: a game without one never opens the sound system.
class CountdownSound : public QObject
{
    Q_OBJECT

public:
    explicit CountdownSound(Round &round, QObject *parent = nullptr);
    ~CountdownSound() override;

    // Null until a countdown has been set.
    SoundPlayer *player() const { return m_player; }

private:
    void prepare();

    Round &m_round;
    SoundPlayer *m_player = nullptr;
};
