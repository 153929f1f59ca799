#include "app/commandline.h"
#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"
#include "question/qagrid.h"
#include "ui/clock.h"
#include "ui/randomsource.h"
#include "ui/startupmessages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cstdio>

int main(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const CommandLine line = parseCommandLine(arguments);
    const QString program = QFileInfo(QFile::decodeName(argv[0])).fileName();
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(usage(program)), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("quizgrid %s\n", QUIZGRID_VERSION);
        return 0;
    case CommandLine::Action::Wrong:
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(program), qPrintable(line.error), qPrintable(usage(program)));
        return 2;
    case CommandLine::Action::Play:
        break;
    }

    StartupMessages startup(
        "quizgrid: there is no display to show the game on (see DISPLAY and QT_QPA_PLATFORM)\n");
    QApplication app(argc, argv);
    startup.passOn();
    // The flow decides when the run ends: windows are hidden, not closed.
    app.setQuitOnLastWindowClosed(false);
    // The painter spreads a large gradient fill, such as a scroll bar's in
    // the chooser, over the shared thread pool, a thread per core: waking
    // them costs more than the fill, and each keeps a stack and a heap.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    GameState state;
    SystemClock clock;
    SystemRandom random;
    QAGrid question(state);
    GameGrid board(state, question, clock, random);
    QA_FileLoad chooser(state);
    GameFlow flow(state, board, chooser);
    QObject::connect(&flow, &GameFlow::exitRequested, &app, &QApplication::quit);

    flow.start(line.file);
    return app.exec();
}
