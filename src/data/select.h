#pragma once

#include "data/itemreader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QFile;
class QIODevice;
class QuestionSet;

struct ReadResult
{
    enum class Status {
        Read,          // the file was read (its items may still be too few)
        Missing,
        NotRegularFile, // a directory, FIFO, device or socket: never opened
        Unreadable,    // could not be opened, e.g. no permission
        ReadFailed,    // opened, but reading broke off
        Swapped,       // another file, or no file, took its place between the look and the open
        OutOfMemory,   // the memory ran out while reading
        SaveCutShort,  // begins with the mark of a rewrite in place that a crash cut short: never read
    };

    Status status = Status::Missing;
    int count = 0;             // items stored in the question set
    bool limitReached = false; // the byte limit cut the file short
    int error = 0;             // errno of a failed open or read, else 0

    bool accepted() const;
};

// What a checker learns besides the verdict; the game passes none.
struct ReadTrace
{
    QList<int> lines;         // line on which each stored item began
    QList<int> afterCommaSpace; // stored items that followed a comma and a space
    int ignoredItems = 0;     // non-empty items after the 186th, up to the byte limit
    bool limitReached = false; // the byte limit stopped the count: the file goes on
    int firstIgnoredLine = 0;
    // The first of them, as they would be stored: what an item taken out of a
    // shifted set brings back into its last slot.
    static constexpr int FirstIgnoredKept = 32;
    QStringList firstIgnored;
    TextFormat format;        // how the file's text was stored

    // Empty items that were not blank lines (two commas in a row, a comma at
    // a line's end), each with the slot the next item then took.
    struct EmptyItem
    {
        int line = 0;
        int slot = 0;
    };
    QList<EmptyItem> emptyItems;

    // A quoted item, stored or cut off by the byte limit, that met the end of
    // the file before its closing quote.
    struct UnclosedQuote
    {
        int line = 0;     // where the quote opens
        int lastLine = 0; // where the file ends
        qsizetype length = 0;
        int slot = -1;    // -1 when the byte limit cut it off unstored
    };
    std::optional<UnclosedQuote> unclosedQuote;

    // Text after a closing quote, which the reader drops.
    struct DroppedText
    {
        int line = 0;      // where the quoted item opens
        int closeLine = 0; // where its closing quote is
        int slot = 0;      // of the quoted item it follows
        QString text;      // its start
    };
    QList<DroppedText> droppedTexts;

    QByteArray head; // the file's first bytes, to tell what kind of file it is
};

// Reads the data file at `path` into QAData from slot 0 on, one non-empty
// item a slot, until 186 items are stored or the file ends. Slots filled
// before a short file ends keep their new texts. The file is open only
// within this call. With a trace, the rest of the file is read too, only to
// count what the game leaves unread.
ReadResult readQuestionSet(const QString &path, QuestionSet &QAData, ReadTrace *trace = nullptr);
// The same for a path given as the file system's bytes, which need not be
// valid UTF-8; the result's error says why an open failed.
ReadResult readQuestionSetFile(const QByteArray &nativePath, QuestionSet &QAData, ReadTrace *trace = nullptr);

// The same from an open device, for texts that are not files yet.
ReadResult readQuestionSet(QIODevice *device, QuestionSet &QAData, ReadTrace *trace = nullptr);

// Opens `path` for reading as Select does, if it is a regular file; the
// status says why not otherwise, and `error`, when given, the errno. The
// file is held with a shared lock while it is open, which waits for a
// rewrite in place running now (see saveFileAtomically()).
ReadResult::Status openDataFile(const QString &path, QFile &file);
ReadResult::Status openDataFile(const QByteArray &nativePath, QFile &file, int *error = nullptr);

// The regular file a path named when it was looked at.
struct LookedAtFile
{
    QByteArray path;
    quint64 device = 0;
    quint64 inode = 0;
};

// openDataFile's two steps, apart so that a test can change the path between
// them. The look opens nothing; the open gives Swapped unless the path still
// names the very file looked at.
ReadResult::Status lookAtDataFile(const QByteArray &nativePath, LookedAtFile &looked, int *error = nullptr);
ReadResult::Status openLookedAtFile(const LookedAtFile &looked, QFile &file, int *error = nullptr);
