#include "board/tile.h"

#include "board/caption.h"
#include "ui/colorvalue.h"

#include <QFontMetricsF>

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

void Tile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorFromValue(m_colorValue));
    painter.setPen(Qt::black);
    drawCaption(painter, rect(), fitCaption(text(), font(), size()), font());
}
