#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"
#include "flow/roomwindows.h"
#include "flow/scorekeeper.h"
#include "presenter/presenterview.h"
#include "presenter/scorepanel.h"
#include "question/qagrid.h"
#include "room/countdownsound.h"
#include "room/roomblank.h"
#include "room/roomsound.h"
#include "round/round.h"
#include "ui/clock.h"
#include "ui/commandline.h"
#include "ui/heldkeys.h"
#include "ui/randomsource.h"
#include "ui/startupmessages.h"
#include "ui/xsettings.h"

#include <QApplication>
#include <QThreadPool>

int main(int argc, char *argv[])
{
    const QString summary = QStringLiteral("Plays a quiz board from a question set. With FILE, starts as if FILE had been\n"
                                           "picked in the chooser and Select clicked.\n");
    CommandLineOptions options;
    options.flags = {{QStringLiteral("calm"),
                      QStringLiteral("the picker moves a frame from tile to tile, nothing flashes")}};
    options.readTeams = [](const QString &list, QStringList &names) {
        TeamList read = readTeamList(list);
        names = read.names;
        return read.error;
    };
    CommandLine line;
    if (const std::optional<int> status = answerCommandLine(argc, argv, "quizgrid", summary, line, options))
        return *status;

    StartupMessages startup(
        "quizgrid: there is no display to show the game on (see DISPLAY and QT_QPA_PLATFORM)\n");
    QApplication app(argc, argv);
    startup.passOn();
    // The flow decides when the run ends: windows are hidden, not closed.
    app.setQuitOnLastWindowClosed(false);
    // The painter spreads a large gradient fill, such as a scroll bar's in
    // the chooser, over the shared thread pool, a thread per core: waking
    // them costs more than the fill, and each keeps a stack and a heap. The
    // set's pictures are read there too, one at a time.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Before any window: a held remote button is one press wherever its
    // repeats go, and X's repeats are not all marked as such.
    HeldKeys heldKeys;

    GameState state;
    state.scores.setTeams(line.teams);
    SystemClock clock;
    SystemRandom random;
    // The round is the game; the windows show it.
    Round round(state, clock, random);
    round.setCountdownLength(line.timer);
    // Without --timer it makes nothing: no sound output is opened.
    CountdownSound countdownSound(round);
    // Calm when asked, or when the desktop asks for reduced animation.
    DisplayXSettings desktop;
    round.setCalmPicker(line.isSet(QStringLiteral("calm"))
                        || (QGuiApplication::platformName() == QLatin1String("xcb") && xsettingsAskCalm(desktop.settings())));
    QAGrid question(round);
    GameGrid board(round);
    RoomWindows room(round, board, question);
    QA_FileLoad chooser(state);
    ScoreKeeper scoreKeeper(round, board, question);
    RoomBlank blank(round, board, question);
    RoomSound sound(round);
    GameFlow flow(round, room, board, chooser);
    // The presenter's own screen, shown whenever there is a second one.
    PresenterView presenter(round, clock);
    presenter.setPictures(&question.pictures());
    presenter.addSidePanel(new ScorePanel(round));
    room.watchKeys(presenter);
    flow.setPresenterView(&presenter);
    // Not quit(): that first asks every window to close, and the question
    // window answers a close by handing the screen back to the board.
    QObject::connect(&flow, &GameFlow::exitRequested, &app, [] { QCoreApplication::exit(0); });

    flow.start(line.file);
    return app.exec();
}
