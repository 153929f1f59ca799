#pragma once

#include <QtGlobal>

#include <unistd.h>

// For root, whom permissions do not stop: acts as nobody while it lives.
class Unprivileged
{
public:
    Unprivileged() { m_dropped = geteuid() == 0 && seteuid(65534) == 0; }
    ~Unprivileged()
    {
        if (m_dropped && seteuid(0) != 0)
            qFatal("cannot take back root");
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    bool m_dropped = false;
};
