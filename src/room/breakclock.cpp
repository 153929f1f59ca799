/*
 * Lays a countdown face over the board while the round's room view is Break. The signals of the
 * round and its countdown all lead to show(), which reads the current state afresh, so it does not
 * matter which comes first. An event filter on the board keeps the face at the board's size.
 */
#include "room/breakclock.h"

#include "room/countdownface.h"
#include "round/countdown.h"
#include "round/round.h"

#include <QEvent>
#include <QWidget>

BreakClock::BreakClock(Round &round, QWidget &board, QObject *parent)
    : QObject(parent)
    , m_round(round)
    , m_face(new CountdownFace(&board))
{
    m_face->setObjectName(QStringLiteral("BreakClock"));
    // The question window's navy: the room is between questions.
    m_face->setFill(QColor(0, 0, 128));
    m_face->setGeometry(board.rect());
    m_face->hide();
    board.installEventFilter(this);
    connect(&m_round, &Round::roomViewChanged, this, &BreakClock::show);
    connect(&m_round.countdown(), &Countdown::remainingChanged, this, &BreakClock::show);
    connect(&m_round.countdown(), &Countdown::stateChanged, this, &BreakClock::show);
    show();
}

void BreakClock::show()
{
    const bool shown = m_round.roomView() == RoomView::Break;
    if (shown)
        m_face->setText(m_round.countdown().text());
    // isVisibleTo() tells whether the face would show if the board did, so the comparison also
    // holds while the board itself is hidden.
    if (m_face->isVisibleTo(m_face->parentWidget()) == shown)
        return;
    if (shown) {
        m_face->setGeometry(m_face->parentWidget()->rect());
        m_face->raise();
    }
    m_face->setVisible(shown);
}

bool BreakClock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_face->parentWidget())
        m_face->setGeometry(m_face->parentWidget()->rect());
    return QObject::eventFilter(watched, event);
}
