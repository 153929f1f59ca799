#include "data/savefile.h"

#include "data/select.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to report the save as failed, since the file is in place.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileStamp stampOf(const QByteArray &content)
{
    return {FileStamp::State::Read, QCryptographicHash::hash(content, QCryptographicHash::Sha256)};
}

FileStamp fileStamp(const QString &path)
{
    QFile file;
    switch (openDataFile(path, file)) {
    case ReadResult::Status::Read:
        break;
    case ReadResult::Status::Missing:
        return {};
    default:
        return {FileStamp::State::Unreadable, {}};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {FileStamp::State::Unreadable, {}};
    return {FileStamp::State::Read, hash.result()};
}

SaveResult saveFileAtomically(const QString &path, const QByteArray &content, const std::function<bool()> &beforeRename)
{
    // Saving through a symbolic link replaces the file it points to, not the link.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folderName = QFile::encodeName(folder);

    struct stat old;
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return {false, QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(target))};

    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName())
                           + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return {false, QStringLiteral("cannot create a file in %1: %2")
                           .arg(QDir::toNativeSeparators(folder), systemError(errno))};
    }

    auto fail = [&](const QString &what, int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return SaveResult{false, QStringLiteral("%1 %2: %3")
                                     .arg(what, QDir::toNativeSeparators(target), systemError(error))};
    };

    if (replacing) {
        ::fchmod(fd, old.st_mode & 07777);
        // Only root may give the file back to its owner; others keep their own.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            return fail(QStringLiteral("cannot keep the owner of"), errno);
    } else {
        ::fchmod(fd, 0666 & ~currentUmask());
    }
    if (!writeAll(fd, content))
        return fail(QStringLiteral("cannot write"), errno);
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("cannot flush"), errno);
    if (beforeRename && !beforeRename())
        return fail(QStringLiteral("stopped before replacing"), EINTR);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return {false, QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(target), systemError(error))};
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return {false,
                QStringLiteral("cannot replace %1: %2").arg(QDir::toNativeSeparators(target), systemError(error))};
    }
    syncFolder(folderName);
    return {true, {}};
}
