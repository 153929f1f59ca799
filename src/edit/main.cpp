#include "edit/editorwindow.h"
#include "ui/startupmessages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const QString usage = QStringLiteral("Usage: quizgrid-edit [FILE]\n"
                                         "       quizgrid-edit --help | --version\n"
                                         "Edits a Quiz Grid question set on the board it will make.\n"
                                         "\n"
                                         "  -h, --help     print this and exit\n"
                                         "  -v, --version  print the version and exit\n");
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(qPrintable(usage), stdout);
        return 0;
    }
    if (arguments.contains(QLatin1String("--version")) || arguments.contains(QLatin1String("-v"))) {
        std::printf("quizgrid-edit %s\n", QUIZGRID_VERSION);
        return 0;
    }
    if (arguments.size() > 1 || (!arguments.isEmpty() && arguments.front().startsWith(u'-'))) {
        std::fprintf(stderr, "quizgrid-edit: unknown arguments\n%s", qPrintable(usage));
        return 2;
    }

    StartupMessages startup(
        "quizgrid-edit: there is no display to show the editor on (see DISPLAY and QT_QPA_PLATFORM)\n");
    QApplication app(argc, argv);
    startup.passOn();
    QApplication::setApplicationName(QStringLiteral("Quiz Grid Editor"));
    QApplication::setDesktopFileName(QStringLiteral("quizgrid-edit"));
    EditorWindow window;
    window.show();
    if (!arguments.isEmpty())
        window.openFile(arguments.front());
    return QApplication::exec();
}
