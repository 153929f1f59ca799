#pragma once

#include "data/gamestate.h"
#include "look/metrics.h"
#include "ui/accessibility.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <memory>

class GameGrid;
class Round;
class SystemClock;
class SystemRandom;

// The board as the game draws it: a game board window of the editor's own,
// never shown, is built from the set and drawn scaled into this widget.
// Tiles are chosen by click or with the arrow keys; row 0 is a heading.
// Each tile is read as the game's board reads it; pressing one chooses it.
class BoardView : public QWidget, public AccessibleCells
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

    int cellCount() const override;
    QString cellName(int cell) const override;
    QString cellDescription(int cell) const override;
    QRect cellRect(int cell) const override;
    bool cellSelected(int cell) const override;
    void pressCell(int cell) override;
    int currentCell() const override;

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
    // Tells assistive technology of the tiles whose names or states changed.
    void tilesChanged();
    static int cellOf(TilePlace tile) { return (tile.column - 1) * (RowCount + 1) + tile.row; }
    static TilePlace tileOf(int cell) { return {cell / (RowCount + 1) + 1, cell % (RowCount + 1)}; }

    GameState m_state;
    std::unique_ptr<SystemClock> m_clock;
    std::unique_ptr<SystemRandom> m_random;
    std::unique_ptr<Round> m_round;
    std::unique_ptr<GameGrid> m_grid;
    TilePlace m_selected{1, 1};
    QSet<TilePlace> m_flagged;
    QStringList m_toldTiles; // each tile's name and description as last told
};
