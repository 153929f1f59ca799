#pragma once

// What the fuzz targets share: a broken rule aborts, which libFuzzer reports
// as a crash; a data file read from memory, and an in-memory file for
// targets that read through a path.

#include "data/questionset.h"
#include "data/select.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

inline void require(bool condition, const char *rule)
{
    if (!condition) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

// No half of a surrogate pair on its own: the reader decodes such a thing as U+FFFD.
inline bool wholeCharacters(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

// `bytes` read as a data file is, from memory.
inline ReadResult readFromMemory(const QByteArray &bytes, QuestionSet &set, ReadTrace *trace = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readQuestionSet(&buffer, set, trace);
}

inline bool sameItems(const QuestionSet &a, const QuestionSet &b)
{
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (a[slot] != b[slot])
            return false;
    }
    return true;
}

// One in-memory file for the whole run, reached by path like any data file.
class MemoryFile
{
public:
    MemoryFile()
    {
        m_fd = ::memfd_create("quizgrid-fuzz", MFD_CLOEXEC);
        require(m_fd >= 0, "memfd_create works");
        m_path = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
    }

    const QByteArray &path() const { return m_path; }

    void write(const QByteArray &bytes)
    {
        require(::ftruncate(m_fd, 0) == 0, "truncate the memory file");
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(m_fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
            require(n > 0, "write the memory file");
            done += n;
        }
    }

private:
    int m_fd = -1;
    QByteArray m_path;
};
