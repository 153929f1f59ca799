#pragma once

#include <QString>
#include <QStringList>

// What the game's command line asks for. It is read before the toolkit
// starts, so that --help and --version work without a display.
struct CommandLine
{
    enum class Action { Play, Help, Version, Wrong };

    Action action = Action::Play;
    QString file;  // Play: the question set to Select at start, or empty
    QString error; // Wrong: what is wrong, in one line
};

// `arguments` without the program's name.
CommandLine parseCommandLine(const QStringList &arguments);

// The usage text, ending in a line break; `program` is the name it was run as.
QString usage(const QString &program);
