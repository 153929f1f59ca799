#pragma once

#include "look/caption.h"
#include "data/questionset.h"
#include "ui/accessibility.h"

#include <QFont>
#include <QWidget>

#include <array>

class Round;

// The board in miniature, drawn with the board's own tile drawing from the
// round: the tiles' colours, captions and the lit frame. A click on a tile
// does what the same click on the board does. Reached by Tab, it keeps a
// choice of its own: the arrows move it, Enter opens that tile (or starts or
// stops the picker on a heading), Delete gives a used tile back. Its tiles
// are read by assistive technology with the board's names.
class MiniBoard : public QWidget, public AccessibleCells
{
    Q_OBJECT

public:
    explicit MiniBoard(Round &round, QWidget *parent = nullptr);

    // Tile (column, row) in this widget; column 1..7, row 0..4.
    QRect tileRect(int column, int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The keyboard's choice, (1, 1) at first.
    TilePlace chosenTile() const { return m_chosen; }

    int cellCount() const override;
    QString cellName(int cell) const override;
    QString cellDescription(int cell) const override;
    QRect cellRect(int cell) const override;
    bool cellSelected(int cell) const override;
    void pressCell(int cell) override;
    int currentCell() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The tile under `position`, or (0, 0).
    TilePlace tileAt(QPoint position) const;

    struct Fit
    {
        QString text;
        QFont font;
        QSize size;
        FittedCaption fitted;
    };

    static int cellOf(TilePlace tile) { return (tile.column - 1) * (RowCount + 1) + tile.row; }
    static TilePlace tileOf(int cell) { return {cell / (RowCount + 1) + 1, cell % (RowCount + 1)}; }
    // The choice moved by an arrow key, or left as it is for any other key.
    static TilePlace moved(TilePlace from, int key);
    void choose(TilePlace tile);

    Round &m_round;
    TilePlace m_chosen{1, 1};
    // A flash repaints a tile twice in a third of a second: each keeps the
    // fit of its caption until what it depends on changes.
    std::array<Fit, ColumnCount * (RowCount + 1)> m_fits;
};
