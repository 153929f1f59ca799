/*
 * Lays a black child widget over each of the two windows and shows or hides both to match the
 * round's black state. setBlank() changes nothing here itself: the round takes the state and its
 * roomViewChanged() leads back to showCovers(), whoever changed it. The event filter keeps the
 * covers as large as their windows.
 */
#include "room/roomblank.h"

#include "round/round.h"

#include <QEvent>
#include <QWidget>

RoomBlank::RoomBlank(Round &round, QWidget &board, QWidget &question, QObject *parent)
    : QObject(parent)
    , m_round(round)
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
    connect(&m_round, &Round::roomViewChanged, this, &RoomBlank::showCovers);
    showCovers();
}

bool RoomBlank::isBlank() const
{
    return m_round.isBlack();
}

void RoomBlank::setBlank(bool blank)
{
    m_round.setBlack(blank);
}

void RoomBlank::showCovers()
{
    const bool blank = m_round.isBlack();
    for (QWidget *cover : m_covers) {
        // roomViewChanged() also comes for the standings and the break clock, so covers already
        // right are left alone. isVisibleTo() gives a cover's own setting even while its window is
        // hidden.
        if (cover->isVisibleTo(cover->parentWidget()) == blank)
            continue;
        cover->setGeometry(cover->parentWidget()->rect());
        cover->setVisible(blank);
        if (blank)
            cover->raise();
    }
}

bool RoomBlank::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (QWidget *cover : m_covers) {
            if (cover->parentWidget() == watched)
                cover->setGeometry(cover->parentWidget()->rect());
        }
    }
    return QObject::eventFilter(watched, event);
}
