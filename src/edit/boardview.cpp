/*
 * Draws the editor's board by rendering a hidden GameGrid, so the tiles look as the game lays them
 * out. setItems() puts the questions into the state the grid's round refers to and rebuilds the
 * grid. Painting, clicks and tileRectInView() then share one transform, toView(), from the grid's
 * pixels to this widget's, so a tile is hit where it is drawn. A click or an arrow key ends in
 * selectTile(), which keeps the place in range and emits tileSelected() when it changes.
 */
#include "edit/boardview.h"

#include "board/gamegrid.h"
#include "board/tile.h"
#include "round/round.h"
#include "ui/clock.h"
#include "ui/randomsource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Room around the tiles, in the game window's pixels.
constexpr int Border = 12;

} // namespace

// The round holds on to the state, clock and random source, and the grid is built on the round, so
// the members must stay declared in this order.
BoardView::BoardView(QWidget *parent)
    : QWidget(parent)
    , m_clock(std::make_unique<SystemClock>())
    , m_random(std::make_unique<SystemRandom>())
    , m_round(std::make_unique<Round>(m_state, *m_clock, *m_random))
    , m_grid(std::make_unique<GameGrid>(*m_round))
{
    // Without a focus policy the widget would get no arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    // Small enough for the editor to fit a small screen in large text.
    setMinimumSize(280, 180);
    // Qt no longer clears the background, so paintEvent() has to fill the whole widget, the bands
    // beside the board included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
BoardView::~BoardView() = default;

void BoardView::setItems(const QuestionSet &items)
{
    // The state comes first, since SetupGrid() builds the tiles from it.
    m_state.QAData = items;
    m_grid->SetupGrid();
    // Drawn without ever being shown: it only needs room for the board.
    const QRect source = boardSource();
    m_grid->resize(source.right() + Border, source.bottom() + Border);
    update();
}

const BoardMetrics &BoardView::metrics() const
{
    return m_grid->metrics();
}

QWidget *BoardView::tile(int column, int row) const
{
    return m_grid->tile(column, row);
}

void BoardView::selectTile(TilePlace tile)
{
    // Places out of range are pulled to the nearest tile, so keyPressEvent() may step past an
    // edge: left from column 1 asks for column 0, gets 1 again, and no signal goes out.
    tile.column = std::clamp(tile.column, 1, ColumnCount);
    tile.row = std::clamp(tile.row, 0, RowCount);
    if (tile == m_selected)
        return;
    // Stored before the signal, because listeners ask selectedTile() for the new place.
    m_selected = tile;
    update();
    Q_EMIT tileSelected(m_selected);
}

void BoardView::setFlaggedTiles(const QSet<TilePlace> &tiles)
{
    if (tiles == m_flagged)
        return;
    m_flagged = tiles;
    update();
}

QRect BoardView::boardSource() const
{
    // The top left heading and the bottom right tile are opposite corners, so their union spans
    // the board.
    const QRect first = m_grid->tile(1, 0)->geometry();
    const QRect last = m_grid->tile(ColumnCount, RowCount)->geometry();
    return first.united(last).adjusted(-Border, -Border, Border, Border);
}

QTransform BoardView::toView() const
{
    const QRect source = boardSource();
    // The smaller ratio fits both ways. A source of 1000 by 500 in a view of 500 by 400 gets
    // min(0.5, 0.8) = 0.5, and the spare height is split into 75 above and below.
    const qreal scale = std::min(width() / qreal(source.width()), height() / qreal(source.height()));
    const QPointF offset((width() - source.width() * scale) / 2, (height() - source.height() * scale) / 2);
    QTransform transform;
    // QTransform applies the last call first: a point is moved to the source's origin, scaled,
    // then centred.
    transform.translate(offset.x(), offset.y());
    transform.scale(scale, scale);
    transform.translate(-source.left(), -source.top());
    return transform;
}

QRect BoardView::tileRectInView(TilePlace tile) const
{
    return toView().mapRect(m_grid->tile(tile.column, tile.row)->geometry());
}

QSize BoardView::sizeHint() const
{
    return {720, 540};
}

void BoardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect source = boardSource();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toView());
    // The source's corner is also the target offset, so each tile lands at its own geometry's
    // coordinates and toView() fits it.
    m_grid->render(&painter, source.topLeft(), QRegion(source), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing);
    for (const TilePlace flagged : std::as_const(m_flagged)) {
        // A warning mark in the tile's top right corner.
        const QRectF box = tileRectInView(flagged);
        // A quarter of the tile's width within limits: 15 for a tile 60 wide, 8 for one 20 wide,
        // 22 for one 120 wide.
        const qreal size = std::clamp(box.width() / 4, 8.0, 22.0);
        QPainterPath mark;
        mark.moveTo(box.right() - size, box.top());
        mark.lineTo(box.right(), box.top());
        mark.lineTo(box.right(), box.top() + size);
        mark.closeSubpath();
        painter.fillPath(mark, QColor(230, 120, 0));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawPath(mark);
    }
    // The selection: a dark frame with a light line inside, seen on every colour.
    const QRectF selected = QRectF(tileRectInView(m_selected)).adjusted(-1, -1, 1, 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(20, 20, 20), 6));
    painter.drawRect(selected);
    // The dark pen reaches 3 pixels inwards and this line covers 3 to 5, so they touch without
    // overlapping. Its colour shows the focus, which is why both focus events repaint.
    painter.setPen(QPen(hasFocus() ? QColor(255, 215, 0) : Qt::white, 2));
    painter.drawRect(selected.adjusted(4, 4, -4, -4));
}

void BoardView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void BoardView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void BoardView::mousePressEvent(QMouseEvent *event)
{
    // The click goes back through the inverse of the drawing's transform; one on the border or
    // between tiles matches no tile and is left to QWidget.
    const QPointF at = toView().inverted().map(event->position());
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            if (m_grid->tile(column, row)->geometry().contains(at.toPoint())) {
                selectTile({column, row});
                return;
            }
        }
    }
    QWidget::mousePressEvent(event);
}

void BoardView::keyPressEvent(QKeyEvent *event)
{
    TilePlace step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    selectTile({m_selected.column + step.column, m_selected.row + step.row});
}
