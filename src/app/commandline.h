#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the game's command line asks for. It is read before the toolkit
// starts, so that --help and --version work without a display.
struct CommandLine
{
    enum class Action { Play, Help, Version, Wrong };

    Action action = Action::Play;
    QByteArray file; // Play: the question set to Select at start, as the file system's bytes, or empty
    QString error; // Wrong: what is wrong, in one line
};

// `arguments` without the program's name, as the bytes they were given in:
// a file name need not be valid UTF-8.
CommandLine parseCommandLine(const QList<QByteArray> &arguments);

// The usage text, ending in a line break; `program` is the name it was run as.
QString usage(const QString &program);
