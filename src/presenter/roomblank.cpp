/*
 * Lays a black child widget over each of two windows and shows or hides both together. One event
 * filter does all the watching: a window's resize refits its cover, and a key press that maps to
 * the blank-screen action goes through toggle() to setBlank(), which announces the change. The
 * constructor makes the covers before it starts watching keys.
 */
#include "presenter/roomblank.h"

#include "ui/heldkeys.h"
#include "ui/remotekeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

RoomBlank::RoomBlank(QWidget &board, QWidget &question, QObject *parent)
    : QObject(parent)
{
    int index = 0;
    for (QWidget *window : {&board, &question}) {
        auto *cover = new QWidget(window);
        cover->setObjectName(QStringLiteral("RoomBlank"));
        QPalette black = cover->palette();
        black.setColor(QPalette::Window, Qt::black);
        cover->setPalette(black);
        cover->setAutoFillBackground(true);
        cover->setGeometry(window->rect());
        cover->hide();
        window->installEventFilter(this);
        m_covers[std::size_t(index++)] = cover;
    }
    watchKeys(board);
    watchKeys(question);
}

void RoomBlank::setBlank(bool blank)
{
    if (blank == m_blank)
        return;
    m_blank = blank;
    for (QWidget *cover : m_covers) {
        // Fitted again before showing, in case the window's size changed without the filter seeing
        // it.
        cover->setGeometry(cover->parentWidget()->rect());
        cover->setVisible(blank);
        // Siblings created after the cover would otherwise lie above it.
        if (blank)
            cover->raise();
    }
    Q_EMIT blankChanged(blank);
}

void RoomBlank::watchKeys(QWidget &window)
{
    // Keys reach the focused child first, and a window's own filters (the
    // question window's) may take them there: watch every child too.
    window.installEventFilter(this);
    // Covers the children that exist now; a window that gains children later needs another call.
    for (QWidget *child : window.findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool RoomBlank::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (QWidget *cover : m_covers) {
            if (cover->parentWidget() == watched)
                cover->setGeometry(cover->parentWidget()->rect());
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (remoteAction(key->key(), key->modifiers(), PlayState::PickerIdle) == RemoteAction::ToggleBlank) {
            // A held key toggles once, yet its repeats are still swallowed below.
            if (!HeldKeys::isRepeat(*key))
                toggle();
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
