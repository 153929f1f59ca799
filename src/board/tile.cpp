#include "board/tile.h"

#include "look/colorvalue.h"
#include "look/tilepainter.h"

#include <QMouseEvent>
#include <QPainter>

Tile::Tile(QWidget *parent)
    : QPushButton(parent)
{
    // Tiles are played with the mouse; keys belong to the window.
    setFocusPolicy(Qt::NoFocus);
}

void Tile::setColorValue(quint32 value)
{
    m_colorValue = value;
    update();
}

void Tile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT rightClicked();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void Tile::setLit(bool lit)
{
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void Tile::setUsed(bool used)
{
    if (m_used == used)
        return;
    m_used = used;
    update();
}

void Tile::setCaptionFloor(qreal floor)
{
    if (m_captionFloor == floor)
        return;
    m_captionFloor = floor;
    update();
}

void Tile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A flash repaints a tile twice in a third of a second: fit only when
    // what the fit depends on has changed.
    const FitKey key{text(), font(), size(), m_captionFloor};
    if (!(key == m_fitFor)) {
        m_fitted = fitCaption(key.text, key.font, key.size, CaptionLines::Wrapped, key.floor);
        m_fitFor = key;
    }
    paintTile(painter, rect(), TileLook{colorFromValue(m_colorValue), text(), font(), m_lit, m_used}, m_fitted);
}
