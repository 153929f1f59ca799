#pragma once

#include "board/tileopening.h"
#include "look/metrics.h"

#include <QWidget>

#include <array>

class Clock;
class Picker;
class PointerHider;
class QAGrid;
class QButtonGroup;
class QPushButton;
class QScreen;
class QTimer;
class RandomSource;
class Tile;
class TileColors;
struct GameState;

// The board window: seven columns of a heading tile and four question tiles,
// and the New Game button.
class GameGrid : public QWidget
{
    Q_OBJECT

public:
    GameGrid(GameState &state, QAGrid &question, Clock &clock, RandomSource &random, QWidget *parent = nullptr);
    ~GameGrid() override;

    // Builds the board from the question set: metrics from the width in
    // slot 0, then the tiles' places, captions, fonts and colours.
    void SetupGrid();

    // Tile (column, row): column 1..7, row 0..4, row 0 being the heading.
    Tile *tile(int column, int row) const;
    TileColors &tileColors() const { return *m_colors; }
    Picker &picker() const { return *m_picker; }
    const BoardMetrics &metrics() const { return m_placement.metrics; }
    const BoardPlacement &placement() const { return m_placement; }
    // The room layout, Z: the board fills its window whatever the width.
    bool roomLayout() const;
    QAGrid &questionWindow() const { return m_question; }

    // Puts the board and the question window, both hidden, on `screen`.
    void moveToScreen(QScreen *screen);

    // With teams the room's scores go under the board: a width that fits the
    // window leaves them room.
    void setRoomBelowBoard(bool room);
    // Gives tile (column, row) its loaded colour back, as a right-click on a
    // used tile does.
    void giveBackTile(int column, int row);

    // Readies the hidden board and question window for their first showing,
    // a window at a time, so that the chooser stays responsive meanwhile.
    void prepare();

public Q_SLOTS:
    // Switches to the room layout for the rest of the run, and back.
    void toggleRoomLayout();
    void setRoomLayout(bool on);

Q_SIGNALS:
    void roomLayoutChanged(bool on);
    void newGameClicked();
    void closed();
    // The tiles have been placed anew: the metrics may have changed.
    void boardLaidOut();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The click handler of tile array `column`, for the tile in `row`.
    void tileClicked(int column, int row);
    void openTile(int column, int row);
    // A right-click: a used question tile gets its loaded colour back.
    void undoTile(int column, int row);
    void toggleFullScreen();
    // What a width that is not a number fits before the window is sized.
    QSize fitArea() const;
    // Places the tiles, their fonts, the New Game button and the question
    // window's layout from the metrics.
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

    GameState &m_state;
    QAGrid &m_question;
    TileColors *m_colors;
    Picker *m_picker;
    std::array<QButtonGroup *, ColumnCount> m_columns{};
    QPushButton *m_newGame;
    BoardPlacement m_placement;
    QTimer *m_placeTimer; // a return to its place, once the window manager is done
    PointerHider *m_pointer; // hidden over the room's windows in full screen
    int m_placeAttempts = 0; // returns in a row that did not stick
    bool m_roomBelow = false; // the board leaves room for the scores under it
    TilePlace m_marked; // the tile framed as lit, or (0, 0)
    TileColorNames m_loadedColorNames; // as the file gave them, taken at every build
};
