/*
 * Sorts the raw arguments in one pass into a file name, a request for help or version, or an
 * error, and words the usage text.
 */
#include "app/commandline.h"

#include <QFile>

CommandLine parseCommandLine(const QList<QByteArray> &arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QByteArray &argument : arguments) {
        // A lone "-" is a file name, and so is whatever follows the first "--".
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
            // The loop goes on after an error, so a later --help or --version still wins; of
            // several errors the last is kept.
            line.error = QStringLiteral("unknown option: %1").arg(QFile::decodeName(argument));
        } else if (!line.file.isNull()) {
            line.error = QStringLiteral("one question set at a time: %1").arg(QFile::decodeName(argument));
        } else {
            // An empty but non-null name takes the place too, so a second name is an error.
            line.file = argument;
        }
    }
    if (!line.error.isEmpty())
        line.action = CommandLine::Action::Wrong;
    return line;
}

QString usage(const QString &program)
{
    return QStringLiteral("Usage: %1 [FILE]\n"
                          "       %1 --help | --version\n"
                          "Plays a quiz board from a question set. With FILE, starts as if FILE had been\n"
                          "picked in the chooser and Select clicked.\n"
                          "\n"
                          "  -h, --help     print this and exit\n"
                          "  -v, --version  print the version and exit\n")
        .arg(program);
}
