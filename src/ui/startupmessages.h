#pragma once

#include <QList>
#include <QString>

// With no display to show on, the toolkit says so in several lines while it
// starts and then aborts, which leaves a core file. While the toolkit starts,
// its messages are held back; a fatal one ends the program at once with
// `noDisplayLine` on standard error and status 1. passOn() hands the others
// on once the toolkit is up.
class StartupMessages
{
public:
    explicit StartupMessages(const char *noDisplayLine);
    ~StartupMessages();
    StartupMessages(const StartupMessages &) = delete;
    StartupMessages &operator=(const StartupMessages &) = delete;

    void passOn();
};
