#include "ui/commandline.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

CommandLine parseCommandLine(const QList<QByteArray> &arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QByteArray &argument : arguments) {
        const bool isOption = !optionsEnded && argument.startsWith('-') && argument != "-";
        if (isOption && argument == "--") {
            optionsEnded = true;
        } else if (isOption && (argument == "-h" || argument == "--help")) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (isOption && (argument == "-v" || argument == "--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (isOption) {
            line.error = QStringLiteral("unknown option: %1").arg(QFile::decodeName(argument));
        } else if (!line.file.isNull()) {
            line.error = QStringLiteral("one question set at a time: %1").arg(QFile::decodeName(argument));
        } else {
            line.file = argument;
        }
    }
    if (!line.error.isEmpty())
        line.action = CommandLine::Action::Wrong;
    return line;
}

QString usage(const QString &program, const QString &summary)
{
    return QStringLiteral("Usage: %1 [FILE]\n"
                          "       %1 --help | --version\n")
               .arg(program)
           + summary
           + QStringLiteral("\n"
                            "  -h, --help     print this and exit\n"
                            "  -v, --version  print the version and exit\n");
}

std::optional<int> answerCommandLine(int argc, char *argv[], const char *name, const QString &summary,
                                     CommandLine &line)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    line = parseCommandLine(arguments);
    const QString program = argc > 0 ? QFileInfo(QFile::decodeName(argv[0])).fileName() : QString::fromLatin1(name);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(usage(program, summary)), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s %s\n", name, QUIZGRID_VERSION);
        return 0;
    case CommandLine::Action::Wrong:
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(program), qPrintable(line.error),
                     qPrintable(usage(program, summary)));
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    return std::nullopt;
}
