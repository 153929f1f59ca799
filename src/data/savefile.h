#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// What a file held when it was last read or written, to tell whether
// someone else has changed it since.
struct FileStamp
{
    enum class State { Missing, Unreadable, Read };

    State state = State::Missing;
    QByteArray digest; // of the whole content, when read

    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at `path` now. What is there but cannot be read as
// a regular file (no permission, a folder) is Unreadable: it tells nothing.
FileStamp fileStamp(const QString &path);
FileStamp stampOf(const QByteArray &content);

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

// Saves `content` to the file at `path` (or what its symbolic link points
// to) so that a crash at any moment leaves the old or the new content whole.
//
// The new content normally goes to a new file in the same folder, unnamed
// until it is flushed, which then replaces the old one with its mode, owner,
// group, ACL and extended attributes. Where the replacement would lose any of
// them, or break a hard link, or the folder may not be written though the
// file may, the old file is rewritten in place instead: a backup copy first
// (beside it, else in saveBackupFolder()), then the new content, flushed,
// then the backup removed. Whatever fails, the old file is left as it was.
//
// `beforeCommit`, for tests, is called once the new content is flushed and
// before it takes the old one's place (the rename, or the backup's removal);
// returning false stops the save there and undoes it.
SaveResult saveFileAtomically(const QString &path, const QByteArray &content,
                              const std::function<bool()> &beforeCommit = {});

// Puts right what a save killed part-way left for the file at `path`: its
// temporary files are removed and, where a rewrite in place may have been
// cut short, the old content is put back from the backup. Saves still
// running in another process are left alone. Returns what could not be put
// right, empty when all is well.
QString recoverInterruptedSave(const QString &path);

// Where a file's backup copy is kept while it is rewritten in place, when
// its own folder may not be written: $XDG_STATE_HOME/quizgrid/save-backups.
QString saveBackupFolder();
