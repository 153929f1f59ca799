/*
 * Holds one colour value per tile and signals each write that goes through setColor. During
 * colorBoard a question tile is written twice, so listeners hear two colours for it, the last its
 * own.
 */
#include "round/tilecolors.h"

#include "look/colornames.h"

TileColors::TileColors(QObject *parent)
    : QObject(parent)
{
    // Unbuilt tiles show as used, so the picker finds nothing to light.
    m_values.fill(UsedColor);
}

quint32 TileColors::color(int column, int row) const
{
    // Column 2, row 3 lies at 1 * 5 + 3 = 8. Keep the row within 0..4: row 5 of column 1 would
    // pass at() and land on column 2's heading.
    return m_values.at((column - 1) * (RowCount + 1) + row);
}

bool TileColors::isUsed(int column, int row) const
{
    return row >= 1 && color(column, row) == UsedColor;
}

void TileColors::setColor(int column, int row, quint32 value)
{
    m_values.at((column - 1) * (RowCount + 1) + row) = value;
    Q_EMIT colorChanged(column, row, value);
}

void colorQuestionTiles(TileColors &tiles, const QuestionSet &items)
{
    for (int row = 1; row <= RowCount; ++row) {
        for (int column = 1; column <= ColumnCount; ++column)
            tiles.setColor(column, row, Color2Num(items[colorSlot(column, row)]));
    }
}

void colorBoard(TileColors &tiles, const QuestionSet &items)
{
    for (int row = 0; row <= RowCount; ++row) {
        for (int column = 1; column <= ColumnCount; ++column)
            tiles.setColor(column, row, Color2Num(items[headingColorSlot(column)]));
    }
    colorQuestionTiles(tiles, items);
}
