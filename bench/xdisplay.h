#pragma once

// What the benchmarks that drive the real program from outside share: the
// clock, the program started under X, what the kernel says of its memory,
// and the X side, which is the test harness's X client (tests/common/xclient.h).

#include "common/xclient.h"
#include "common/xsession.h"
#include "outcome.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace bench {

constexpr qint64 Ms = 1'000'000;
constexpr qint64 Second = 1000 * Ms;

inline qint64 now()
{
    return XClient::now();
}

// Starts the program in `folder` on the session's display, its output
// dropped; returns when it was started.
inline qint64 startProgram(QProcess &program, const XSession &session, const QString &folder,
                           const QStringList &arguments)
{
    program.setProcessEnvironment(session.environment());
    program.setWorkingDirectory(folder);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    const qint64 started = now();
    program.start(QStringLiteral(QUIZGRID_BINARY), arguments);
    if (!program.waitForStarted(5000))
        fail(QStringLiteral("the program did not start"));
    return started;
}

// The physical pages that process `pid` maps, each counted once however
// often it is mapped, in MiB. Unlike the resident set it counts a page that
// two of its mappings share once, and unlike the proportional set it is not
// lowered by other programs using the same libraries. Reading the page
// frames needs root; without it every present page counts.
inline double distinctPagesMiB(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile pagemap(QStringLiteral("/proc/%1/pagemap").arg(pid));
    if (!maps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly))
        return 0;
    const qint64 pageSize = 4096;
    std::vector<quint64> frames;
    qint64 present = 0;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.split(' ').value(0).split('-');
        if (range.size() != 2)
            continue;
        const quint64 from = range[0].toULongLong(nullptr, 16) / pageSize;
        const quint64 to = range[1].toULongLong(nullptr, 16) / pageSize;
        std::vector<quint64> entries(to - from);
        if (!pagemap.seek(qint64(from * 8))
            || pagemap.read(reinterpret_cast<char *>(entries.data()), qint64(entries.size() * 8))
                   != qint64(entries.size() * 8))
            continue;
        for (const quint64 entry : entries) {
            if (!(entry >> 63))
                continue; // not present
            ++present;
            if (const quint64 frame = entry & ((quint64(1) << 55) - 1))
                frames.push_back(frame);
        }
    }
    std::sort(frames.begin(), frames.end());
    const qint64 distinct = frames.empty() ? present : qint64(std::unique(frames.begin(), frames.end()) - frames.begin());
    return double(distinct * pageSize) / (1 << 20);
}

// The X side: the test harness's X client, which ends the benchmark with
// what went wrong where it cannot connect or cannot press a key.
class Display : public XClient
{
public:
    explicit Display(const QString &name)
        : XClient(name)
    {
        if (!error().isEmpty())
            fail(error());
    }

    // A press and release of the key that gives `keysym` (X11/keysymdef.h),
    // whatever its code on this server.
    qint64 keySym(xcb_keysym_t keysym)
    {
        const quint8 code = keyCode(keysym);
        if (!code)
            fail(QStringLiteral("no key gives keysym %1").arg(keysym, 0, 16));
        return key(code);
    }

    // Closes `board` as a window manager would and waits for the program to end.
    void endProgram(QProcess &program, xcb_window_t board)
    {
        close(board);
        if (!program.waitForFinished(5000))
            fail(QStringLiteral("the program did not end when its board was closed"));
        idle(Second / 4);
    }
};

} // namespace bench
