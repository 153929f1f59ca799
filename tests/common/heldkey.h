#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

// What the window system hands `window` for `key` held down through
// `repeats` of X's repeats, read apart as a busy machine reads them: a press,
// then a release and a press at one time for each repeat, then the release,
// none of them marked as a repeat. Times in ms from `start`: the first repeat
// 660 ms after the press, the next ones 40 ms apart.
inline void holdKeyReadApart(QWindow *window, Qt::Key key, int repeats, quint64 start = 1000)
{
    const auto hand = [&](QEvent::Type type, quint64 time) {
        QKeyEvent event(type, key, Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(window, &event);
    };
    hand(QEvent::KeyPress, start);
    quint64 time = start + 660;
    for (int repeat = 0; repeat < repeats; ++repeat, time += 40) {
        hand(QEvent::KeyRelease, time);
        hand(QEvent::KeyPress, time);
    }
    hand(QEvent::KeyRelease, time + 10);
}
