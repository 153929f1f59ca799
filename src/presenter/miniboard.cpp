/*
 * Draws the game's grid at a reduced scale and passes clicks on it to the real tiles. tileRect is
 * the one source of geometry: painting, hit testing and the partial repaint after a colour change
 * go through it, so they cannot disagree. Each paint reads text, font, colour and lit state afresh
 * from the board; just the caption fits are kept between paints.
 */
#include "presenter/miniboard.h"

#include "board/gamegrid.h"
#include "board/tile.h"
#include "board/tilecolors.h"
#include "look/tilepainter.h"
#include "data/questionset.h"
#include "look/colorvalue.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The board's own proportions: tiles of 120 units with gaps of 4.
constexpr qreal TileUnits = 120;
constexpr qreal GapUnits = 4;

} // namespace

MiniBoard::MiniBoard(GameGrid &board, QWidget *parent)
    : QWidget(parent)
    , m_board(board)
{
    setObjectName(QStringLiteral("MiniBoard"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&m_board.tileColors(), &TileColors::colorChanged, this,
            [this](int column, int row) { update(tileRect(column, row)); });
}

QSize MiniBoard::sizeHint() const
{
    return {7 * 110, 5 * 90};
}

QSize MiniBoard::minimumSizeHint() const
{
    return {7 * 40, 5 * 32};
}

QRect MiniBoard::tileRect(int column, int row) const
{
    // As wide as the widget allows, the board's shape kept; tiles stretch a
    // little in height, since the widget is wider than a board of squares.
    const qreal unitsWide = ColumnCount * TileUnits + (ColumnCount - 1) * GapUnits;
    const qreal unitsHigh = (RowCount + 1) * TileUnits + RowCount * GapUnits;
    // The factor 1.3 lets the width grow past what square tiles would allow, and tileHeight then
    // shrinks so the five rows still fit. At 770 by 450 the scale is min(770 / 864, 450 / 616 *
    // 1.3) = 0.89, which makes tiles about 107 wide and 87 high.
    const qreal scale = qMin(width() / unitsWide, height() / unitsHigh * 1.3);
    const qreal tileWidth = TileUnits * scale;
    const qreal tileHeight = qMin(TileUnits * scale, (height() - RowCount * GapUnits * scale) / (RowCount + 1));
    const qreal gap = GapUnits * scale;
    const qreal left = (width() - (ColumnCount * tileWidth + (ColumnCount - 1) * gap)) / 2;
    return QRectF(left + (column - 1) * (tileWidth + gap), row * (tileHeight + gap), tileWidth, tileHeight)
        .toAlignedRect()
        .adjusted(0, 0, -1, -1);
}

void MiniBoard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const TileColors &colors = m_board.tileColors();
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            const Tile *tile = m_board.tile(column, row);
            const QRect rect = tileRect(column, row);
            if (!event->rect().intersects(rect))
                continue;
            // The board's font, to the scale of the miniature; the caption
            // is fitted to it as on the board.
            QFont font = tile->font();
            // A tile without height would mean a division by zero, so its font stays unscaled.
            // Otherwise a 36 point font on a tile 180 high becomes 18 points at 90.
            if (tile->height() > 0)
                font.setPointSizeF(qMax(6.0, font.pointSizeF() * rect.height() / tile->height()));
            // Five fits to a column, heading first: column 3, row 2 is entry 2 * 5 + 2 = 12.
            Fit &fit = m_fits[std::size_t(column - 1) * (RowCount + 1) + std::size_t(row)];
            // These are the three inputs of fitCaption; another input would have to be stored and
            // compared here too.
            if (fit.text != tile->text() || fit.font != font || fit.size != rect.size())
                fit = Fit{tile->text(), font, rect.size(), fitCaption(tile->text(), font, rect.size())};
            paintTile(painter, rect, TileLook{colorFromValue(colors.color(column, row)), tile->text(), font, tile->isLit()},
                      fit.fitted);
        }
    }
}

TilePlace MiniBoard::tileAt(QPoint position) const
{
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            if (tileRect(column, row).contains(position))
                return {column, row};
        }
    }
    // A point in a gap or margin belongs to no tile, and mouseReleaseEvent leaves such a release
    // to QWidget.
    return {};
}

void MiniBoard::mouseReleaseEvent(QMouseEvent *event)
{
    const TilePlace place = tileAt(event->position().toPoint());
    if (place.isNull()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    Tile *tile = m_board.tile(place.column, place.row);
    // Going through the tile itself runs whatever is connected to it on the board. Other buttons
    // are accepted but do nothing.
    if (event->button() == Qt::LeftButton)
        tile->click();
    else if (event->button() == Qt::RightButton)
        Q_EMIT tile->rightClicked();
}
