#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"
#include "question/qagrid.h"
#include "ui/clock.h"
#include "ui/randomsource.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The flow decides when the run ends: windows are hidden, not closed.
    app.setQuitOnLastWindowClosed(false);

    GameState state;
    SystemClock clock;
    SystemRandom random;
    QAGrid question(state);
    GameGrid board(state, question, clock, random);
    QA_FileLoad chooser(state);
    GameFlow flow(state, board, chooser);
    QObject::connect(&flow, &GameFlow::exitRequested, &app, &QApplication::quit);

    flow.start();
    return app.exec();
}
