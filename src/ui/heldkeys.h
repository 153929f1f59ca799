#pragma once

#include <QEvent>
#include <QObject>

class QKeyEvent;

// Tells a key's first press from the presses that holding it down repeats,
// for the whole application. Under X, a held key repeats as a release and a
// press that carry one time, and Qt marks the pair as a repeat
// (QKeyEvent::isAutoRepeat) only when the press has already come in as it
// reads the release. The server writes the two apart, and on a busy machine
// the press often comes in later: then neither is marked, and the press
// looks like a new one. A press of the key released just before, at that
// release's very time, is such a repeat when the key had been down for at
// least a repeat's interval: no hand lets go and presses again within the
// millisecond. A tool may (XTEST), but its taps are down for a moment only.
//
// Key events are watched as the platform hands them to a window, so that an
// event passed on from there (the presenter view hands its keys to the
// room's window) is still known for what it is.
class HeldKeys : public QObject
{
public:
    // Watches the application's key events while it lives; one at a time.
    explicit HeldKeys(QObject *parent = nullptr);
    ~HeldKeys() override;
    HeldKeys(const HeldKeys &) = delete;
    HeldKeys &operator=(const HeldKeys &) = delete;

    // Whether `event` is a press that repeats a key held down: Qt's mark, or
    // the release just before it at the same time, of a key held a while. A
    // release, or any event while no HeldKeys lives, has Qt's mark alone.
    static bool isRepeat(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Stroke
    {
        QEvent::Type type = QEvent::None;
        int key = 0;
        quint32 code = 0; // the platform's key code: the same key whatever the modifiers
        quint64 time = 0; // the window system's, in ms; 0 for an event the program made
        bool operator==(const Stroke &) const = default;
    };
    static Stroke strokeOf(const QKeyEvent &event);

    Stroke m_last; // the latest key event handed to a window
    Stroke m_beforeLast; // a repeat's release ends the press before it
    bool m_lastRepeats = false;
};
