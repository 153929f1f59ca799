#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>

class QPainter;
#include <QRect>
#include <QRectF>

// How a caption is laid out in its box: tiles wrap at spaces and at the line
// breaks of "<BR>"; the question window's heading is a one-line field.
enum class CaptionLines { Wrapped, Single };

// The smallest size, in points, that a caption is shrunk to; a caption that
// does not fit even then is elided.
inline constexpr qreal CaptionReadableFloor = 10;

struct FittedCaption
{
    qreal pointSize = 0; // the size it is drawn at
    bool elided = false; // did not fit at the floor: cut, with "…"
    QStringList lines;   // as drawn, top to bottom
    int realLayouts = 0; // layouts of the real text made to choose the size; the others were modelled
};

// The sizes a text is fitted at, largest first: `base`, then each whole
// point below it down to `floor`, which ends the list. A base at or below the
// floor is the only size. What fits at one size is taken to fit at every
// smaller one, so fitting searches this list by halves.
QList<qreal> fittingSizes(qreal base, qreal floor);

// The first of `count` sizes, largest first, at which `fits` holds; `count`
// when none does. When given, `guess` is a cheap stand-in for `fits` that is
// searched first: `fits` then only confirms its answer and the size before
// it, and searches on outward from the guess where the two disagree.
qsizetype firstFittingSize(qsizetype count, const std::function<bool(qsizetype)> &fits,
                           const std::function<bool(qsizetype)> &guess = {});

// The smallest whole point size, no smaller than `points`, at which
// `font`'s capitals are at least `capPixels` tall; `points` when 0.
int pointsForCapHeight(const QFont &font, int points, int capPixels);

// The space kept clear inside the left and right edges of a box, in pixels.
int captionMargin(QSize box);

// `caption` in `font` at its own size when it fits `box` (pixels) less the
// margins; otherwise at the largest whole point size down to the floor that
// fits; below that, elided at the floor. A font already smaller than the
// floor is never shrunk. The room layout raises the floor with its scale.
FittedCaption fitCaption(const QString &caption, const QFont &font, QSize box,
                         CaptionLines mode = CaptionLines::Wrapped, qreal floor = CaptionReadableFloor);

// Whether `caption` laid out as the real text in `font` at its size fits
// `box`, as fitCaption decides it.
bool captionFits(const QString &caption, const QFont &font, QSize box, CaptionLines mode = CaptionLines::Wrapped);

// A board tile's caption as the board fits it: Arial at `pointSize` in the
// pixels of `tile`, a tile's place in board units (a tile's pixel size
// depends on where it stands); works without a window.
FittedCaption fitTileCaption(const QString &caption, const QRect &tile, qint16 pointSize,
                             qreal floor = CaptionReadableFloor);
// The same for a tile of `tileSize` board units at the window's corner.
FittedCaption fitTileCaption(const QString &caption, qint16 tileSize, qint16 pointSize,
                             qreal floor = CaptionReadableFloor);

// Draws `fitted` centred in `box` with the painter's pen, in `font`'s
// family at the fitted size.
void drawCaption(QPainter &painter, const QRect &box, const FittedCaption &fitted, const QFont &font);
// Where drawCaption puts each line: its advance wide, a line high.
QList<QRectF> captionLineRects(const QRect &box, const FittedCaption &fitted, const QFont &font);

// Where a line of text really leaves ink, in pixels, relative to the start of
// its baseline (negative y is above it), as drawn with font fallback; a null
// rectangle for a line without ink.
QRect inkBox(const QString &line, const QFont &font);

// Whether every character of `line` is drawn from `font` itself, not from a
// fallback font whose ascent and descent may differ from its own.
bool drawnFromFontAlone(const QString &line, const QFont &font);
