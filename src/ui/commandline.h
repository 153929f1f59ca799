#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the command line of the game, or of the editor, asks for: the same
// options and one file. It is read before the toolkit starts, so that --help
// and --version work without a display.
struct CommandLine
{
    enum class Action { Play, Help, Version, Wrong };

    Action action = Action::Play;
    QByteArray file; // Play: the question set to open at start, as the file system's bytes, or empty
    QString error; // Wrong: what is wrong, in one line
};

// `arguments` without the program's name, as the bytes they were given in:
// a file name need not be valid UTF-8.
CommandLine parseCommandLine(const QList<QByteArray> &arguments);

// The usage text, ending in a line break; `program` is the name it was run
// as, `summary` what the program does, in lines that end in a line break.
QString usage(const QString &program, const QString &summary);

// Reads the command line of the program `name` (as --version prints it)
// and answers --help, --version and a wrong command line on standard output
// or standard error. Returns the exit status when the program is to end at
// once; otherwise `line` holds the file to open.
std::optional<int> answerCommandLine(int argc, char *argv[], const char *name, const QString &summary,
                                     CommandLine &line);
