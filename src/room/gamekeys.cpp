#include "room/gamekeys.h"

#include "round/keytable.h"
#include "round/round.h"
#include "data/scoreboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

quint32 keyCode(const QKeyEvent &event)
{
    // Only X11's key codes say where a key lies in the top row.
    static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return x11 ? event.nativeScanCode() : 0;
}

} // namespace

GameKeys::GameKeys(Round &round, QObject *parent)
    : QObject(parent)
    , m_round(round)
{
    // Before any widget sees the key: a focused field would take Space,
    // the arrows and Page Up/Down for itself.
    QCoreApplication::instance()->installEventFilter(this);
}

void GameKeys::watch(QWidget &window)
{
    m_windows.insert(&window);
    connect(&window, &QObject::destroyed, this, [this, &window] { m_windows.remove(&window); });
}

bool GameKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && m_windows.contains(static_cast<QWidget *>(watched)->window()))
        return keyPressed(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool GameKeys::keyPressed(QKeyEvent *event)
{
    const KeyCommand command =
        keyCommand(event->key(), keyCode(*event), event->modifiers(), m_round.scores().hasTeams());
    if (command.isNone())
        return false;
    event->accept();
    // A held button repeats; one press is one step.
    if (!event->isAutoRepeat())
        perform(m_round, command);
    return true;
}
