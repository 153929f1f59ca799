#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFileDevice>
#include <QString>

#include <functional>

// What identified a file when it was last read or written, and a digest of
// the bytes read of it, to tell whether someone else has changed it since
// without reading the whole of it again.
struct FileStamp
{
    enum class State { Missing, Unreadable, Read };

    State state = State::Missing;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;  // the inode's change time, likewise
    qint64 bytesRead = 0; // from the start of the file
    QByteArray digest;    // of those bytes

    bool operator==(const FileStamp &) const = default;
};

// Passes on what it reads of `source` (a file opened for reading) and
// stamps the file with it: its identity as opened, and the bytes read.
class StampingDevice : public QIODevice
{
public:
    // Keeps a copy of what it reads while that is no more than `keepUpTo` bytes.
    explicit StampingDevice(QFileDevice *source, qint64 keepUpTo = 0);
    ~StampingDevice() override;

    FileStamp stamp() const;
    // The file's whole content, when all of it was read and kept; else nothing.
    QByteArray wholeFile() const;
    bool isSequential() const override { return true; }
    // What is left of the file too, so that atEnd() means its end.
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFileDevice *m_source;
    qint64 m_keepUpTo;
    QByteArray m_kept;
    FileStamp m_stamp;
    QCryptographicHash m_hash;
};

// The stamp of a file just written with `content`.
FileStamp stampOfWritten(const QString &path, const QByteArray &content);

enum class DiskChange {
    Unchanged,
    Changed,    // another content, or removed, or there where there was nothing
    Unreadable, // there but not to be read as a regular file: it tells nothing
};

// Whether the file at `path` still holds what `stamp` saw. Only when what
// identifies it moved (a copy put back, a touch) are the bytes once read
// read again, never more of them.
DiskChange changeSince(const QString &path, const FileStamp &stamp);

struct SaveResult
{
    // How the bytes reached the disk.
    enum class Way {
        Replaced, // a new file renamed over the old one (or created)
        InPlace,  // the old file rewritten, a backup copy kept until the new content was flushed
    };

    bool saved = false;
    // The user may not write this file (its mode, its owner, a read-only
    // mount): nothing was tried, another name is the way out.
    bool notAllowed = false;
    Way way = Way::Replaced;
    QString error; // what went wrong, for the presenter, when not saved
};

// What the first bytes of a file hold while a save rewrites it in place:
// every reader refuses a file that begins with them, so that one whose
// rewrite was cut short is never taken for a question set, whatever mix of
// old and new bytes follows. The save writes the new content's first bytes
// over them last.
inline constexpr QByteArrayView CutSaveMark{"\0QGSAVE\0", 8};

// For tests: called before each system call by which a save or a recovery
// changes what is on disk, with the call's name; a test ends the process
// there to see what a crash at that moment leaves.
using SaveCallHook = std::function<void(const char *call)>;

// Saves `content` to the file at `path` (or what its symbolic link points
// to) so that a crash at any moment leaves the old or the new content whole.
//
// The new content normally goes to a new file in the same folder, unnamed
// until it is flushed, which then replaces the old one with its mode, owner,
// group, ACL and extended attributes. Where the replacement would lose any of
// them, or break a hard link, or the folder may not be written though the
// file may, the old file is rewritten in place instead, holding an exclusive
// lock on it (readers take a shared one): a backup copy first (beside it,
// else in saveBackupFolder()), named after the file's device and inode; then
// CutSaveMark over the file's start, flushed; the new content after the mark;
// the new length; a flush; the new content's first bytes over the mark, and
// a flush; then the backup removed. Whatever fails, the old file is left as
// it was.
//
// `beforeCommit`, for tests, is called once the new content is flushed and
// before it takes the old one's place (the rename, or the backup's removal);
// returning false stops the save there and undoes it.
SaveResult saveFileAtomically(const QString &path, const QByteArray &content,
                              const std::function<bool()> &beforeCommit = {},
                              const SaveCallHook &beforeCall = {});

// Puts right what a save killed part-way left for the file at `path`: its
// temporary files are removed and, where a rewrite in place was cut short
// (the file begins with CutSaveMark), the old content is put back from the
// backup of that very file (the same device and inode). A file that does not
// begin with the mark holds the old content, the new one, or what another
// program wrote since: it is left as it is and its backup removed. Saves still
// running are waited for or left alone. Returns what could not be put right,
// empty when all is well.
QString recoverInterruptedSave(const QString &path, const SaveCallHook &beforeCall = {});

// Where a file's backup copy is kept while it is rewritten in place, when
// its own folder may not be written: $XDG_STATE_HOME/quizgrid/save-backups.
QString saveBackupFolder();
