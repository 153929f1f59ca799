// Measures the real program under Xvfb and openbox on question sets with one
// huge item, and on sets of emoji sequences and direction overrides, driven from outside: the program's own CPU time for each action
// (the process CPU clock, from the click until the program has gone idle),
// its peak resident set (VmHWM), and the wall time from a close request on
// the board to the end of the process. Prints one table; each figure is the
// largest over the runs.
//
//   bench_longtext [RUNS]   (default 3)

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/xsession.h"
#include "outcome.h"
#include "processfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

using bench::fail;
constexpr qint64 Ms = 1'000'000;
constexpr double WorkBound = 500;   // ms of program CPU per action
constexpr double MemoryBound = 150; // MiB

// The program's CPU time, in ms, from just before `action` until `shown`
// holds and the program has used under a millisecond in the last 200 ms.
double work(qint64 pid, const std::function<void()> &action, const std::function<bool()> &shown)
{
    const qint64 start = cpuTime(pid);
    action();
    QElapsedTimer timer;
    timer.start();
    qint64 last = start;
    while (timer.elapsed() < 600'000) {
        QThread::msleep(200);
        const qint64 now = cpuTime(pid);
        if (now - last < Ms && shown())
            return double(last - start) / Ms;
        last = now;
    }
    fail(QStringLiteral("the program did not settle within 10 minutes"));
}

class Table
{
public:
    void add(const QString &set, const QString &figure, double value)
    {
        double &largest = m_rows[{set, figure}];
        largest = std::max(largest, value);
        if (std::find(m_order.begin(), m_order.end(), std::pair{set, figure}) == m_order.end())
            m_order.push_back({set, figure});
    }

    void print(int runs) const
    {
        std::printf("Quiz Grid with huge items, the real program: largest of %d runs\n\n", runs);
        std::printf("%-32s %-34s %9s  %s\n", "question set", "figure", "largest", "target");
        for (const auto &key : m_order) {
            const double value = m_rows.at(key);
            const bool memory = key.second.startsWith(QLatin1String("peak"));
            const bool work = key.second.endsWith(QLatin1String("(CPU)"));
            const char *unit = memory ? "MiB" : "ms";
            QString target;
            if (memory)
                target = QStringLiteral("< %1 MiB %2").arg(MemoryBound).arg(value < MemoryBound ? "met" : "MISSED");
            else if (work || key.second.startsWith(QLatin1String("close")))
                target = QStringLiteral("< %1 ms %2").arg(WorkBound).arg(value < WorkBound ? "met" : "MISSED");
            std::printf("%-32s %-34s %9.1f %-3s  %s\n", qPrintable(key.first), qPrintable(key.second), value, unit,
                        qPrintable(target));
        }
    }

private:
    std::map<std::pair<QString, QString>, double> m_rows;
    std::vector<std::pair<QString, QString>> m_order;
};

void playOnce(const XSession &x, const QString &path, const QString &name, const QString &cacheDir, Table &table)
{
    QProcess game;
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheDir);
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start(QStringLiteral(QUIZGRID_BINARY), {path});
    if (!game.waitForStarted(5000))
        fail(QStringLiteral("cannot start the game: ") + game.errorString());
    const qint64 pid = game.processId();
    const auto visible = [&x](const char *caption) {
        return !x.visibleWindows(QStringLiteral("^%1$").arg(QLatin1String(caption))).isEmpty();
    };

    const auto none = [] {};
    const auto always = [] { return true; };
    table.add(name, QStringLiteral("start and Select (CPU)"), work(pid, none, [&] { return visible("Game Grid"); }));
    const QString board = x.waitForWindow(QStringLiteral("Game Grid"));
    // Tile (3, 2) of the width-1024 board: board units 280, 312, 120 square.
    table.add(name, QStringLiteral("tile click to question (CPU)"),
              work(pid, [&] { x.click(board, QPoint(337, 359)); }, [&] { return visible("QA Grid"); }));
    const QString question = x.waitForWindow(QStringLiteral("QA Grid"));
    const auto toggle = [&] { x.click(question, QuestionToggle.center()); };
    table.add(name, QStringLiteral("Show Answer (CPU)"), work(pid, toggle, always));
    table.add(name, QStringLiteral("Hide Answer (CPU)"), work(pid, toggle, always));
    table.add(name, QStringLiteral("Next Question (CPU)"),
              work(pid, [&] { x.click(question, QuestionNext.center()); },
                   [&] { return visible("Game Grid") && !visible("QA Grid"); }));
    table.add(name, QStringLiteral("peak resident memory"), statusMiB(pid, "VmHWM:"));

    // As a presenter closes the board: through the window manager.
    x.activate(board);
    QElapsedTimer closing;
    closing.start();
    x.key(QStringLiteral("alt+F4"));
    if (!game.waitForFinished(600'000))
        fail(QStringLiteral("the game did not end on the close request"));
    table.add(name, QStringLiteral("close request to exit (wall)"), double(closing.nsecsElapsed()) / Ms);
    if (game.exitStatus() != QProcess::NormalExit || game.exitCode() != 0)
        fail(QStringLiteral("the game ended with status %1").arg(game.exitCode()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    // The X server and the program are ended on the way out, a failure's too.
    return bench::guarded([runs] {
        QTemporaryDir dir;
        if (!dir.isValid())
            fail(QStringLiteral("no temporary folder"));
        QList<std::pair<QString, QString>> files;
        int index = 0;
        for (const LongTextSet &set : longTextSets() + costlyTextSets()) {
            const QString name = QStringLiteral("long%1.txt").arg(++index);
            files.append({set.name, writeFile(dir.path(), name, dataFileText(set.items).toUtf8())});
        }

        XSession x;
        QString error;
        if (!x.start(&error))
            fail(error);
        Table table;
        for (int run = 0; run < runs; ++run) {
            for (const auto &[name, path] : files)
                playOnce(x, path, name, dir.filePath(QStringLiteral("cache")), table);
        }
        table.print(runs);
        return 0;
    });
}
