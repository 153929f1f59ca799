/*
 * Paints a small copy of the board in a widget and turns clicks and keys on it into calls on the
 * Round it was given. The Round holds the game state; the widget keeps just the keyboard's chosen
 * tile and a cache of fitted captions, so a change shows once the Round's tileChanged signal asks
 * for a repaint. Painting, hit testing and the cell functions share tileRect for their geometry,
 * which keeps what is drawn and what is clicked in step. Columns count from 1, and row 0 is the
 * heading above the question rows.
 */
#include "presenter/miniboard.h"

#include "data/questionset.h"
#include "data/showntext.h"
#include "look/colorvalue.h"
#include "look/metrics.h"
#include "look/tilepainter.h"
#include "round/round.h"
#include "round/tilecolors.h"
#include "ui/heldkeys.h"
#include "round/tilenames.h"

#include <QKeyEvent>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The board's own proportions: its tiles and the gaps between them.
constexpr qreal TileUnits = BaseTileSize;
// Just the ratio of the two matters, since tileRect scales both by the same factor.
constexpr qreal GapUnits = TileGap;

} // namespace

MiniBoard::MiniBoard(Round &round, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
{
    setObjectName(QStringLiteral("MiniBoard"));
    setAccessibleName(QStringLiteral("Board"));
    // By Tab only: a click leaves the keys with the remote.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Repaints the one tile that changed, then reports it under its cell number. The Round is held
    // by reference and must outlive this widget.
    connect(&m_round, &Round::tileChanged, this, [this](int column, int row) {
        update(tileRect(column, row));
        cellsChanged(*this, cellOf({column, row}));
    });
}

QSize MiniBoard::sizeHint() const
{
    // The added row is the headings' row.
    return {ColumnCount * 110, (RowCount + 1) * 90};
}

QSize MiniBoard::minimumSizeHint() const
{
    return {ColumnCount * 40, (RowCount + 1) * 32};
}

QRect MiniBoard::tileRect(int column, int row) const
{
    // As wide as the widget allows, the board's shape kept; tiles stretch a
    // little in height, since the widget is wider than a board of squares.
    const qreal unitsWide = ColumnCount * TileUnits + (ColumnCount - 1) * GapUnits;
    const qreal unitsHigh = (RowCount + 1) * TileUnits + RowCount * GapUnits;
    // The width may push the scale to 1.3 times what the height allows. If the height allows 0.5
    // and the width 0.6, the scale is 0.6, and the tile height is then cut so that the rows just
    // fill the widget. Where the width is the tighter limit, tiles stay square.
    const qreal scale = qMin(width() / unitsWide, height() / unitsHigh * 1.3);
    const qreal tileWidth = TileUnits * scale;
    const qreal tileHeight = qMin(TileUnits * scale, (height() - RowCount * GapUnits * scale) / (RowCount + 1));
    const qreal gap = GapUnits * scale;
    const qreal left = (width() - (ColumnCount * tileWidth + (ColumnCount - 1) * gap)) / 2;
    // Rounding outward can add a pixel, which the last step takes off again: a tile from 10.4 to
    // 30.4 becomes 10 to 31, 21 pixels wide, and ends up 20 wide. The board is centred across but
    // starts at the top.
    return QRectF(left + (column - 1) * (tileWidth + gap), row * (tileHeight + gap), tileWidth, tileHeight)
        .toAlignedRect()
        .adjusted(0, 0, -1, -1);
}

void MiniBoard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const TileColors &colors = m_round.tileColors();
    const QuestionSet &items = m_round.set();
    const TilePlace lit = m_round.litTile();
    // The board's fonts to the board's tile size, at the scale of the
    // miniature; the caption is fitted to it as on the board.
    const BoardMetrics metrics = defaultBoardMetrics();
    const int tilePixels = boardUnitsToPixels(QPoint(metrics.TileSize, 0)).x();
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            const QRect rect = tileRect(column, row);
            if (!event->rect().intersects(rect))
                continue;
            const QString text = row == 0 ? shownText(items[headingCaptionSlot(column)], RecordField::Category)
                                          : shownText(items[labelSlot(column, row)], RecordField::Label);
            QFont font(FontFamily);
            // Taken from the height, the side that tileRect may squeeze. If a board tile were 100
            // pixels and this one 40, a 30 point font would become 12; below 6 points it stops
            // shrinking.
            const qreal scale = qreal(rect.height()) / tilePixels;
            font.setPointSizeF(qMax(6.0, qreal(row == 0 ? metrics.HeaderFont : metrics.LabelFont) * scale));
            // The board's floor at the miniature's scale: a heading shrinks
            // to fit, as on the board, before it is cut.
            const qreal floor = qMin(font.pointSizeF(), CaptionReadableFloor * scale);
            // One slot for each tile, column by column: column 2, row 0 lands at index RowCount +
            // 1. The fit is redone when text, font or size differs; the floor needs no check of
            // its own, as it follows from the font and the height.
            Fit &fit = m_fits[std::size_t(column - 1) * (RowCount + 1) + std::size_t(row)];
            if (fit.text != text || fit.font != font || fit.size != rect.size())
                fit = Fit{text, font, rect.size(), fitCaption(text, font, rect.size(), CaptionLines::Wrapped, floor)};
            const bool isLit = lit == TilePlace{column, row};
            paintTile(painter, rect, TileLook{colorFromValue(colors.color(column, row)), text, font, isLit,
                                                         colors.isUsed(column, row)}, fit.fitted);
        }
    }
    if (hasFocus()) {
        // The keyboard's choice, apart from the lit frame: dashed, two-tone.
        const QRect chosen = tileRect(m_chosen.column, m_chosen.row).adjusted(2, 2, -2, -2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawRect(chosen);
        painter.setPen(QPen(Qt::black, 3, Qt::DashLine));
        painter.drawRect(chosen);
    }
}

int MiniBoard::cellCount() const
{
    return ColumnCount * (RowCount + 1);
}

QString MiniBoard::cellName(int cell) const
{
    const TilePlace tile = tileOf(cell);
    return tileName(m_round.set(), tile.column, tile.row);
}

QString MiniBoard::cellDescription(int cell) const
{
    const TilePlace tile = tileOf(cell);
    return tileDescription(m_round, tile.column, tile.row);
}

QRect MiniBoard::cellRect(int cell) const
{
    const TilePlace tile = tileOf(cell);
    return tileRect(tile.column, tile.row);
}

bool MiniBoard::cellSelected(int cell) const
{
    // Selected means the keyboard's choice, not the lit tile.
    return tileOf(cell) == m_chosen;
}

void MiniBoard::pressCell(int cell)
{
    const TilePlace tile = tileOf(cell);
    m_round.activate(tile.column, tile.row);
}

int MiniBoard::currentCell() const
{
    return cellOf(m_chosen);
}

// Clamps at the edges and returns `from` for other keys. Left in column 1 gives max(1, 0) = 1, the
// same tile, which keyPressEvent reads as a key it did not use.
TilePlace MiniBoard::moved(TilePlace from, int key)
{
    switch (key) {
    case Qt::Key_Left:
        return {qMax(1, from.column - 1), from.row};
    case Qt::Key_Right:
        return {qMin(int(ColumnCount), from.column + 1), from.row};
    case Qt::Key_Up:
        return {from.column, qMax(0, from.row - 1)};
    case Qt::Key_Down:
        return {from.column, qMin(int(RowCount), from.row + 1)};
    case Qt::Key_Home:
        return {1, from.row};
    case Qt::Key_End:
        return {int(ColumnCount), from.row};
    default:
        return from;
    }
}

bool MiniBoard::event(QEvent *event)
{
    // The game's keys are taken before any control (room/gamekeys.h): these
    // are asked for, so that Right and Enter move and open here, not Forward.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary press instead of trying
        // shortcuts. The list has to match the keys that keyPressEvent and moved() handle. Keypad
        // keys carry a modifier of their own, hence the second test.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool own = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
            if (own) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void MiniBoard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!HeldKeys::isRepeat(*event))
            m_round.activate(m_chosen.column, m_chosen.row);
        // Returns for a repeat as well, so a held Enter is not passed on to the parent.
        return;
    case Qt::Key_Delete:
        m_round.giveBack(m_chosen.column, m_chosen.row);
        return;
    default:
        break;
    }
    const TilePlace next = moved(m_chosen, event->key());
    if (next == m_chosen) {
        QWidget::keyPressEvent(event);
        return;
    }
    choose(next);
}

void MiniBoard::choose(TilePlace tile)
{
    // The old tile is marked for repaint before m_chosen moves and the new one after, or the old
    // outline would stay. The change is announced last, when currentCell() already gives the new
    // cell.
    update(tileRect(m_chosen.column, m_chosen.row));
    m_chosen = tile;
    update(tileRect(m_chosen.column, m_chosen.row));
    currentCellChanged(*this, cellOf(m_chosen));
}

void MiniBoard::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // Announced on arrival too, since the choice may not have moved since the focus was last here.
    currentCellChanged(*this, cellOf(m_chosen));
}

void MiniBoard::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

TilePlace MiniBoard::tileAt(QPoint position) const
{
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            if (tileRect(column, row).contains(position))
                return {column, row};
        }
    }
    // A point in a gap or outside the board gives the null place that mouseReleaseEvent tests for.
    return {};
}

void MiniBoard::mouseReleaseEvent(QMouseEvent *event)
{
    // The tile under the pointer at release counts, not the one pressed. A click leaves the
    // keyboard's choice where it was.
    const TilePlace place = tileAt(event->position().toPoint());
    if (place.isNull()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_round.activate(place.column, place.row);
    else if (event->button() == Qt::RightButton)
        m_round.giveBack(place.column, place.row);
}
