#include "data/select.h"

#include "data/itemreader.h"
#include "data/questionset.h"
#include "data/savefile.h"

#include <QFile>

#include <cerrno>
#include <new>
#include <fcntl.h>
#include <sys/file.h>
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

constexpr qint64 HeadSize = 4096;

// What the item just read tells a checker; `slot` is the one it takes if stored.
void traceItem(ReadTrace &trace, const ItemReader &reader, const QString &item, int slot)
{
    // A blank line is layout; "" or nothing between separators was meant as an item.
    const bool meantEmpty = reader.itemQuoted() ? !reader.itemUnclosed() : !reader.itemBlankLine();
    if (item.isEmpty() && meantEmpty)
        trace.emptyItems.append({reader.itemLine(), slot});
    if (reader.itemUnclosed()) {
        // A line end just before the end of the file starts no further line.
        const int lines = int(item.count(u'\n')) - (item.endsWith(u'\n') ? 1 : 0);
        trace.unclosedQuote = ReadTrace::UnclosedQuote{reader.itemLine(), reader.itemLine() + lines, item.size(),
                                                       reader.itemCut() || item.isEmpty() ? -1 : slot};
    }
    if (!reader.itemDroppedText().trimmed().isEmpty())
        trace.droppedTexts.append(
            {reader.itemLine(), reader.itemLine() + int(item.count(u'\n')), slot, reader.itemDroppedText()});
}

} // namespace

ReadResult::Status openDataFile(const QString &path, QFile &file)
{
    return openDataFile(QFile::encodeName(path), file);
}

ReadResult::Status openDataFile(const QByteArray &nativePath, QFile &file, int *error)
{
    LookedAtFile looked;
    const ReadResult::Status status = lookAtDataFile(nativePath, looked, error);
    if (status != ReadResult::Status::Read)
        return status;
    return openLookedAtFile(looked, file, error);
}

// The path is looked at first, so that a FIFO (whose opening would release a
// writer waiting on it) or a device is never opened.
ReadResult::Status lookAtDataFile(const QByteArray &nativePath, LookedAtFile &looked, int *error)
{
    if (error)
        *error = 0;
    if (nativePath.isEmpty())
        return ReadResult::Status::Missing;
    struct stat info;
    if (::stat(nativePath.constData(), &info) != 0) {
        if (error)
            *error = errno;
        return statusOf(errno);
    }
    if (!S_ISREG(info.st_mode))
        return ReadResult::Status::NotRegularFile;
    looked = {nativePath, quint64(info.st_dev), quint64(info.st_ino)};
    return ReadResult::Status::Read;
}

// The open cannot block even if a FIFO took the file's place since the look,
// and what it opened must still be that regular file.
ReadResult::Status openLookedAtFile(const LookedAtFile &looked, QFile &file, int *error)
{
    if (error)
        *error = 0;
    const int fd = ::open(looked.path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return statusOf(errno);
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || quint64(opened.st_dev) != looked.device
        || quint64(opened.st_ino) != looked.inode) {
        ::close(fd);
        return ReadResult::Status::Swapped;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A save rewriting the file in place holds it exclusively for a moment.
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadResult::Status::Unreadable;
    }
    return ReadResult::Status::Read;
}

ReadResult readQuestionSet(const QString &path, QuestionSet &QAData, ReadTrace *trace)
{
    return readQuestionSetFile(QFile::encodeName(path), QAData, trace);
}

ReadResult readQuestionSetFile(const QByteArray &nativePath, QuestionSet &QAData, ReadTrace *trace)
{
    QFile file;
    ReadResult result;
    result.status = openDataFile(nativePath, file, &result.error);
    if (result.status != ReadResult::Status::Read)
        return result;
    return readQuestionSet(&file, QAData, trace);
}

namespace {

ReadResult readItems(QIODevice *device, QuestionSet &QAData, ReadTrace *trace)
{
    ReadResult result;
    if (trace)
        trace->head = device->peek(HeadSize);
    // Whatever follows the mark is a mix of two versions of the file.
    if (device->peek(CutSaveMark.size()) == CutSaveMark) {
        result.status = ReadResult::Status::SaveCutShort;
        return result;
    }
    ItemReader reader(device);
    while (result.count < QuestionSet::ItemCount && !reader.atEnd()) {
        QString item = reader.readItem();
        if (trace)
            traceItem(*trace, reader, item, result.count);
        // An item the byte limit cut short was never given whole.
        if (reader.itemCut())
            break;
        if (item.isEmpty())
            continue;
        replaceLineBreakMarkers(item);
        QAData[result.count] = std::move(item);
        ++result.count;
        if (trace) {
            trace->lines.append(reader.itemLine());
            if (reader.itemAfterCommaSpace())
                trace->afterCommaSpace.append(result.count - 1);
        }
    }
    result.status = reader.readFailed() ? ReadResult::Status::ReadFailed : ReadResult::Status::Read;
    result.limitReached = reader.limitReached();

    while (trace && !reader.atEnd()) {
        QString item = reader.readItem();
        if (item.isEmpty())
            continue;
        if (trace->ignoredItems++ == 0)
            trace->firstIgnoredLine = reader.itemLine();
        if (trace->firstIgnored.size() < ReadTrace::FirstIgnoredKept && !reader.itemCut()) {
            replaceLineBreakMarkers(item);
            trace->firstIgnored.append(std::move(item));
        }
    }
    if (trace) {
        trace->limitReached = reader.limitReached();
        trace->format.encoding = reader.encoding();
        trace->format.byteOrderMark = reader.byteOrderMark();
        trace->format.lineEnd = reader.firstLineEnd().value_or(ItemReader::LineEnd::CrLf);
    }
    return result;
}

} // namespace

ReadResult readQuestionSet(QIODevice *device, QuestionSet &QAData, ReadTrace *trace)
{
    // Huge items under a tight memory limit: a refusal, not an abort.
    try {
        return readItems(device, QAData, trace);
    } catch (const std::bad_alloc &) {
        ReadResult result;
        result.status = ReadResult::Status::OutOfMemory;
        return result;
    }
}
