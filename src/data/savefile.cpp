#include "data/savefile.h"

#include "data/select.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

// This program's files beside a file being saved: "." and as much of the
// file's name as fits, a tag, six random characters.
constexpr QByteArrayView TemporaryTag = ".qgsave-"; // the new content, before it replaces the old
constexpr QByteArrayView PartTag = ".qgpart-";      // a backup copy still being written
constexpr QByteArrayView BackupTag = ".qgback-";    // a whole backup copy of a file rewritten in place
constexpr qsizetype RandomLength = 6;
constexpr off_t BigFile = 64 * 1024 * 1024;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now, for the error a close may report.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

bool writeAllAt(int fd, const char *data, qint64 size, off_t offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Copies `size` bytes of `from`, from `fromOffset` on, into `to` at `toOffset`.
bool copyContent(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 size)
{
    loff_t in = fromOffset;
    loff_t out = toOffset;
    const qint64 end = fromOffset + size;
    while (in < end) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(end - in), 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        // Across file systems or where the kernel cannot: by hand.
        QByteArray buffer(1024 * 1024, Qt::Uninitialized);
        while (in < end) {
            const ssize_t got = ::pread(from, buffer.data(), size_t(qMin<qint64>(buffer.size(), end - in)), in);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got == 0)
                    errno = EIO;
                return false;
            }
            if (!writeAllAt(to, buffer.constData(), got, out))
                return false;
            in += got;
            out += got;
        }
    }
    return true;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes a rename, link or removal durable; a folder that cannot be synced is
// no reason to report the save as failed.
void syncFolder(int dirFd)
{
    ::fsync(dirFd);
}

int openFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be searched but not listed can still hold the file.
    return fd >= 0 ? fd : ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

qsizetype nameLimit(int dirFd)
{
    const long limit = ::fpathconf(dirFd, _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

// "." and the file's name, then `tag`; a name too long for the tag and the
// random part keeps its start and gains a digest of the whole name, so that
// two names alike in their first bytes never share a prefix.
QByteArray prefixFor(const QByteArray &fileName, const QByteArray &tag, qsizetype limit)
{
    const qsizetype room = limit - tag.size() - RandomLength;
    QByteArray prefix = '.' + fileName;
    if (prefix.size() > room) {
        const QByteArray digest =
            '~' + QCryptographicHash::hash(fileName, QCryptographicHash::Sha256).toHex().left(16);
        prefix.truncate(qMax<qsizetype>(1, room - digest.size()));
        prefix += digest;
    }
    return prefix + tag;
}

QByteArray randomPart()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(RandomLength, Qt::Uninitialized);
    for (char &c : part)
        c = Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
    return part;
}

// A new file `prefix` + six random characters in the folder, readable and
// writable by its owner only; its name goes to `name`.
int createNamed(int dirFd, const QByteArray &prefix, QByteArray &name)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = prefix + randomPart();
        const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file `fd` the name `prefix` + six random characters.
bool linkUnnamed(int fd, int dirFd, const QByteArray &prefix, QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = prefix + randomPart();
        if (::linkat(fd, "", dirFd, name.constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // Without the right to link by descriptor, through /proc.
        if (::linkat(AT_FDCWD, self.constData(), dirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

using Attributes = QList<std::pair<QByteArray, QByteArray>>;

QList<QByteArray> attributeNames(const QByteArray &path, int fd)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(path.constData(), nullptr, 0);
        if (size <= 0)
            return {};
        QByteArray names(size, Qt::Uninitialized);
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, names.data(), size_t(size))
                                    : ::llistxattr(path.constData(), names.data(), size_t(size));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return {};
        names.truncate(got);
        QList<QByteArray> list = names.split('\0');
        list.removeAll(QByteArray());
        return list;
    }
    return {};
}

// The extended attributes of the file at `path`, its ACL among them (as
// system.posix_acl_access); false when one of them cannot be read.
bool readAttributes(const QByteArray &path, Attributes &attributes)
{
    errno = 0;
    const QList<QByteArray> names = attributeNames(path, -1);
    if (names.isEmpty() && errno != 0 && errno != ENOTSUP && errno != ENODATA)
        return false;
    for (const QByteArray &name : names) {
        ssize_t size = ::lgetxattr(path.constData(), name.constData(), nullptr, 0);
        QByteArray value;
        while (size >= 0) {
            value.resize(size);
            const ssize_t got = ::lgetxattr(path.constData(), name.constData(), value.data(), size_t(size));
            if (got >= 0) {
                value.truncate(got);
                break;
            }
            size = errno == ERANGE ? ::lgetxattr(path.constData(), name.constData(), nullptr, 0) : -1;
        }
        if (size < 0) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            return false;
        }
        attributes.append({name, value});
    }
    return true;
}

// Gives `fd` exactly these attributes: the folder's default ACL, which a new
// file takes, must not stay where the old file had none.
bool setAttributes(int fd, const Attributes &attributes)
{
    for (const auto &[name, value] : attributes) {
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    for (const QByteArray &name : attributeNames({}, fd)) {
        const bool wanted = std::any_of(attributes.begin(), attributes.end(),
                                        [&](const auto &attribute) { return attribute.first == name; });
        if (!wanted && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    return true;
}

struct Target
{
    QString path;       // the file itself, symbolic links followed
    QString folder;
    QByteArray name;    // of the file in its folder, as the file system has it
    QByteArray native;  // the whole path, likewise
};

Target targetOf(const QString &path)
{
    // Saving through a symbolic link replaces the file it points to, not the link.
    const QFileInfo info(path);
    Target target;
    target.path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    target.folder = QFileInfo(target.path).absolutePath();
    target.name = QFile::encodeName(QFileInfo(target.path).fileName());
    target.native = QFile::encodeName(target.path);
    return target;
}

// A backup's and its part's names end with the tag, the file's device and
// inode, and the random part: recovery takes only those of the very file.
QByteArray identityTag(QByteArrayView tag, const struct stat &file)
{
    return tag.toByteArray() + QByteArray::number(quint64(file.st_dev)) + '-'
           + QByteArray::number(quint64(file.st_ino)) + '-';
}

bool hasIdentityTag(QByteArrayView entry, const QByteArray &tag)
{
    return entry.size() > tag.size() + RandomLength
           && entry.sliced(entry.size() - RandomLength - tag.size(), tag.size()) == tag;
}

void call(const SaveCallHook &hook, const char *name)
{
    if (hook)
        hook(name);
}

bool lockFile(int fd, int operation)
{
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    // A file system without locks leaves nothing to wait for.
    return result == 0 || errno == ENOLCK || errno == EOPNOTSUPP;
}

bool syncFile(int fd, const SaveCallHook &hook)
{
    call(hook, "fsync");
    return ::fsync(fd) == 0;
}

// Rewrites the open file `fd` with `size` bytes, which `put(offset, length)`
// writes at the same offsets, in an order that no reader mistakes for a
// question set at any moment: the mark over its start, flushed; the bytes
// after the mark; the length; a flush; the first bytes over the mark.
bool rewriteOrdered(int fd, qint64 size, const std::function<bool(qint64, qint64)> &put, const SaveCallHook &hook)
{
    const qint64 mark = CutSaveMark.size();
    call(hook, "pwrite mark");
    if (!writeAllAt(fd, CutSaveMark.data(), mark, 0) || !syncFile(fd, hook))
        return false;
    if (size > mark) {
        call(hook, "pwrite body");
        if (!put(mark, size - mark))
            return false;
    }
    call(hook, "ftruncate");
    if (::ftruncate(fd, qMax(size, mark)) != 0 || !syncFile(fd, hook))
        return false;
    call(hook, "pwrite head");
    if (!put(0, qMin(size, mark)))
        return false;
    if (size < mark) {
        call(hook, "ftruncate");
        if (::ftruncate(fd, size) != 0)
            return false;
    }
    return syncFile(fd, hook);
}

bool rewriteWith(int fd, const QByteArray &content, const SaveCallHook &hook)
{
    return rewriteOrdered(fd, content.size(), [&](qint64 offset, qint64 length) {
        return writeAllAt(fd, content.constData() + offset, length, off_t(offset));
    }, hook);
}

// Puts the backup's content back into the file, in the same order.
bool restore(int backupFd, int fileFd, const SaveCallHook &hook)
{
    struct stat backup;
    if (::fstat(backupFd, &backup) != 0)
        return false;
    return rewriteOrdered(fileFd, backup.st_size, [&](qint64 offset, qint64 length) {
        return copyContent(backupFd, offset, fileFd, offset, length);
    }, hook);
}

bool beginsWithMark(int fd)
{
    char head[CutSaveMark.size()];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    return got == ssize_t(sizeof head) && QByteArrayView(head, got) == CutSaveMark;
}

enum class Attempt { Done, Failed, WouldLoseSomething, NeedsName };

struct Save
{
    const Target &target;
    const QByteArray &content;
    const std::function<bool()> &beforeCommit;
    const SaveCallHook &hook;
    int dirFd;
    bool replacing;
    struct stat old;
    SaveResult result;

    Attempt fail(const QString &what, int error)
    {
        result.error = QStringLiteral("%1 %2: %3").arg(what, shown(target.path), systemError(error));
        return Attempt::Failed;
    }

    Attempt replace(bool unnamed);
    Attempt rewriteInPlace();
};

Attempt Save::replace(bool unnamed)
{
    const qsizetype limit = nameLimit(dirFd);
    const QByteArray prefix = prefixFor(target.name, TemporaryTag.toByteArray(), limit);
    QByteArray name;
    call(hook, "open");
    Descriptor fd(unnamed ? ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)
                          : createNamed(dirFd, prefix, name));
    if (!fd.isValid()) {
        if (unnamed)
            return Attempt::NeedsName; // a file system without unnamed files
        result.notAllowed = errno == EACCES || errno == EPERM || errno == EROFS;
        result.error = QStringLiteral("cannot create a file in %1: %2").arg(shown(target.folder), systemError(errno));
        return Attempt::Failed;
    }
    // The lock tells a later open that this temporary is in use, not left by a crash.
    ::flock(fd.get(), LOCK_EX);
    bool named = !unnamed;
    auto removeName = [&] {
        if (named)
            ::unlinkat(dirFd, name.constData(), 0);
        named = false;
    };

    call(hook, "fchmod");
    if (replacing) {
        Attributes attributes;
        // Only root may give the file to another owner; a group the user is not in cannot be kept either.
        const uid_t owner = ::geteuid() == 0 ? old.st_uid : uid_t(-1);
        if (::fchown(fd.get(), owner, old.st_gid) != 0 || ::fchmod(fd.get(), old.st_mode & 07777) != 0
            || !readAttributes(target.native, attributes) || !setAttributes(fd.get(), attributes)) {
            removeName();
            return Attempt::WouldLoseSomething;
        }
    } else {
        ::fchmod(fd.get(), 0666 & ~currentUmask());
    }
    call(hook, "pwrite");
    if (!writeAllAt(fd.get(), content.constData(), content.size(), 0)) {
        const int error = errno;
        removeName();
        return fail(QStringLiteral("cannot write"), error);
    }
    if (!syncFile(fd.get(), hook)) {
        const int error = errno;
        removeName();
        return fail(QStringLiteral("cannot flush"), error);
    }
    if (beforeCommit && !beforeCommit()) {
        removeName();
        return fail(QStringLiteral("stopped before replacing"), EINTR);
    }
    if (unnamed)
        call(hook, "linkat");
    if (unnamed && !linkUnnamed(fd.get(), dirFd, prefix, name))
        return Attempt::NeedsName;
    named = true;
    // Freeing a big old file's blocks takes the kernel a while, which the
    // rename would wait for: the last reference goes on another thread.
    const int oldFile = replacing && old.st_size > BigFile ? ::open(target.native.constData(), O_PATH | O_CLOEXEC) : -1;
    call(hook, "renameat");
    if (::renameat(dirFd, name.constData(), dirFd, target.name.constData()) != 0) {
        const int error = errno;
        if (oldFile >= 0)
            ::close(oldFile);
        removeName();
        return fail(QStringLiteral("cannot replace"), error);
    }
    if (oldFile >= 0)
        std::thread([oldFile] { ::close(oldFile); }).detach();
    call(hook, "fsync folder");
    syncFolder(dirFd);
    return Attempt::Done;
}

Attempt Save::rewriteInPlace()
{
    result.way = SaveResult::Way::InPlace;
    Descriptor file(::open(target.native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened;
    if (!file.isValid())
        return fail(QStringLiteral("cannot open"), errno);
    // Readers hold a shared lock while they read: none sees the rewrite half-done.
    if (!lockFile(file.get(), LOCK_EX))
        return fail(QStringLiteral("cannot lock"), errno);
    if (::fstat(file.get(), &opened) != 0 || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)
        return fail(QStringLiteral("cannot open"), EBUSY); // swapped for another file meanwhile

    // The backup goes beside the file where it can, else to the user's own folder.
    const bool beside = ::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) == 0;
    QString backupFolder = target.folder;
    if (!beside) {
        backupFolder = saveBackupFolder();
        QDir().mkpath(backupFolder);
    }
    Descriptor backupDir(beside ? ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0) : openFolder(QFile::encodeName(backupFolder)));
    if (!backupDir.isValid())
        return fail(QStringLiteral("cannot keep a backup (in %1) of").arg(shown(backupFolder)), errno);
    const qsizetype limit = nameLimit(backupDir.get());
    const QByteArray partPrefix = prefixFor(target.name, identityTag(PartTag, opened), limit);
    const QByteArray backupPrefix = prefixFor(target.name, identityTag(BackupTag, opened), limit);

    QByteArray part;
    call(hook, "open backup");
    Descriptor backup(createNamed(backupDir.get(), partPrefix, part));
    if (!backup.isValid())
        return fail(QStringLiteral("cannot keep a backup (in %1) of").arg(shown(backupFolder)), errno);
    ::flock(backup.get(), LOCK_EX);
    const QByteArray backupName = backupPrefix + part.right(RandomLength);
    // Only a whole, flushed copy takes the backup's name: a crash before leaves the file untouched.
    call(hook, "copy_file_range");
    bool copied = copyContent(file.get(), 0, backup.get(), 0, opened.st_size) && syncFile(backup.get(), hook);
    if (copied)
        call(hook, "renameat backup");
    if (!copied || ::renameat(backupDir.get(), part.constData(), backupDir.get(), backupName.constData()) != 0) {
        const int error = errno;
        ::unlinkat(backupDir.get(), part.constData(), 0);
        return fail(QStringLiteral("cannot keep a backup (in %1) of").arg(shown(backupFolder)), error);
    }
    call(hook, "fsync folder");
    syncFolder(backupDir.get());

    auto dropBackup = [&] {
        call(hook, "unlinkat backup");
        ::unlinkat(backupDir.get(), backupName.constData(), 0);
        call(hook, "fsync folder");
        syncFolder(backupDir.get());
    };
    auto undo = [&](const QString &what, int error) {
        if (restore(backup.get(), file.get(), hook)) {
            dropBackup();
            return fail(what, error);
        }
        fail(what, error);
        result.error += QStringLiteral("; its old content is kept in %1")
                            .arg(shown(backupFolder + u'/' + QFile::decodeName(backupName)));
        return Attempt::Failed;
    };

    // Room for the new content first, so that a full disk stops the save before the file is touched.
    const qint64 room = qMax<qint64>(content.size(), CutSaveMark.size());
    call(hook, "fallocate");
    if (room > opened.st_size && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, room) != 0 && errno != EOPNOTSUPP) {
        const int error = errno;
        dropBackup();
        return fail(QStringLiteral("cannot write"), error);
    }
    if (!rewriteWith(file.get(), content, hook))
        return undo(QStringLiteral("cannot write"), errno);
    if (beforeCommit && !beforeCommit())
        return undo(QStringLiteral("stopped before replacing"), EINTR);
    dropBackup();
    return Attempt::Done;
}

// What a save left in a folder, opened and locked, so that no save running
// now is taken for one cut short.
struct LeftEntry
{
    int dirFd = -1;
    QString folder;
    QByteArray name;
    std::unique_ptr<Descriptor> fd;
    qint64 modified = 0;
};

void collectEntries(int dirFd, const QString &folder, const std::function<bool(QByteArrayView)> &matches,
                    std::vector<LeftEntry> &entries)
{
    QByteArrayList names;
    if (DIR *dir = ::fdopendir(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0))) {
        ::rewinddir(dir);
        while (const dirent *entry = ::readdir(dir)) {
            if (matches(QByteArrayView(entry->d_name)))
                names.append(QByteArray(entry->d_name));
        }
        ::closedir(dir);
    }
    for (const QByteArray &name : names) {
        auto fd = std::make_unique<Descriptor>(
            ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info;
        if (!fd->isValid() || ::fstat(fd->get(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Still locked: a save running now.
        if (::flock(fd->get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        entries.push_back({dirFd, folder, name, std::move(fd),
                           qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
}

void removeEntry(const LeftEntry &entry, const SaveCallHook &hook)
{
    call(hook, "unlinkat");
    ::unlinkat(entry.dirFd, entry.name.constData(), 0);
    call(hook, "fsync folder");
    syncFolder(entry.dirFd);
}

QString entryPath(const LeftEntry &entry)
{
    return shown(entry.folder + u'/' + QFile::decodeName(entry.name));
}

} // namespace

QString saveBackupFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quizgrid/save-backups");
}

namespace {

constexpr auto StampHash = QCryptographicHash::Sha1;

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void identify(FileStamp &stamp, const struct stat &file)
{
    stamp.device = quint64(file.st_dev);
    stamp.inode = quint64(file.st_ino);
    stamp.size = qint64(file.st_size);
    stamp.modified = nanoseconds(file.st_mtim);
    stamp.changed = nanoseconds(file.st_ctim);
}

bool sameIdentity(const FileStamp &a, const FileStamp &b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified
           && a.changed == b.changed;
}

} // namespace

StampingDevice::StampingDevice(QFileDevice *source, qint64 keepUpTo)
    : m_source(source)
    , m_keepUpTo(keepUpTo)
    , m_hash(StampHash)
{
    struct stat file;
    if (::fstat(source->handle(), &file) == 0) {
        m_stamp.state = FileStamp::State::Read;
        identify(m_stamp, file);
    } else {
        m_stamp.state = FileStamp::State::Unreadable;
    }
    open(QIODevice::ReadOnly);
}

qint64 StampingDevice::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + m_source->bytesAvailable();
}

StampingDevice::~StampingDevice() = default;

FileStamp StampingDevice::stamp() const
{
    FileStamp stamp = m_stamp;
    stamp.digest = m_hash.result();
    return stamp;
}

qint64 StampingDevice::readData(char *data, qint64 maxSize)
{
    const qint64 got = m_source->read(data, maxSize);
    if (got > 0) {
        m_hash.addData(QByteArrayView(data, got));
        m_stamp.bytesRead += got;
        if (m_stamp.bytesRead <= m_keepUpTo)
            m_kept.append(data, got);
        else
            m_kept.clear();
    }
    return got;
}

QByteArray StampingDevice::wholeFile() const
{
    const bool whole = m_stamp.state == FileStamp::State::Read && m_stamp.bytesRead == m_stamp.size
                       && m_stamp.bytesRead <= m_keepUpTo && m_kept.size() == m_stamp.bytesRead;
    return whole ? m_kept : QByteArray();
}

FileStamp stampOfWritten(const QString &path, const QByteArray &content)
{
    FileStamp stamp;
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return stamp;
    stamp.state = FileStamp::State::Read;
    identify(stamp, file);
    stamp.bytesRead = content.size();
    stamp.digest = QCryptographicHash::hash(content, StampHash);
    return stamp;
}

DiskChange changeSince(const QString &path, const FileStamp &stamp)
{
    QFile file;
    switch (openDataFile(path, file)) {
    case ReadResult::Status::Read:
        break;
    case ReadResult::Status::Missing:
        return stamp.state == FileStamp::State::Missing ? DiskChange::Unchanged : DiskChange::Changed;
    default:
        return DiskChange::Unreadable;
    }
    if (stamp.state != FileStamp::State::Read)
        return DiskChange::Changed;
    FileStamp now;
    struct stat info;
    if (::fstat(file.handle(), &info) != 0)
        return DiskChange::Unreadable;
    identify(now, info);
    if (sameIdentity(now, stamp))
        return DiskChange::Unchanged;
    if (now.size != stamp.size)
        return DiskChange::Changed;
    QCryptographicHash hash(StampHash);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 left = stamp.bytesRead; left > 0;) {
        const qint64 got = file.read(block.data(), qMin<qint64>(block.size(), left));
        if (got <= 0)
            return got < 0 ? DiskChange::Unreadable : DiskChange::Changed;
        hash.addData(QByteArrayView(block.constData(), got));
        left -= got;
    }
    return hash.result() == stamp.digest ? DiskChange::Unchanged : DiskChange::Changed;
}

SaveResult saveFileAtomically(const QString &path, const QByteArray &content, const std::function<bool()> &beforeCommit,
                              const SaveCallHook &beforeCall)
{
    const Target target = targetOf(path);
    Save save{target, content, beforeCommit, beforeCall, -1, false, {}, {}};

    save.replacing = ::stat(target.native.constData(), &save.old) == 0;
    if (save.replacing && !S_ISREG(save.old.st_mode))
        return {false, false, SaveResult::Way::Replaced, QStringLiteral("%1 is not a regular file").arg(shown(target.path))};
    if (save.replacing) {
        // Root may write anything, but a file marked read-only for everyone is not to be overridden by a save.
        const bool markedReadOnly = ::geteuid() == 0 && (save.old.st_mode & 0222) == 0;
        if (markedReadOnly || ::faccessat(AT_FDCWD, target.native.constData(), W_OK, AT_EACCESS) != 0) {
            const QString why = markedReadOnly ? QStringLiteral("it is read-only") : systemError(errno);
            return {false, true, SaveResult::Way::Replaced,
                    QStringLiteral("you may not write %1: %2").arg(shown(target.path), why)};
        }
    }

    Descriptor dir(openFolder(QFile::encodeName(target.folder)));
    if (!dir.isValid()) {
        return {false, errno == EACCES, SaveResult::Way::Replaced,
                QStringLiteral("cannot open the folder %1: %2").arg(shown(target.folder), systemError(errno))};
    }
    save.dirFd = dir.get();

    // Replacing the file would break a hard link, give it to this user, or need a folder the user may not write.
    const bool folderWritable = ::faccessat(dir.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    const bool inPlace = save.replacing
                         && (save.old.st_nlink > 1 || (::geteuid() != 0 && save.old.st_uid != ::geteuid())
                             || !folderWritable);
    Attempt attempt = inPlace ? Attempt::WouldLoseSomething : save.replace(true);
    if (attempt == Attempt::NeedsName)
        attempt = save.replace(false);
    if (attempt == Attempt::WouldLoseSomething)
        attempt = save.rewriteInPlace();
    save.result.saved = attempt == Attempt::Done;
    return save.result;
}

QString recoverInterruptedSave(const QString &path, const SaveCallHook &beforeCall)
{
    const Target target = targetOf(path);
    Descriptor dir(openFolder(QFile::encodeName(target.folder)));
    if (!dir.isValid())
        return {};
    const QByteArray temporary = prefixFor(target.name, TemporaryTag.toByteArray(), nameLimit(dir.get()));
    std::vector<LeftEntry> leftovers;
    collectEntries(dir.get(), target.folder, [&](QByteArrayView name) {
        return name.size() == temporary.size() + RandomLength && name.startsWith(temporary);
    }, leftovers);

    // Looked at first, so that a FIFO in the file's place is never opened.
    struct stat info;
    const bool regular = ::stat(target.native.constData(), &info) == 0 && S_ISREG(info.st_mode);
    std::vector<LeftEntry> backups;
    Descriptor stateFolder;
    if (regular) {
        const QByteArray part = identityTag(PartTag, info);
        const QByteArray back = identityTag(BackupTag, info);
        const auto parts = [&](QByteArrayView name) { return hasIdentityTag(name, part); };
        const auto whole = [&](QByteArrayView name) { return hasIdentityTag(name, back); };
        collectEntries(dir.get(), target.folder, parts, leftovers);
        collectEntries(dir.get(), target.folder, whole, backups);
        const QString folder = saveBackupFolder();
        stateFolder.reset(openFolder(QFile::encodeName(folder)));
        if (stateFolder.isValid()) {
            collectEntries(stateFolder.get(), folder, parts, leftovers);
            collectEntries(stateFolder.get(), folder, whole, backups);
        }
    }
    for (const LeftEntry &entry : leftovers)
        removeEntry(entry, beforeCall);
    if (backups.empty())
        return {};

    // Locked as a rewrite in place locks it: one running now (whose own
    // backup is locked, so not among these) ends before the mark is looked at.
    Descriptor file(::open(target.native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid())
        file.reset(::open(target.native.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened;
    if (!file.isValid() || ::fstat(file.get(), &opened) != 0 || opened.st_dev != info.st_dev
        || opened.st_ino != info.st_ino || !lockFile(file.get(), LOCK_EX))
        return {}; // another file took its place: these backups are not its own

    // Only a file that still bears the mark was left half-written; any other
    // holds the old content, the new one, or what was written since, and stays.
    const auto newest = std::max_element(backups.begin(), backups.end(), [](const LeftEntry &a, const LeftEntry &b) {
        return a.modified < b.modified;
    });
    QString kept;
    if (beginsWithMark(file.get()) && !restore(newest->fd->get(), file.get(), beforeCall))
        kept = entryPath(*newest);
    for (auto entry = backups.begin(); entry != backups.end(); ++entry) {
        if (!kept.isEmpty() && entry == newest)
            continue;
        removeEntry(*entry, beforeCall);
    }
    if (kept.isEmpty())
        return {};
    return QStringLiteral("a save of %1 was cut short and its old content could not be put back; it is kept in %2")
        .arg(shown(target.path), kept);
}
