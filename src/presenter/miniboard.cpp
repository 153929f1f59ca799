#include "presenter/miniboard.h"

#include "data/questionset.h"
#include "data/showntext.h"
#include "look/colorvalue.h"
#include "look/metrics.h"
#include "look/tilepainter.h"
#include "round/round.h"
#include "round/tilecolors.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The board's own proportions: tiles of 120 units with gaps of 4.
constexpr qreal TileUnits = 120;
constexpr qreal GapUnits = 4;

} // namespace

MiniBoard::MiniBoard(Round &round, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
{
    setObjectName(QStringLiteral("MiniBoard"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&m_round, &Round::tileChanged, this, [this](int column, int row) { update(tileRect(column, row)); });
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
            font.setPointSizeF(qMax(6.0, qreal(row == 0 ? metrics.HeaderFont : metrics.LabelFont) * rect.height()
                                             / tilePixels));
            Fit &fit = m_fits[std::size_t(column - 1) * (RowCount + 1) + std::size_t(row)];
            if (fit.text != text || fit.font != font || fit.size != rect.size())
                fit = Fit{text, font, rect.size(), fitCaption(text, font, rect.size())};
            const bool isLit = lit == TilePlace{column, row};
            paintTile(painter, rect, TileLook{colorFromValue(colors.color(column, row)), text, font, isLit,
                                                         colors.isUsed(column, row)}, fit.fitted);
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
    if (event->button() == Qt::LeftButton)
        m_round.activate(place.column, place.row);
    else if (event->button() == Qt::RightButton)
        m_round.giveBack(place.column, place.row);
}
