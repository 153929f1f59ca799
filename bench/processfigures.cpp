/*
 * Asks the kernel about a process by its id, through its CPU-time clock and its /proc status text.
 */
#include "processfigures.h"

#include <QFile>
#include <QString>

#include <time.h>

qint64 cpuTime(qint64 pid)
{
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &time) != 0)
        return 0;
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

double statusMiB(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // `field` needs its colon: "VmRSS:  2048 kB" leaves "2048 kB", and 2048 / 1024 gives 2.
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}
