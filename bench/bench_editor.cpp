// Times the editor's work on a whole question set, without a window: opening
// a file, saving it (written, read back to verify, replaced atomically), and
// the checks that run after every edit. Reports min / median / max.
//
//   bench_editor [FILE] [ROUNDS]   (default: the general-knowledge example, 200)

#include "data/questionset.h"
#include "edit/editornotes.h"
#include "edit/questionsetdocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void report(const char *what, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %8.3f %8.3f %8.3f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

std::vector<double> timed(int rounds, const std::function<void(int)> &work)
{
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work(round);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt");
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 200;

    QTemporaryDir dir;
    QFile::copy(source, dir.filePath(QStringLiteral("set.txt")));
    const QString path = dir.filePath(QStringLiteral("set.txt"));

    QuestionSetDocument document;
    std::printf("%-34s %8s %8s %8s\n", "", "min", "median", "max");
    std::vector<double> open = timed(rounds, [&](int) { document.open(path); });
    report("open", open);
    std::vector<double> save = timed(rounds, [&](int round) {
        document.setItem(labelSlot(1, 1), QString::number(round));
        if (document.save(path).status != QuestionSetDocument::SaveStatus::Saved)
            std::exit(1);
    });
    report("edit and save", save);
    std::vector<double> checks = timed(rounds, [&](int) { editorNotes(document.items()); });
    report("checks after an edit", checks);
    return 0;
}
