/*
 * Blanks the application's cursor after a wait without movement. eventFilter() sees the mouse
 * movements, shows the pointer and restarts the timer over a room window; the timer's end calls
 * hidePointer(), which asks m_active again because the state may have changed during the wait.
 * m_hidden pairs each override cursor with one restore, as Qt keeps them on a stack.
 */
#include "ui/pointerhider.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

PointerHider::PointerHider(QList<QWidget *> windows, std::function<bool()> active,
                           std::chrono::milliseconds stillTime, QObject *parent)
    : QObject(parent)
    , m_active(std::move(active))
    , m_timer(new QTimer(this))
{
    // The QPointer turns null when its window is destroyed, and isRoomWindow() skips it then.
    for (QWidget *window : windows)
        m_windows << window;
    m_timer->setSingleShot(true);
    m_timer->setInterval(stillTime);
    connect(m_timer, &QTimer::timeout, this, &PointerHider::hidePointer);
    // The windows' own QWindow sees every movement over any of their
    // controls; it is made only when the window first shows, so the
    // application's events are watched instead.
    QCoreApplication::instance()->installEventFilter(this);
}

PointerHider::~PointerHider()
{
    // The override cursor belongs to the application and would outlive this object.
    showPointer();
}

void PointerHider::activeChanged()
{
    if (m_active())
        m_timer->start();
    else
        showPointer();
}

bool PointerHider::isRoomWindow(const QWindow *window) const
{
    for (const QPointer<QWidget> &widget : m_windows) {
        if (widget && widget->windowHandle() == window)
            return true;
    }
    return false;
}

bool PointerHider::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (const auto *window = qobject_cast<QWindow *>(watched)) {
            m_lastWindow = window;
            // Comes before the window check, so that moving onto another window of the program
            // shows the pointer too.
            showPointer();
            if (isRoomWindow(window) && m_active())
                m_timer->start();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PointerHider::hidePointer()
{
    if (m_hidden || !m_active() || !isRoomWindow(m_lastWindow) || !m_lastWindow->isVisible())
        return;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    m_hidden = true;
}

void PointerHider::showPointer()
{
    m_timer->stop();
    if (!m_hidden)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_hidden = false;
}
