#include "ui/commandline.h"

#include "data/scoreboard.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

CommandLine parseCommandLine(const QList<QByteArray> &arguments, const CommandLineOptions &options)
{
    CommandLine line;
    bool optionsEnded = false;
    bool teamsGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        const bool isOption = !optionsEnded && argument.startsWith('-') && argument != "-";
        const auto flag = std::find_if(options.flags.begin(), options.flags.end(), [&](const auto &known) {
            return argument == "--" + known.name.toLatin1();
        });
        const auto value = std::find_if(options.values.begin(), options.values.end(), [&](const auto &known) {
            const QByteArray option = "--" + known.name.toLatin1();
            return argument == option || argument.startsWith(option + '=');
        });
        if (isOption && value != options.values.end()) {
            const QByteArray option = "--" + value->name.toLatin1();
            if (argument == option && i + 1 == arguments.size())
                line.error = QStringLiteral("%1 needs %2").arg(QString::fromLatin1(option), value->valueName);
            else if (line.values.contains(value->name))
                line.error = QStringLiteral("%1 once").arg(QString::fromLatin1(option));
            else
                line.values.insert(value->name, argument == option ? arguments.at(++i) : argument.mid(option.size() + 1));
        } else if (isOption && options.teams && (argument == "--teams" || argument.startsWith("--teams="))) {
            const bool joined = argument.startsWith("--teams=");
            if (!joined && i + 1 == arguments.size()) {
                line.error = QStringLiteral("--teams needs the teams' names, as \"Red,Blue\"");
                continue;
            }
            const QString list = QString::fromLocal8Bit(joined ? argument.mid(8) : arguments.at(++i));
            line.teams.clear();
            for (const QString &name : list.split(u',')) {
                if (!name.simplified().isEmpty())
                    line.teams << name.simplified();
            }
            if (teamsGiven)
                line.error = QStringLiteral("--teams once, with every name in it");
            else if (line.teams.isEmpty())
                line.error = QStringLiteral("--teams names no team: %1").arg(list);
            else if (line.teams.size() > MaxTeams)
                line.error = QStringLiteral("at most %1 teams: %2").arg(QString::number(MaxTeams), list);
            teamsGiven = true;
        } else if (isOption && argument == "--") {
            optionsEnded = true;
        } else if (isOption && (argument == "-h" || argument == "--help")) {
            if (line.action == CommandLine::Action::Play)
                line.action = CommandLine::Action::Help;
        } else if (isOption && (argument == "-v" || argument == "--version")) {
            if (line.action == CommandLine::Action::Play)
                line.action = CommandLine::Action::Version;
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
    if (line.error.isEmpty() && line.action == CommandLine::Action::Play && line.files.isEmpty()
        && options.files == CommandLineOptions::Files::AtLeastOne)
        line.error = QStringLiteral("no question set given");
    // A wrong command line is wrong whatever else it asks.
    if (!line.error.isEmpty())
        line.action = CommandLine::Action::Wrong;
    return line;
}

QString usage(const QString &program, const QString &summary, const CommandLineOptions &options)
{
    QString synopsis;
    QList<std::pair<QString, QString>> lines;
    if (options.teams) {
        synopsis += QStringLiteral(" [--teams NAMES]");
        lines.append({QStringLiteral("    --teams NAMES"), QStringLiteral("teams that score, up to %1, as \"Red,Blue,Green\"")
                                                              .arg(MaxTeams)});
    }
    for (const CommandLineOptions::Flag &flag : options.flags) {
        synopsis += QStringLiteral(" [--%1]").arg(flag.name);
        lines.append({QStringLiteral("    --") + flag.name, flag.help});
    }
    for (const CommandLineOptions::Value &value : options.values) {
        synopsis += QStringLiteral(" [--%1 %2]").arg(value.name, value.valueName);
        lines.append({QStringLiteral("    --%1 %2").arg(value.name, value.valueName), value.help});
    }
    lines.append({QStringLiteral("-h, --help"), QStringLiteral("print this and exit")});
    lines.append({QStringLiteral("-v, --version"), QStringLiteral("print the version and exit")});
    qsizetype column = 0;
    for (const auto &[option, help] : std::as_const(lines))
        column = std::max(column, option.size() + 2);
    QString table;
    for (const auto &[option, help] : std::as_const(lines))
        table += QStringLiteral("  ") + option.leftJustified(column) + help + u'\n';
    const QString files = options.files == CommandLineOptions::Files::AtMostOne ? QStringLiteral("[FILE]")
                                                                                : QStringLiteral("FILE...");
    return QStringLiteral("Usage: %1%2 %3\n"
                          "       %1 --help | --version\n")
               .arg(program, synopsis, files)
           + summary + u'\n' + table;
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
