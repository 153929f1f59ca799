// Measures the chooser on a folder of many files, in its own window: the
// time from showing the folder until the file list holds its first
// screenful of names and until it holds them all, the longest the window
// went without handling events meanwhile, and the memory (the resident set
// and its peak, VmHWM) once listed.
//
//   bench_chooser [FILES] [RUNS]   (default 100000 files, 3 runs)

#include "data/gamestate.h"
#include "flow/qa_fileload.h"
#include "processfigures.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_chooser: %s\n", why);
    std::exit(1);
}

int listedRows(const QListView *files)
{
    return files->model() ? files->model()->rowCount(files->rootIndex()) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir big;
    QTemporaryDir small;
    if (!big.isValid() || !small.isValid())
        fail("no temporary folder");
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QFile::encodeName(big.filePath(QStringLiteral("question-set-%1.txt").arg(i, 6, 10,
                                                                                                           QLatin1Char('0'))));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            fail("cannot make the files");
        ::close(fd);
    }

    GameState state;
    QDir::setCurrent(small.path());
    QA_FileLoad chooser(state);
    chooser.show();
    if (!QTest::qWaitForWindowExposed(&chooser))
        fail("the chooser did not show");
    auto *files = chooser.findChild<QListView *>(QStringLiteral("File1"));
    if (!files)
        fail("no file list");
    // One screenful: the rows the list's height holds.
    const int screenful = qMax(1, files->viewport()->height() / qMax(1, files->sizeHintForRow(0) > 0
                                                                            ? files->sizeHintForRow(0)
                                                                            : files->fontMetrics().height()));

    std::printf("The chooser on a folder of %d files, %d runs (a screenful is %d rows)\n\n", count, runs, screenful);
    const qint64 self = QCoreApplication::applicationPid();
    std::printf("resident before: %.1f MiB\n", statusMiB(self, "VmRSS:"));
    std::printf("%-4s %21s %19s %18s %15s %11s\n", "run", "first screenful (ms)", "whole listing (ms)",
                "longest pause (ms)", "resident (MiB)", "peak (MiB)");
    for (int run = 1; run <= runs; ++run) {
        chooser.setDirectory(small.path());
        QTest::qWait(200);
        QElapsedTimer timer;
        timer.start();
        chooser.setDirectory(big.path());
        qint64 first = -1;
        qint64 pause = 0;
        qint64 last = 0;
        while (timer.elapsed() < 120'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pause = qMax(pause, timer.elapsed() - last);
            last = timer.elapsed();
            const int rows = listedRows(files);
            if (first < 0 && rows >= screenful) {
                // Drawn: the rows are painted on the next pass.
                files->viewport()->repaint();
                first = timer.elapsed();
            }
            if (rows >= count)
                break;
        }
        const qint64 whole = timer.elapsed();
        QTest::qWait(500);
        std::printf("%-4d %21lld %19lld %18lld %15.1f %11.1f\n", run, first, whole, pause, statusMiB(self, "VmRSS:"),
                    statusMiB(self, "VmHWM:"));
    }
    return 0;
}
