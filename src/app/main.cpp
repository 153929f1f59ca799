#include "board/gamegrid.h"
#include "board/scorekeeper.h"
#include "data/gamestate.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"
#include "presenter/presenterview.h"
#include "presenter/scorepanel.h"
#include "presenter/roomblank.h"
#include "question/qagrid.h"
#include "ui/clock.h"
#include "ui/commandline.h"
#include "ui/heldkeys.h"
#include "ui/randomsource.h"
#include "ui/startupmessages.h"

#include <QApplication>
#include <QThreadPool>

static_assert(CommandLine::MaxTeams == MaxTeams);

int main(int argc, char *argv[])
{
    const QString summary = QStringLiteral("Plays a quiz board from a question set. With FILE, starts as if FILE had been\n"
                                           "picked in the chooser and Select clicked.\n");
    CommandLine line;
    if (const std::optional<int> status = answerCommandLine(argc, argv, "quizgrid", summary, line))
        return *status;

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
    // Before any window: a held remote button is one press wherever its
    // repeats go, and X's repeats are not all marked as such.
    HeldKeys heldKeys;

    GameState state;
    state.scores.setTeams(line.teams);
    SystemClock clock;
    SystemRandom random;
    QAGrid question(state);
    GameGrid board(state, question, clock, random);
    QA_FileLoad chooser(state);
    ScoreKeeper scoreKeeper(state, board, question);
    GameFlow flow(state, board, chooser);
    // The presenter's own screen, shown whenever there is a second one.
    RoomBlank blank(board, question);
    PresenterView presenter(state, board, question, blank, clock);
    presenter.addSidePanel(new ScorePanel(state, scoreKeeper));
    flow.setPresenterView(&presenter);
    // Not quit(): that first asks every window to close, and the question
    // window answers a close by handing the screen back to the board.
    QObject::connect(&flow, &GameFlow::exitRequested, &app, [] { QCoreApplication::exit(0); });

    flow.start(line.file);
    return app.exec();
}
