/*
 * Moves a question tile between fresh and used in the question set. openTile recolours the tile
 * and leaves the rest to openRecord. restoreRecord reverses just the colour slot, from the names
 * tileColorNames copied, and its caller must put the returned colour on the tile.
 */
#include "round/tileopening.h"

#include "round/tilecolors.h"
#include "data/gamestate.h"
#include "data/showntext.h"
#include "look/colornames.h"

OpenedQuestion openRecord(GameState &state, int column, int row)
{
    QuestionSet &data = state.QAData;
    state.QIndex = qint16(questionSlot(column, row));
    const int record = recordOfQuestion(state.QIndex);
    const int color = fieldSlot(record, RecordField::Color);

    OpenedQuestion opened;
    // Read before the slot is overwritten below, or the heading would take the used colour.
    opened.headingColor = Color2Num(data[color]);
    opened.heading = tileHeading(data, column, row);
    // Every later recolouring from the question set then shows the tile used.
    data[color] = UsedColorName;
    opened.question = shownText(data[state.QIndex]);
    return opened;
}

OpenedQuestion openTile(GameState &state, TileColors &tiles, int column, int row)
{
    tiles.setColor(column, row, UsedColor);
    return openRecord(state, column, row);
}

// Must run before tiles are opened, or their entries would hold the used name.
TileColorNames tileColorNames(const QuestionSet &items)
{
    TileColorNames names;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            names.at(recordIndex(column, row)) = items[colorSlot(column, row)];
    }
    return names;
}

quint32 restoreRecord(GameState &state, const TileColorNames &loaded, int column, int row)
{
    const QString &name = loaded.at(recordIndex(column, row));
    state.QAData[colorSlot(column, row)] = name;
    return Color2Num(name);
}
