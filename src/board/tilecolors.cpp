#include "board/tilecolors.h"

#include "board/colornames.h"

TileColors::TileColors(QObject *parent)
    : QObject(parent)
{
    // Unbuilt tiles show as used, so the picker finds nothing to light.
    m_values.fill(UsedColor);
}

quint32 TileColors::color(int column, int row) const
{
    // Column 2, row 3 is index 1 * 5 + 3 = 8. Row 5 would land on the next column's heading.
    return m_values.at((column - 1) * (RowCount + 1) + row);
}

void TileColors::setColor(int column, int row, quint32 value)
{
    m_values.at((column - 1) * (RowCount + 1) + row) = value;
    Q_EMIT colorChanged(column, row, value);
}
