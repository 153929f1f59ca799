#include "data/select.h"

#include "data/itemreader.h"
#include "data/questionset.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadResult::accepted() const
{
    return status == Status::Read && count == QuestionSet::ItemCount;
}

namespace {

ReadResult::Status statusOf(int error)
{
    return (error == ENOENT || error == ENOTDIR) ? ReadResult::Status::Missing : ReadResult::Status::Unreadable;
}

// Opens only regular files. The path is looked at first, so that a FIFO (whose
// opening would release a writer waiting on it) or a device is never opened.
// The open itself cannot block even if a FIFO was swapped in since, and the
// opened descriptor must still be the regular file that was looked at.
int openRegularFile(const QString &path, ReadResult::Status &status, int &error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat looked;
    if (::stat(name.constData(), &looked) != 0) {
        error = errno;
        status = statusOf(errno);
        return -1;
    }
    if (!S_ISREG(looked.st_mode)) {
        status = ReadResult::Status::NotRegularFile;
        return -1;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        status = statusOf(errno);
        return -1;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != looked.st_dev
        || opened.st_ino != looked.st_ino) {
        ::close(fd);
        status = ReadResult::Status::NotRegularFile;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

ReadResult::Status openDataFile(const QString &path, QFile &file, int *error)
{
    ReadResult::Status status = ReadResult::Status::Missing;
    if (path.isEmpty())
        return status;
    int openError = 0;
    const int fd = openRegularFile(path, status, openError);
    if (error)
        *error = openError;
    if (fd < 0)
        return status;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadResult::Status::Unreadable;
    }
    return ReadResult::Status::Read;
}

ReadResult readQuestionSet(const QString &path, QuestionSet &QAData, ReadTrace *trace)
{
    QFile file;
    ReadResult result;
    result.status = openDataFile(path, file, &result.error);
    if (result.status != ReadResult::Status::Read)
        return result;
    return readQuestionSet(&file, QAData, trace);
}

ReadResult readQuestionSet(QIODevice *device, QuestionSet &QAData, ReadTrace *trace)
{
    ReadResult result;
    ItemReader reader(device);
    while (result.count < QuestionSet::ItemCount && !reader.atEnd()) {
        QString item = reader.readItem();
        // An item the byte limit cut short was never given whole.
        if (reader.itemCut())
            break;
        if (item.isEmpty())
            continue;
        replaceLineBreakMarkers(item);
        QAData[result.count] = std::move(item);
        ++result.count;
        if (trace)
            trace->lines.append(reader.itemLine());
    }
    result.status = reader.readFailed() ? ReadResult::Status::ReadFailed : ReadResult::Status::Read;
    result.limitReached = reader.limitReached();

    while (trace && !reader.atEnd()) {
        if (reader.readItem().isEmpty())
            continue;
        if (trace->ignoredItems++ == 0)
            trace->firstIgnoredLine = reader.itemLine();
    }
    if (trace) {
        trace->format.encoding = reader.encoding();
        trace->format.byteOrderMark = reader.byteOrderMark();
        trace->format.lineEnd = reader.firstLineEnd().value_or(ItemReader::LineEnd::CrLf);
    }
    return result;
}
