#include "ui/commandline.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

CommandLine parseCommandLine(const QList<QByteArray> &arguments, const CommandLineOptions &options)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QByteArray &argument : arguments) {
        const bool isOption = !optionsEnded && argument.startsWith('-') && argument != "-";
        const auto flag = std::find_if(options.flags.begin(), options.flags.end(), [&](const auto &known) {
            return argument == "--" + known.name.toLatin1();
        });
        if (isOption && argument == "--") {
            optionsEnded = true;
        } else if (isOption && (argument == "-h" || argument == "--help")) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (isOption && (argument == "-v" || argument == "--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (isOption && flag != options.flags.end()) {
            line.flags.append(flag->name);
        } else if (isOption) {
            line.error = QStringLiteral("unknown option: %1").arg(QFile::decodeName(argument));
        } else if (!line.files.isEmpty() && options.files == CommandLineOptions::Files::AtMostOne) {
            line.error = QStringLiteral("one question set at a time: %1").arg(QFile::decodeName(argument));
        } else {
            line.files.append(argument);
        }
    }
    if (!line.files.isEmpty())
        line.file = line.files.first();
    if (line.error.isEmpty() && line.files.isEmpty() && options.files == CommandLineOptions::Files::AtLeastOne)
        line.error = QStringLiteral("no question set given");
    if (!line.error.isEmpty())
        line.action = CommandLine::Action::Wrong;
    return line;
}

QString usage(const QString &program, const QString &summary, const CommandLineOptions &options)
{
    QString flags;
    QString flagLines;
    for (const CommandLineOptions::Flag &flag : options.flags) {
        flags += QStringLiteral(" [--%1]").arg(flag.name);
        flagLines += QStringLiteral("      %1 %2\n").arg(QStringLiteral("--") + flag.name, -10).arg(flag.help);
    }
    const QString files = options.files == CommandLineOptions::Files::AtMostOne ? QStringLiteral("[FILE]")
                                                                                : QStringLiteral("FILE...");
    return QStringLiteral("Usage: %1%2 %3\n"
                          "       %1 --help | --version\n")
               .arg(program, flags, files)
           + summary
           + QStringLiteral("\n"
                            "  -h, --help     print this and exit\n"
                            "  -v, --version  print the version and exit\n")
           + flagLines;
}

std::optional<int> answerCommandLine(int argc, char *argv[], const char *name, const QString &summary,
                                     CommandLine &line, const CommandLineOptions &options)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    line = parseCommandLine(arguments, options);
    const QString program = argc > 0 ? QFileInfo(QFile::decodeName(argv[0])).fileName() : QString::fromLatin1(name);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(usage(program, summary, options)), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s %s\n", name, QUIZGRID_VERSION);
        return 0;
    case CommandLine::Action::Wrong:
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(program), qPrintable(line.error),
                     qPrintable(usage(program, summary, options)));
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    return std::nullopt;
}
