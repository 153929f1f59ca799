#pragma once

#include "look/caption.h"
#include "data/questionset.h"

#include <QFont>
#include <QWidget>

#include <array>

class Round;

// The board in miniature, drawn with the board's own tile drawing from the
// round: the tiles' colours, captions and the lit frame. A click on a tile
// does what the same click on the board does.
class MiniBoard : public QWidget
{
    Q_OBJECT

public:
    explicit MiniBoard(Round &round, QWidget *parent = nullptr);

    // Tile (column, row) in this widget; column 1..7, row 0..4.
    QRect tileRect(int column, int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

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

    Round &m_round;
    // A flash repaints a tile twice in a third of a second: each keeps the
    // fit of its caption until what it depends on changes.
    std::array<Fit, ColumnCount * (RowCount + 1)> m_fits;
};
