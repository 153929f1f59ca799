#include "edit/editorwindow.h"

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
                                         "Edits a Quiz Grid question set on the board it will make.\n");
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(qPrintable(usage), stdout);
        return 0;
    }
    if (arguments.contains(QLatin1String("--version"))) {
        std::printf("quizgrid-edit %s\n", QUIZGRID_VERSION);
        return 0;
    }
    if (arguments.size() > 1 || (!arguments.isEmpty() && arguments.front().startsWith(u'-'))) {
        std::fprintf(stderr, "quizgrid-edit: unknown arguments\n%s", qPrintable(usage));
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiz Grid Editor"));
    QApplication::setDesktopFileName(QStringLiteral("quizgrid-edit"));
    EditorWindow window;
    window.show();
    if (!arguments.isEmpty())
        window.openFile(arguments.front());
    return QApplication::exec();
}
