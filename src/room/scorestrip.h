#pragma once

#include "look/caption.h"
#include "look/metrics.h"

#include <QWidget>

class Scoreboard;
struct BoardMetrics;
struct BoardPlacement;

// The strip under the board, in board units: as tall as half a tile, one
// gap below the last row, as wide as the board.
QRect stripUnderBoard(const BoardMetrics &metrics);
// The same under a board placed in its window (the room layout, too).
QRect stripUnderBoard(const BoardPlacement &placement);

// The teams' names and totals for the room, a cell per team side by side,
// each fitted as a board caption at `captionFont` points (down to `floor`), black or white
// by contrast with the window behind. Nothing of its own is painted but text.
class ScoreStrip : public QWidget
{
    Q_OBJECT

public:
    ScoreStrip(const Scoreboard &scores, QWidget *parent = nullptr);

    void setCaptionFont(int points, qreal floor);
    // A cell's text: the name, a line break and the total.
    static QString cellText(const QString &name, qint64 score);

    struct Cell
    {
        QRect rect;
        FittedCaption caption;
    };
    // Each team's cell as drawn, left to right: all at one size, the
    // largest at which every cell fits (down to the floor).
    QList<Cell> cells() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Scoreboard &m_scores;
    int m_captionFont = BaseHeaderFont; // the board's heading captions' size
    qreal m_captionFloor = CaptionReadableFloor;
};

// The final standings over a whole window: the teams in order, large, with
// tied teams sharing a place ("=2").
class StandingsView : public QWidget
{
    Q_OBJECT

public:
    StandingsView(const Scoreboard &scores, QWidget *parent = nullptr);

    // "1", or "=2" for a place two teams or more share; one line per team.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Scoreboard &m_scores;
};
