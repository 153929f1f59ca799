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
    bool saved = false;
    QString error; // what went wrong, for the presenter, when not saved
};

// Replaces the file at `path` (or what its symbolic link points to) by
// `content` so that it is never seen half-written: the content goes to a
// temporary file in the same folder, is flushed to disk, and the temporary
// file is renamed over the old one, keeping the old file's permissions.
// Whatever fails, the old file is left as it was and the temporary file is
// removed. `beforeRename`, for tests, is called once the temporary file is
// flushed; returning false stops the save there, as a crash would.
SaveResult saveFileAtomically(const QString &path, const QByteArray &content,
                              const std::function<bool()> &beforeRename = {});
