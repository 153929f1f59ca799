/*
 * Paints one tile in layers, background, then frame, then caption, with the frame and caption in
 * one ink chosen from the background; the shorter overload fits the caption and hands on.
 */
#include "look/tilepainter.h"

#include "look/caption.h"
#include "look/contrast.h"

#include <QPainter>

#include <cmath>

int litFrameWidth(QSize tile)
{
    // A shorter side of 90 gives 7.5, rounded to 8; under 30 the floor of 3 holds.
    return qMax(3, int(std::lround(qMin(tile.width(), tile.height()) / 12.0)));
}

void paintTile(QPainter &painter, const QRect &rect, const TileLook &look)
{
    paintTile(painter, rect, look, fitCaption(look.caption, look.font, rect.size()));
}

void paintTile(QPainter &painter, const QRect &rect, const TileLook &look, const FittedCaption &fitted)
{
    painter.fillRect(rect, look.background);
    const QColor ink = captionColor(look.background);
    if (look.lit) {
        const int frame = litFrameWidth(rect.size());
        const QRect inside = rect.adjusted(frame, frame, -frame, -frame);
        painter.save();
        // Clipped to the ring, the fill leaves the background inside untouched.
        painter.setClipRegion(QRegion(rect).subtracted(QRegion(inside)));
        painter.fillRect(rect, ink);
        painter.restore();
    }
    painter.setPen(ink);
    drawCaption(painter, rect, fitted, look.font);
}
