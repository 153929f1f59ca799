#pragma once

#include "round/tileopening.h"
#include "look/metrics.h"

#include <QWidget>

#include <array>

class Announcer;
class Picker;
class QButtonGroup;
class QPushButton;
class QTimer;
class Round;
class Tile;
class TileColors;

// The board window: seven columns of a heading tile and four question tiles,
// and the New Game button, showing the round's tiles and calling its actions.
class GameGrid : public QWidget
{
    Q_OBJECT

public:
    explicit GameGrid(Round &round, QWidget *parent = nullptr);
    ~GameGrid() override;

    // Builds the board from the question set: metrics from the width in
    // slot 0, then the tiles' places, captions, fonts and colours, the
    // round's tiles all coloured from the set.
    void SetupGrid();

    // Tile (column, row): column 1..7, row 0..4, row 0 being the heading.
    Tile *tile(int column, int row) const;
    Round &round() const { return m_round; }
    const BoardMetrics &metrics() const { return m_placement.metrics; }
    const BoardPlacement &placement() const { return m_placement; }
    // The room layout, Z: the board fills its window whatever the width.
    bool roomLayout() const;

    // With teams the room's scores go under the board: a width that fits the
    // window leaves them room.
    void setRoomBelowBoard(bool room);
    // Readies the hidden board for its first showing, a piece at a time, so
    // that the chooser stays responsive meanwhile; then `prepared`.
    void prepare();

public Q_SLOTS:
    // Switches to the room layout for the rest of the run, and back.
    void toggleRoomLayout();
    void setRoomLayout(bool on);

Q_SIGNALS:
    void newGameClicked();
    void closed();
    // A board build has laid the tiles out from a new set.
    void boardBuilt();
    // The tiles have been placed anew: the metrics may have changed.
    void boardLaidOut();
    void prepared();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // What a width that is not a number fits before the window is sized.
    QSize fitArea() const;
    // Places the tiles, their fonts and the New Game button from the metrics.
    void layOut();
    // The tiles' places and fonts and New Game's place, from the placement.
    void placeTiles();
    // The board as it stands in a window of `window` pixels, with the
    // scores' room below it when they show.
    BoardPlacement placementFor(QSize window) const;
    // Lays the board out again for its window, unless it stands so already.
    void fitToWindow();
    // The user cannot move the board: it goes back to its place, maximised
    // (or full screen) on its screen, whatever the window manager did.
    void keepInPlace();
    void returnToPlace();
    // Frames the picker's lit tile, and only it.
    void markLitTile();
    // What assistive technology reads for a tile: its name from the set,
    // its state from the round.
    void nameTiles();
    void describeTile(int column, int row);

    Round &m_round;
    std::array<QButtonGroup *, ColumnCount> m_columns{};
    QPushButton *m_newGame;
    Announcer *m_announcer; // says which tile the picker lit
    BoardPlacement m_placement;
    QTimer *m_placeTimer; // a return to its place, once the window manager is done
    int m_placeAttempts = 0; // returns in a row that did not stick
    bool m_roomBelow = false; // the board leaves room for the scores under it
    TilePlace m_marked; // the tile framed as lit, or (0, 0)
};
