/*
 * Finds a sound file and plays it through QSoundEffect. The search takes the first regular file,
 * trying the program's prefix, then the build tree, then the system's data folders. The player
 * sets its source once, when made, and play() looks at that source and at the default output each
 * time.
 */
#include "ui/soundplayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

QString soundFile(const QString &name)
{
    const QString relative = QStringLiteral("quizgrid/sounds/") + name;
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates{QDir(here).filePath(QStringLiteral("../share/") + relative)};
#ifdef QUIZGRID_BUILD_DIR
    // The build tree makes the sounds in share/ at its top.
    const QString build = QFileInfo(QStringLiteral(QUIZGRID_BUILD_DIR)).canonicalFilePath();
    const QString program = QFileInfo(here).canonicalFilePath();
    // The added slash keeps a sibling out: /a/build takes in /a/build/bin but not /a/build-old. An
    // empty canonical path means the build directory is gone, and would otherwise match any
    // absolute path.
    if (!build.isEmpty() && (program == build || program.startsWith(build + u'/')))
        candidates << QDir(build).filePath(QStringLiteral("share/") + relative);
#endif
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
}

SoundPlayer::SoundPlayer(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_effect(new QSoundEffect(this))
{
    connect(m_effect, &QSoundEffect::playingChanged, this, [this] { Q_EMIT playingChanged(m_effect->isPlaying()); });
    // Without the file the source stays empty, which play() takes as its sign to do nothing.
    if (QFileInfo(path).isFile())
        m_effect->setSource(QUrl::fromLocalFile(path));
}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::isPlaying() const
{
    return m_effect->isPlaying();
}

void SoundPlayer::play()
{
    // A file that is still loading passes; only an empty source or a failed load ends here.
    if (m_effect->source().isEmpty() || m_effect->status() == QSoundEffect::Error)
        return;
    // The default may have changed since the game started (headphones
    // plugged in, the projector's speakers chosen).
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return;
    if (output != m_effect->audioDevice())
        m_effect->setAudioDevice(output);
    m_effect->stop();
    m_effect->play();
}
