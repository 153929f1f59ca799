#include "room/gamekeys.h"

#include "round/keytable.h"
#include "round/round.h"
#include "data/scoreboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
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
        return keyPressed(watched, static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool GameKeys::controlWants(QObject *watched, const QKeyEvent &event)
{
    if (!controlMayTake(event.key(), event.modifiers()))
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->hasFocus())
        return false;
    // As Qt asks before a shortcut: the control accepts what it means to use.
    QKeyEvent ask(QEvent::ShortcutOverride, event.key(), event.modifiers(), event.nativeScanCode(),
                  event.nativeVirtualKey(), event.nativeModifiers(), event.text(), event.isAutoRepeat(),
                  ushort(event.count()));
    ask.ignore();
    QCoreApplication::sendEvent(widget, &ask);
    if (ask.isAccepted())
        return true;
    // Enter ends what is typed (a team's name, an amount) rather than
    // moving the game on; fields do not ask for it.
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const auto *line = qobject_cast<QLineEdit *>(widget);
    return enter && ((line && !line->isReadOnly()) || qobject_cast<QAbstractSpinBox *>(widget));
}

bool GameKeys::keyPressed(QObject *watched, QKeyEvent *event)
{
    const KeyCommand command =
        keyCommand(event->key(), keyCode(*event), event->modifiers(), m_round.scores().hasTeams());
    if (command.isNone() || controlWants(watched, *event))
        return false;
    event->accept();
    // A held button repeats; one press is one step.
    if (event->isAutoRepeat())
        return true;
    if (command.newGame)
        Q_EMIT newGameRequested();
    else
        perform(m_round, command);
    return true;
}
