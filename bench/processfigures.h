#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the kernel tells of a running process, for the benchmarks that
// measure the program from outside (or themselves).

// CPU time of process `pid` so far, threads that have ended included, in
// nanoseconds; 0 when it cannot be read.
qint64 cpuTime(qint64 pid);

// A memory figure of /proc/PID/status, such as "VmHWM:" (the peak resident
// set) or "VmRSS:", in MiB; 0 when it cannot be read.
double statusMiB(qint64 pid, const QByteArray &field);
