#pragma once

#include "data/questionset.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The width the board's sizes and the question window's fixed places are
// made for: at any other width W they are scaled by s = W / DesignWidth.
inline constexpr qint16 DesignWidth = 1024;

// The board's sizes at the design width, in board units (the fonts in points).
inline constexpr int BaseTileSize = 120;
inline constexpr int BaseLeftMargin = 32;
inline constexpr int BaseTopMargin = 64;
inline constexpr int BaseHeaderFont = 16;
inline constexpr int BaseLabelFont = 36;
inline constexpr int BaseQuestionFont = 28;

// The board's sizes, scaled from the display width W by s = W / DesignWidth.
struct BoardMetrics
{
    qint16 W = 0;
    qint16 TileSize = 0;
    qint16 LeftMargin = 0;
    qint16 TopMargin = 0;
    qint16 HeaderFont = 0;   // points
    qint16 LabelFont = 0;    // points
    qint16 QuestionFont = 0; // points

    bool operator==(const BoardMetrics &) const = default;
};

// The family of every text on the board and in the question window.
inline const QString FontFamily = QStringLiteral("Arial");

// The width a board is laid out at before a set gives one, and that a check
// judges by when the set leaves the width to the screen.
inline constexpr qint16 DefaultWidth = DesignWidth;

// Space between neighbouring tiles, in board units, as a width stands; the
// room layout scales it with the tiles.
inline constexpr int TileGap = 4;

// New Game's size, in pixels, as a width stands; the room layout scales it
// with the board when the board is larger than at 1024.
inline constexpr QSize NewGameSize(81, 25);

// The capital height, in pixels, that the room layout's headings and team
// strip start at: 1/40 of the screen's height, the common rule for a text read
// across a large room.
int roomCapHeight(int screenHeight);

// The width in slot 0 as a 16-bit whole number, a half rounded to even;
// nothing when it is not a number or does not fit.
std::optional<qint16> parseDisplayWidth(const QString &text);

// The metrics for W, or nothing when W is too small to draw: a tile, a margin,
// a font or the question area would come out 0 or below.
std::optional<BoardMetrics> boardMetrics(qint16 W);
BoardMetrics defaultBoardMetrics();

// The metrics for the width in slot 0 or, when that is unusable (`auto`, or
// any other text that is not a usable width), for the largest width that fits
// `area`: the client area that the maximised or full-screen windows get.
BoardMetrics boardMetrics(const QString &widthText, QSize area);
// True when that is so: the width in slot 0 cannot be drawn at.
bool fitsTheScreen(const QString &widthText);
// True when the width in slot 0 is `auto` (any letter case), the way to ask
// for that on purpose.
bool isAutoWidth(const QString &widthText);

// Tile (column, row) in board units; column 1..7, row 0..4.
QRect tileRect(const BoardMetrics &metrics, int column, int row);

// Where the board stands in its window, in board units.
struct BoardPlacement
{
    BoardMetrics metrics;
    QPoint origin;          // tile (1, 0)'s top left corner
    QPoint newGame;         // the New Game button's top left corner
    bool fillsWindow = false; // the room layout, not the file's width as it stands
    int gap = TileGap;      // between neighbouring tiles, in board units
    QSize newGameSize = NewGameSize; // pixels
    int capHeight = 0;      // pixels the headings' and strip's capitals start at; 0 as the width stands

    bool operator==(const BoardPlacement &) const = default;
};

// The file's width as it stands: margins from the window's top left corner.
BoardPlacement placedAtWidth(const BoardMetrics &metrics);
// The room layout: the largest board whose tiles, with the margins of the
// width they are drawn at on every side, fit a window of `window` pixels,
// in its middle; New Game where it stands beside such a board. With
// `roomBelow`, a strip half a tile high one gap under the last row counts
// as part of the board (the teams' scores). The gaps and New Game grow with
// the tiles; the headings start at the capital height for a screen
// `screenHeight` pixels high (the window's height when 0).
BoardPlacement placedToFill(QSize window, bool roomBelow = false, int screenHeight = 0);
QRect tileRect(const BoardPlacement &placement, int column, int row);

// True when a number as the width keeps the board wholly inside a board
// window of `boardWindow` pixels and the question area inside `screen`.
bool widthFits(const BoardMetrics &metrics, QSize boardWindow, QSize screen);
// The board for the width in slot 0: as it stands when it is a usable
// number that fits, and unless `roomLayout` is asked for; otherwise filling
// `boardWindow`.
BoardPlacement boardPlacement(const QString &widthText, bool roomLayout, QSize boardWindow, QSize screen,
                              bool roomBelow = false);

// How much larger than at the width's own layout the room layout draws the
// question window's fixed places and every text's smallest size: the
// board's own scale, W / DesignWidth; 1 for a width as it stands.
double layoutScale(const BoardMetrics &metrics, bool fillsWindow);

// Board units to the window's pixels. The scale is fixed, whatever the
// window's size: a unit is 0.9921875 px across and 0.9648444 px down.
QRect boardUnitsToPixels(const QRect &units);
QPoint boardUnitsToPixels(const QPoint &units);

// The smallest size, in points, that a question is shrunk to; below it the
// question area scrolls.
inline constexpr qreal QuestionReadableFloor = 12;

// The question area's top, in pixels at the design width; it is scaled with
// the heading above it.
inline constexpr int QuestionAreaTop = 200;

// The question window, in pixels: its normal size and its question area.
QSize questionWindowSize(const BoardMetrics &metrics);
QRect questionArea(const BoardMetrics &metrics);

// The question window's controls and question area, in pixels.
struct QuestionLayout
{
    QRect toggle;  // Text3
    QRect next;    // Text4
    QRect heading; // Text2
    QRect area;    // Text1
    qreal controlFont = 24; // points, of the heading and the two controls
    qreal scale = 1;        // of the fixed places, fonts and floors: W / DesignWidth

    bool operator==(const QuestionLayout &) const = default;
};

// The width as it stands: the controls at their places for DesignWidth,
// scaled by W / DesignWidth as the question's text is, from the window's
// top left corner.
QuestionLayout questionLayout(const BoardMetrics &metrics);
// The room layout: laid out from the window's own size and scaled as the
// board is, the question area as wide as the window less its margins.
QuestionLayout questionLayout(const BoardMetrics &metrics, QSize window);
// Where the question window shows the countdown: beside the heading, from
// below Text3 and Text4 to the heading's foot, on whichever side is wider,
// so that it covers no control and no line of the question. The right side
// reaches the question area's edge; empty when neither side has room.
QRect countdownPlace(const QuestionLayout &layout);

// Pixels that the board needs, from the window's corner to the board's far
// corner; and that both windows need, the question window with its whole
// question area.
QSize boardPixelSize(const BoardMetrics &metrics);
QSize screenSizeNeeded(const BoardMetrics &metrics);

// The largest width whose board and question window both fit `area`, in
// pixels; 0 when none does. Never wider than `area`, since the question
// window is W pixels wide.
qint16 largestFittingWidth(QSize area);

// Said of a number as the width that puts part of the board or the question
// area off `screen`, where the game lays out as for `auto`; empty when the
// width fits there.
QString widthMisfitText(const BoardMetrics &metrics, QSize screen);

// The screens a presenter is most likely to meet, for "the largest width that fits":
// old projectors, small 16:9 ones, laptops, full HD, 16:10 and 4K.
inline const QList<QSize> ReferenceScreens = {QSize(1024, 768),  QSize(1280, 720),  QSize(1366, 768),
                                              QSize(1920, 1080), QSize(1920, 1200), QSize(3840, 2160)};

// The widths a set most often gives, offered in the editor after "auto".
inline const QList<qint16> CommonWidths = {800, 1024, 1152, 1280, 1440, 1920};
