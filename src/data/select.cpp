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

// Opens only regular files. O_NONBLOCK keeps a FIFO from blocking the open;
// fstat on the open descriptor then rules out directories, devices and
// whatever else the path may have turned into since it was listed.
int openRegularFile(const QString &path, ReadResult::Status &status)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Status::Missing
                                                        : ReadResult::Status::Unreadable;
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        status = ReadResult::Status::NotRegularFile;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

ReadResult::Status openDataFile(const QString &path, QFile &file)
{
    ReadResult::Status status = ReadResult::Status::Missing;
    if (path.isEmpty())
        return status;
    const int fd = openRegularFile(path, status);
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
    result.status = openDataFile(path, file);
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
