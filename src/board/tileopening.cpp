/*
 * Reads, marks and restores tile records in the question set. Opening overwrites a record's colour
 * name, so restoreRecord needs the copy that colourNames took before any opening.
 */
#include "board/tileopening.h"

#include "board/colornames.h"
#include "data/gamestate.h"
#include "data/showntext.h"

OpenedQuestion openRecord(GameState &state, int column, int row)
{
    QuestionSet &data = state.QAData;
    state.QIndex = qint16(questionSlot(column, row));
    const int q = state.QIndex;

    OpenedQuestion opened;
    // Read before the slot is overwritten below, or the heading would get the used colour.
    opened.headingColor = Color2Num(data[q - 2]);
    opened.heading = shownText(data[q - 3]) + QLatin1String(" -- ") + shownText(data[q - 1]);
    // Every later recolouring from the question set then shows the tile used.
    data[q - 2] = QStringLiteral("Gray");
    opened.question = shownText(data[q]);
    return opened;
}

namespace {

int recordIndex(int column, int row)
{
    // Four rows to a column, both counted from 1: column 2, row 3 gives 4 + 2 = 6.
    return (column - 1) * 4 + (row - 1);
}

} // namespace

ColourNames colourNames(const QuestionSet &items)
{
    ColourNames names;
    for (int column = 1; column <= 7; ++column) {
        for (int row = 1; row <= 4; ++row)
            names.at(recordIndex(column, row)) = items[colourSlot(column, row)];
    }
    return names;
}

quint32 restoreRecord(GameState &state, const ColourNames &loaded, int column, int row)
{
    const QString &name = loaded.at(recordIndex(column, row));
    state.QAData[colourSlot(column, row)] = name;
    return Color2Num(name);
}
