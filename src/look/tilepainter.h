#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
struct FittedCaption;

// Everything that decides how one tile looks.
struct TileLook
{
    QColor background;
    QString caption; // line breaks as "\r\n"
    QFont font;      // at the board's size; shrunk to fit when needed
    bool lit = false; // the picker's lit tile: framed, to tell it from a White one
};

// The width of the lit tile's frame, inside its edge, in pixels.
int litFrameWidth(QSize tile);

// Draws a tile into `rect`: its colour, its caption fitted and in black or
// white by contrast, and the lit frame.
void paintTile(QPainter &painter, const QRect &rect, const TileLook &look);
// The same with the caption fitted already (look/caption.h), for a tile
// that keeps its fit from one painting to the next.
void paintTile(QPainter &painter, const QRect &rect, const TileLook &look, const FittedCaption &fitted);
