/*
 * Turns the status and errno of a failed read into a phrase that tells what is wrong with the
 * path. Where the error alone says too little, it looks at the path a second time, for its kind or
 * for a link's target. That look comes after the read, so the path may have changed meanwhile;
 * each branch that looks again therefore has a plainer wording to fall back on.
 */
#include "review/filereason.h"

#include "data/select.h"
#include "review/visibletext.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errorText(int error)
{
    // strerror answers in the locale's encoding. The first letter is lowered because the text
    // follows a colon: "Input/output error" ends up as "cannot be opened: input/output error".
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

// What the path names, after following links; empty when it names a file.
QString kindOf(const QByteArray &nativePath)
{
    struct stat info;
    // A failed look gives the same empty answer as a regular file. Callers cannot tell the two
    // apart and must supply their own wording for both.
    if (::stat(nativePath.constData(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a directory, not a file");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("a named pipe (FIFO), not a file");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("a socket, not a file");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("a device, not a file");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    return {};
}

QString missingReason(const QByteArray &nativePath, int error)
{
    struct stat info;
    // Opening a dangling link fails with ENOENT just as a missing file does. lstat looks at the
    // link itself and so still succeeds, where stat would follow it and fail too.
    if (error == ENOENT && ::lstat(nativePath.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        QByteArray target(4096, Qt::Uninitialized);
        // readlink writes no terminating zero, so only the first `length` bytes count; a target
        // longer than the buffer is cut. On failure the length is -1 and the message leaves the
        // target out.
        const ssize_t length = ::readlink(nativePath.constData(), target.data(), target.size());
        const QString to = length > 0 ? QStringLiteral(" (to \"%1\")").arg(displayPath(target.left(length)))
                                      : QString();
        return QStringLiteral("a symbolic link to nothing%1: its target does not exist").arg(to);
    }
    if (error == ENOTDIR)
        return QStringLiteral("no such file: a part of the path is a file, not a folder");
    return QStringLiteral("no such file");
}

} // namespace

QString unreadableReason(const QByteArray &nativePath, const ReadResult &result)
{
    // There is no default label, so a compiler can warn when a status is added without a reason
    // here.
    switch (result.status) {
    case ReadResult::Status::Missing:
        return missingReason(nativePath, result.error);
    case ReadResult::Status::NotRegularFile: {
        const QString kind = kindOf(nativePath);
        // Never opened: the look at the path found no regular file, as this look does.
        return (kind.isEmpty() ? QStringLiteral("not a regular file") : kind)
            + QStringLiteral("; the game reads only regular files and never opens anything else");
    }
    case ReadResult::Status::Unreadable:
        switch (result.error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("no permission to read it");
        case ELOOP:
            return QStringLiteral("a loop of symbolic links: following them never reaches a file");
        case ENAMETOOLONG:
            return QStringLiteral("the path or one of its names is too long");
        case ENXIO:
        // Opening a socket can fail with these, which say little by themselves, so the kind of
        // file is named instead. If the second look finds a regular file or nothing, the break
        // leaves the inner switch only and the general wording below applies.
        case EOPNOTSUPP: {
            const QString kind = kindOf(nativePath);
            if (!kind.isEmpty())
                return kind + QStringLiteral("; the game reads only regular files and never opens anything else");
            break;
        }
        default:
            break;
        }
        // With no error recorded the text is left off, as strerror(0) would describe a success.
        return result.error != 0 ? QStringLiteral("cannot be opened: %1").arg(errorText(result.error))
                                 : QStringLiteral("cannot be opened");
    case ReadResult::Status::Swapped:
        return QStringLiteral("it changed while being opened: another file, or something that is not a file, took its "
                              "place between the look at it and the open; nothing of it was read, check it again");
    case ReadResult::Status::OutOfMemory:
        return QStringLiteral("the memory ran out while reading it");
    case ReadResult::Status::SaveCutShort:
        return QStringLiteral("a save that rewrote it was cut short, so it holds parts of two versions; opening it in "
                              "the editor puts the old version back");
    case ReadResult::Status::ReadFailed:
        return QStringLiteral("reading broke off after %1 %2")
            .arg(QString::number(result.count), QLatin1String(result.count == 1 ? "item" : "items"));
    // A completed read has nothing to explain and gives an empty string.
    case ReadResult::Status::Read:
        break;
    }
    return {};
}
