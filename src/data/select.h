#pragma once

#include "data/itemreader.h"

#include <QList>
#include <QString>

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
    };

    Status status = Status::Missing;
    int error = 0;             // errno, when the path could not be looked at or opened
    int count = 0;             // items stored in the question set
    bool limitReached = false; // the byte limit cut the file short

    bool accepted() const;
};

// What a checker learns besides the verdict; the game passes none.
struct ReadTrace
{
    QList<int> lines;         // line on which each stored item began
    int ignoredItems = 0;     // non-empty items after the 186th, up to the byte limit
    int firstIgnoredLine = 0;
    TextFormat format;        // how the file's text was stored
};

// Reads the data file at `path` into QAData from slot 0 on, one non-empty
// item a slot, until 186 items are stored or the file ends. Slots filled
// before a short file ends keep their new texts. The file is open only
// within this call. With a trace, the rest of the file is read too, only to
// count what the game leaves unread.
ReadResult readQuestionSet(const QString &path, QuestionSet &QAData, ReadTrace *trace = nullptr);

// The same from an open device, for texts that are not files yet.
ReadResult readQuestionSet(QIODevice *device, QuestionSet &QAData, ReadTrace *trace = nullptr);

// Opens `path` for reading as Select does, if it is a regular file; the
// status says why not otherwise, and `error` gives the errno of a path that
// could not be looked at or opened.
ReadResult::Status openDataFile(const QString &path, QFile &file, int *error = nullptr);
