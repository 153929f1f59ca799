#include "ui/clickablefield.h"

#include <QMouseEvent>

#include <utility>

ClickableField::ClickableField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void ClickableField::setActsAsButton(bool button)
{
    m_button = button;
    // Tab reaches the buttons only; the game's keys stay the game's
    // (room/gamekeys.h), so a focused button takes none of them.
    setFocusPolicy(button ? Qt::StrongFocus : Qt::NoFocus);
}

void ClickableField::click()
{
    if (m_button && isEnabled())
        Q_EMIT clicked();
}

bool ClickableField::event(QEvent *event)
{
    // A read-only field would ask for the arrows and Home/End to move its
    // cursor; as a button or heading it has no keys of its own, and the
    // game's go on working while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void ClickableField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    m_endsDoubleClick = false;
}

void ClickableField::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    m_endsDoubleClick = true;
}

void ClickableField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A double click is one click: its second release would undo the first.
    const bool secondOfDouble = std::exchange(m_endsDoubleClick, false);
    // A release outside the field cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && !secondOfDouble && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
