/*
 * Turns the program's arguments into a CommandLine and answers on the terminal those that ask for
 * help or the version, or that are wrong. answerCommandLine copies argv as raw bytes, has
 * parseCommandLine sort them in one pass from left to right, then prints and returns an exit code,
 * or returns nothing when the game should go on. The same CommandLineOptions steer both the parser
 * and usage, so the help text lists the options that the parser accepts. An error does not stop
 * the pass: it is kept in the line's error, where a later one replaces it, and settles the action
 * at the end.
 */
#include "ui/commandline.h"

#include "data/scoreboard.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// What an error echoes of the command line, made harmless for the terminal
// it is printed on: control characters, direction controls and characters
// that show nothing are written as escapes ("\x1b", "\u202e").
QString visible(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool acts = u < 0x20 || (u >= 0x7f && u < 0xa0) || (u >= 0x202a && u <= 0x202e)
                          || (u >= 0x2066 && u <= 0x2069) || (u >= 0x200b && u <= 0x200f) || u == 0x061c
                          || (u >= 0x2060 && u <= 0x2064) || u == 0x2028 || u == 0x2029 || u == 0xfeff;
        if (!acts)
            shown += c;
        else if (u < 0x100)
            shown += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            shown += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    return shown;
}

QString visible(const QByteArray &argument)
{
    return visible(QFile::decodeName(argument));
}

// Plain digits in the countdown's bounds, else 0: no sign, no space, no unit.
int timerSeconds(const QByteArray &value)
{
    // The empty value needs its own test, since all_of is true of an empty range. Four digits at
    // most keep toInt far from overflow: "0060" gives 60, while "00060" is refused for its length.
    if (value.isEmpty() || value.size() > 4
        || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int seconds = value.toInt();
    return seconds >= CommandLine::MinTimer && seconds <= CommandLine::MaxTimer ? seconds : 0;
}

} // namespace

// Options and files may come in any order. An option that takes its value from the next argument
// moves the index past it, so that argument is never read as an option or a file itself.
CommandLine parseCommandLine(const QList<QByteArray> &arguments, const CommandLineOptions &options)
{
    CommandLine line;
    bool optionsEnded = false;
    bool teamsGiven = false;
    bool timerGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        // A lone "-" counts as a file, and so does everything after "--", a second "--" included.
        const bool isOption = !optionsEnded && argument.startsWith('-') && argument != "-";
        const auto flag = std::find_if(options.flags.begin(), options.flags.end(), [&](const auto &known) {
            return argument == "--" + known.name.toLatin1();
        });
        // The '=' is part of the comparison, so that an option "--set" does not claim
        // "--settings".
        const auto value = std::find_if(options.values.begin(), options.values.end(), [&](const auto &known) {
            const QByteArray option = "--" + known.name.toLatin1();
            return argument == option || argument.startsWith(option + '=');
        });
        if (isOption && value != options.values.end()) {
            // With an option "--set", "--set=a" leaves "a": the name's five characters and the '='
            // are cut off. "--set=" gives an empty value, which still counts as given.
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
            // Emptied first, so that a repeated --teams does not add to the earlier names.
            line.teams.clear();
            QString refused;
            if (options.readTeams) {
                // readTeams fills the teams itself and returns why it refuses the list, or an
                // empty string if it accepts it.
                refused = options.readTeams(list, line.teams);
            } else {
                // Blank names are dropped and inner runs of spaces shrink to one: "Red, ,Light
                // Blue" gives "Red" and "Light Blue".
                for (const QString &name : list.split(u',')) {
                    if (!name.simplified().isEmpty())
                        line.teams << name.simplified();
                }
            }
            if (teamsGiven)
                line.error = QStringLiteral("--teams once, with every name in it");
            else if (!refused.isEmpty())
                line.error = QStringLiteral("--teams: %1").arg(visible(refused));
            else if (line.teams.isEmpty())
                line.error = QStringLiteral("--teams names no team: %1").arg(visible(list));
            else if (line.teams.size() > MaxTeams)
                line.error = QStringLiteral("at most %1 teams: %2").arg(QString::number(MaxTeams), visible(list));
            teamsGiven = true;
        } else if (isOption && options.timer && (argument == "--timer" || argument.startsWith("--timer="))) {
            const bool joined = argument.startsWith("--timer=");
            if (!joined && i + 1 == arguments.size()) {
                line.error = QStringLiteral("--timer needs SECONDS, from %1 to %2")
                                 .arg(CommandLine::MinTimer)
                                 .arg(CommandLine::MaxTimer);
                continue;
            }
            const QByteArray seconds = joined ? argument.mid(8) : arguments.at(++i);
            // 0 stands for a refused value here, which holds only while MinTimer is above 0.
            line.timer = timerSeconds(seconds);
            if (timerGiven)
                line.error = QStringLiteral("--timer once");
            else if (line.timer == 0)
                line.error = QStringLiteral("--timer takes whole seconds from %1 to %2: %3")
                                 .arg(CommandLine::MinTimer)
                                 .arg(CommandLine::MaxTimer)
                                 .arg(QString::fromLocal8Bit(seconds));
            timerGiven = true;
        } else if (isOption && argument == "--") {
            optionsEnded = true;
        } else if (isOption && (argument == "-h" || argument == "--help")) {
            // The first of help and version wins, as only Play gives way: "-h -v" prints the help.
            // The pass goes on, so a mistake further along is still found.
            if (line.action == CommandLine::Action::Play)
                line.action = CommandLine::Action::Help;
        } else if (isOption && (argument == "-v" || argument == "--version")) {
            if (line.action == CommandLine::Action::Play)
                line.action = CommandLine::Action::Version;
        } else if (isOption && flag != options.flags.end()) {
            line.flags.append(flag->name);
        } else if (isOption) {
            line.error = QStringLiteral("unknown option: %1").arg(visible(argument));
        } else if (!line.files.isEmpty() && options.files == CommandLineOptions::Files::AtMostOne) {
            line.error = QStringLiteral("one question set at a time: %1").arg(visible(argument));
        } else {
            line.files.append(argument);
        }
    }
    if (!line.files.isEmpty())
        line.file = line.files.first();
    // Only playing needs a file: "--help" alone is a complete command line. An error found earlier
    // is kept, as it says more than this one.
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
        // The four spaces stand where "-h, " does in the short options' rows, so that the long
        // names line up.
        lines.append({QStringLiteral("    --teams NAMES"), QStringLiteral("teams that score, up to %1, as \"Red,Blue,Green\"")
                                                              .arg(MaxTeams)});
    }
    if (options.timer) {
        synopsis += QStringLiteral(" [--timer SECONDS]");
        lines.append({QStringLiteral("    --timer SECONDS"),
                      QStringLiteral("a countdown of %1 to %2 seconds for each question, and the break clock")
                          .arg(CommandLine::MinTimer)
                          .arg(CommandLine::MaxTimer)});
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
    // The widest option plus a gap of two. If "    --timer SECONDS" is the widest, with 19
    // characters, the column is 21 and "-h, --help" gets 11 spaces after it.
    qsizetype column = 0;
    for (const auto &[option, help] : std::as_const(lines))
        column = std::max(column, option.size() + 2);
    QString table;
    for (const auto &[option, help] : std::as_const(lines))
        table += QStringLiteral("  ") + option.leftJustified(column) + help + u'\n';
    const QString files = options.files == CommandLineOptions::Files::AtMostOne ? QStringLiteral("[FILE]")
                                                                                : QStringLiteral("FILE...");
    // One arg call fills all the places at once, so a "%2" in the program's name stays as it is.
    return QStringLiteral("Usage: %1%2 %3\n"
                          "       %1 --help | --version\n")
               .arg(program, synopsis, files)
           + summary + u'\n' + table;
}

// The caller exits with the returned code, or plays if there is none; `line` is filled in either
// way.
std::optional<int> answerCommandLine(int argc, char *argv[], const char *name, const QString &summary,
                                     CommandLine &line, const CommandLineOptions &options)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    line = parseCommandLine(arguments, options);
    // argv[0] may be missing when argc is 0; `name` then stands in for it.
    const QString program = argc > 0 ? QFileInfo(QFile::decodeName(argv[0])).fileName() : QString::fromLatin1(name);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(usage(program, summary, options)), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s %s\n", name, QUIZGRID_VERSION);
        return 0;
    case CommandLine::Action::Wrong:
        // Errors go to stderr with the usage and code 2, which leaves stdout empty for a script
        // that reads it.
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(program), qPrintable(line.error),
                     qPrintable(usage(program, summary, options)));
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    return std::nullopt;
}
