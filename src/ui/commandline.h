#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a program takes on its command line besides --help and --version:
// options without a value, the teams that score, the countdown, and how many
// files.
struct CommandLineOptions
{
    struct Flag
    {
        QString name; // "json" for --json
        QString help; // one line for the usage text
    };
    // An option with a value: "--name VALUE" or "--name=VALUE".
    struct Value
    {
        QString name;      // "host-sheet" for --host-sheet
        QString valueName; // "OUT.pdf", for the usage text
        QString help;
    };
    enum class Files { AtMostOne, AtLeastOne };

    QList<Flag> flags;
    bool teams = true; // --teams NAMES
    bool timer = true; // --timer SECONDS
    Files files = Files::AtMostOne;
    QList<Value> values = {};
    // Reads the --teams list into `names` and says why it is refused, or
    // nothing; the programs give the scoreboard's rules. Without it, the
    // list is split at its commas.
    std::function<QString(const QString &list, QStringList &names)> readTeams = {};
};

// What the command line of one of the programs asks for. It is read before
// the toolkit starts, so that --help and --version work without a display.
struct CommandLine
{
    enum class Action { Play, Help, Version, Wrong };
    // The countdown's bounds (round/countdown.h, checked in its test).
    static constexpr int MinTimer = 5;
    static constexpr int MaxTimer = 600;

    Action action = Action::Play; // Play: go on with the program's work
    QByteArray file;              // the first file, as the file system's bytes, or empty
    QList<QByteArray> files;      // every file, in order
    QStringList flags;            // the flags given, by name
    QMap<QString, QByteArray> values; // the options given with a value, by name; the value as given
    QStringList teams;            // Play: --teams "Red,Blue", the teams' names, or none
    int timer = 0;                // Play: --timer's seconds, MinTimer to MaxTimer, or 0 when not given
    QString error;                // Wrong: what is wrong, in one line, nothing in it acting on a terminal

    bool isSet(const QString &flag) const { return flags.contains(flag); }
};

// `arguments` without the program's name, as the bytes they were given in:
// a file name need not be valid UTF-8. "--" ends the options; "-" alone is a
// file name.
CommandLine parseCommandLine(const QList<QByteArray> &arguments, const CommandLineOptions &options = {});

// The usage text, ending in a line break; `program` is the name it was run
// as, `summary` what the program does, in lines that end in a line break.
QString usage(const QString &program, const QString &summary, const CommandLineOptions &options = {});

// Reads the command line of the program `name` (as --version prints it)
// and answers --help, --version and a wrong command line on standard output
// or standard error. Returns the exit status when the program is to end at
// once; otherwise `line` holds the files, flags and teams.
std::optional<int> answerCommandLine(int argc, char *argv[], const char *name, const QString &summary,
                                     CommandLine &line, const CommandLineOptions &options = {});
