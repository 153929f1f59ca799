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
    bool used = false; // an opened question tile: its caption struck through, beside the grey
};

// The lit frame is two-tone, dark at the edge and light inside it, and the
// used tile's strike dark edged with light: whatever colour a tile stands on
// or beside, one of the two stands out from it.
inline constexpr QRgb CueDark = 0xff000000;
inline constexpr QRgb CueLight = 0xffffffff;

// The width of the lit frame's dark band, inside the tile's edge, in pixels;
// its light band, inside that, is half as wide (at least 2).
int litFrameWidth(QSize tile);
int litFrameLightWidth(QSize tile);

// The used tile's strike through one caption line of `lineHeight` pixels:
// its dark core and the light edge on either side.
int strikeCoreWidth(qreal lineHeight);
int strikeEdgeWidth(qreal lineHeight);

// Draws a tile into `rect`: its colour, its caption fitted and in black or
// white by contrast, the lit frame and the used tile's strike.
void paintTile(QPainter &painter, const QRect &rect, const TileLook &look);
// The same with the caption fitted already (look/caption.h), for a tile
// that keeps its fit from one painting to the next.
void paintTile(QPainter &painter, const QRect &rect, const TileLook &look, const FittedCaption &fitted);
