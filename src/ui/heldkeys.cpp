#include "ui/heldkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

HeldKeys *watching = nullptr;

// No keyboard setting repeats faster than 100 times a second; a tool's
// tap is down for a millisecond or two.
constexpr quint64 ShortestRepeatMs = 8;

} // namespace

HeldKeys::HeldKeys(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT_X(!watching, "HeldKeys", "one watches the application's keys at a time");
    watching = this;
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeys::~HeldKeys()
{
    watching = nullptr;
}

HeldKeys::Stroke HeldKeys::strokeOf(const QKeyEvent &event)
{
    return Stroke{event.type(), event.key(), event.nativeScanCode(), event.timestamp()};
}

bool HeldKeys::isRepeat(const QKeyEvent &event)
{
    if (event.isAutoRepeat())
        return true;
    return watching && event.type() == QEvent::KeyPress && watching->m_lastRepeats
        && strokeOf(event) == watching->m_last;
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A window is handed each event once, from the platform, before its
    // widgets see it; what a widget is sent has been through here or was
    // made by the program.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const Stroke stroke = strokeOf(key);
        Stroke pairedRelease = stroke;
        pairedRelease.type = QEvent::KeyRelease;
        const bool heldBefore = m_beforeLast.type == QEvent::KeyPress && m_beforeLast.key == stroke.key
            && m_beforeLast.code == stroke.code && m_beforeLast.time + ShortestRepeatMs <= stroke.time;
        m_lastRepeats = stroke.type == QEvent::KeyPress
            && (key.isAutoRepeat() || (stroke.time != 0 && m_last == pairedRelease && heldBefore));
        m_beforeLast = m_last;
        m_last = stroke;
    }
    return QObject::eventFilter(watched, event);
}
