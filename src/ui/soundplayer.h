#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

// The sound that ends a countdown, as installed with the game.
inline const QString EndSoundName = QStringLiteral("times-up.wav");

// Where the game's sound `name` is: under the program's own prefix
// (PREFIX/bin beside PREFIX/share/quizgrid/sounds), in the build tree when
// it runs from there, or in the system's data folders; empty if nowhere.
QString soundFile(const QString &name);

// A short sound played once to the system's default output. It is loaded
// as it is made, so that play() starts it at once.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit SoundPlayer(const QString &path, QObject *parent = nullptr);
    ~SoundPlayer() override;

    QString path() const { return m_path; }
    bool isPlaying() const;

    // From its start, once, on the output that is the default now; again from
    // the start when it is still playing. Silent, never an error, without the
    // file or an output: a game goes on without its sound.
    void play();

Q_SIGNALS:
    void playingChanged(bool playing);

private:
    QString m_path;
    QSoundEffect *m_effect;
};
