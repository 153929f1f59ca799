#pragma once

#include <QString>

class QuestionSet;

struct ReadResult
{
    enum class Status {
        Read,          // the file was read (its items may still be too few)
        Missing,
        NotRegularFile, // a directory, FIFO, device or socket: never read
        Unreadable,    // could not be opened, e.g. no permission
        ReadFailed,    // opened, but reading broke off
    };

    Status status = Status::Missing;
    int count = 0;             // items stored in the question set
    bool limitReached = false; // the byte limit cut the file short

    bool accepted() const;
};

// Reads the data file at `path` into QAData from slot 0 on, one non-empty
// item a slot, until 186 items are stored or the file ends. Slots filled
// before a short file ends keep their new texts. The file is open only
// within this call.
ReadResult readQuestionSet(const QString &path, QuestionSet &QAData);
