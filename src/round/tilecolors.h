#pragma once

#include "data/questionset.h"

#include <QObject>

#include <array>

// The colour value each tile shows. The board window draws from it; the
// picker and tile opening read and write it, so that "is this tile used?" is
// always a comparison of values, never of drawn colours.
class TileColors : public QObject
{
    Q_OBJECT

public:
    explicit TileColors(QObject *parent = nullptr);

    quint32 color(int column, int row) const;
    void setColor(int column, int row, quint32 value);
    // A question tile (rows 1..4) that shows as opened: the colour that
    // "Gray" and opening give. A heading is never used.
    bool isUsed(int column, int row) const;

    // Counts board builds, so that work begun before one can tell.
    int generation() const { return m_generation; }
    void beginBuild() { ++m_generation; }

Q_SIGNALS:
    void colorChanged(int column, int row, quint32 value);

private:
    // Column by column, rows 0..4; row 0 holds the heading tiles.
    std::array<quint32, ColumnCount * (RowCount + 1)> m_values{};
    int m_generation = 0;
};

// The question tiles take the colours their records name, row by row.
void colorQuestionTiles(TileColors &tiles, const QuestionSet &items);

// A board build's colouring: every tile first takes its column's row-1
// colour, which the heading keeps; then the question tiles their own.
void colorBoard(TileColors &tiles, const QuestionSet &items);
