/*
 * Starts the question set editor: the command line is answered first, then the application and its
 * window are made, and the file named, if any, is opened.
 */
#include "data/scoreboard.h"
#include "edit/editorwindow.h"
#include "ui/commandline.h"
#include "ui/startupmessages.h"

#include <QApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    const QString summary = QStringLiteral("Edits a Quiz Grid question set on the board it will make.\n");
    // The game's own rules for the names it passes on with Play it now.
    CommandLineOptions options;
    options.readTeams = [](const QString &list, QStringList &names) {
        TeamList read = readTeamList(list);
        names = read.names;
        return read.error;
    };
    CommandLine line;
    // A status ends the run here, before QApplication is made, so such a run needs no display.
    if (const std::optional<int> status = answerCommandLine(argc, argv, "quizgrid-edit", summary, line, options))
        return *status;

    // Stands before QApplication because a missing display ends the program inside that
    // constructor; passOn() is reached only once it has succeeded.
    StartupMessages startup(
        "quizgrid-edit: there is no display to show the editor on (see DISPLAY and QT_QPA_PLATFORM)\n");
    QApplication app(argc, argv);
    startup.passOn();
    QApplication::setApplicationName(QStringLiteral("Quiz Grid Editor"));
    QApplication::setDesktopFileName(QStringLiteral("quizgrid-edit"));
    EditorWindow window;
    window.setTeams(line.teams);
    window.setTimer(line.timer);
    window.show();
    if (!line.file.isEmpty())
        window.openFile(QFile::decodeName(line.file));
    return QApplication::exec();
}
