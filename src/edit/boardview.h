#pragma once

#include "data/gamestate.h"
#include "look/metrics.h"

#include <QSet>
#include <QWidget>

#include <memory>

class GameGrid;
class Round;
class SystemClock;
class SystemRandom;

// The board as the game draws it: a game board window of the editor's own,
// never shown, is built from the set and drawn scaled into this widget.
// Tiles are chosen by click or with the arrow keys; row 0 is a heading.
class BoardView : public QWidget
{
    Q_OBJECT

public:
    explicit BoardView(QWidget *parent = nullptr);
    ~BoardView() override;

    // Builds the board from `items`, as a game build does.
    void setItems(const QuestionSet &items);
    const BoardMetrics &metrics() const;
    // The game's tile (column, row), as built.
    QWidget *tile(int column, int row) const;

    TilePlace selectedTile() const { return m_selected; }
    void selectTile(TilePlace tile);
    // Tiles marked as having something to check.
    void setFlaggedTiles(const QSet<TilePlace> &tiles);
    bool isFlagged(TilePlace tile) const { return m_flagged.contains(tile); }

    // Where tile (column, row) shows in this widget.
    QRect tileRectInView(TilePlace tile) const;

Q_SIGNALS:
    void tileSelected(TilePlace tile);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QSize sizeHint() const override;

private:
    QRect boardSource() const; // the board's part of the game window, in its pixels
    QTransform toView() const;

    GameState m_state;
    std::unique_ptr<SystemClock> m_clock;
    std::unique_ptr<SystemRandom> m_random;
    std::unique_ptr<Round> m_round;
    std::unique_ptr<GameGrid> m_grid;
    TilePlace m_selected{1, 1};
    QSet<TilePlace> m_flagged;
};
