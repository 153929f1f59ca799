#pragma once

#include "data/questionset.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>

struct BoardMetrics;
struct BoardPlacement;
class QImage;

// What a person sees of the program, for tools that drive it from outside:
// the places of its fixed controls, in their window's client area, and the
// colours its tiles show.

// The chooser: Select, Cancel (shown only for a New Game) and the file list.
inline constexpr QRect ChooserSelect(24, 40, 161, 33);
inline constexpr QRect ChooserCancel(24, 496, 161, 28);
inline constexpr QRect ChooserFiles(192, 40, 353, 461);
// Where a click picks the first file of the list.
inline constexpr QPoint ChooserFirstFile(ChooserFiles.center().x(), ChooserFiles.top() + 8);
// The question window: answer toggle, Next Question and heading.
inline constexpr QRect QuestionToggle(112, 32, 289, 45);
inline constexpr QRect QuestionNext(552, 32, 289, 45);
inline constexpr QRect QuestionHeading(264, 96, 441, 45);

// "(column, row)", for messages.
QString tileText(TilePlace tile);

// Places on the board, in its client area, for the board's metrics.
QRect tilePlace(const BoardMetrics &metrics, TilePlace tile);
QRect newGamePlace(const BoardMetrics &metrics);
// The same for a board placed in its window (the room layout, too).
QRect tilePlace(const BoardPlacement &placement, TilePlace tile);
QRect newGamePlace(const BoardPlacement &placement);

QColor usedGrey();
QColor litWhite();
// The colour a colour name shows, as the data-format guide says.
QColor nameColor(const QString &name);

// The most common colour of `rect`, less a margin, so that a caption drawn
// over a background does not decide.
QColor dominantColor(const QImage &image, QRect rect);
int countPixels(const QImage &image, QRect rect, QColor color);

// What `shot` shows of a board whose client area starts at `origin`: every
// tile that does not show its `expected` colour, said for a person, or
// nothing when all do; and the question tiles shown lit.
QString boardMismatch(const QImage &shot, const BoardMetrics &metrics, QPoint origin,
                      const std::function<QColor(TilePlace)> &expected);
QString boardMismatch(const QImage &shot, const BoardPlacement &placement, QPoint origin,
                      const std::function<QColor(TilePlace)> &expected);
QList<TilePlace> litQuestionTiles(const QImage &shot, const BoardMetrics &metrics, QPoint origin);
QList<TilePlace> litQuestionTiles(const QImage &shot, const BoardPlacement &placement, QPoint origin);

// The files of `dir` in the order the chooser lists them: by name, numbers
// by value, letter case ignored; hidden ones left out.
QStringList chooserOrder(const QString &dir);

// The highlighted row of the file list `files` that covers height `y`, all
// in `shot`'s pixels: its top and height. False when `y` is not highlighted.
bool highlightedRow(const QImage &shot, QRect files, int y, int *top, int *height);
