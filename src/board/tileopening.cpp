#include "board/tileopening.h"

#include "board/colornames.h"
#include "data/gamestate.h"

OpenedQuestion openRecord(GameState &state, int column, int row)
{
    QuestionSet &data = state.QAData;
    state.QIndex = qint16(questionSlot(column, row));
    const int q = state.QIndex;

    OpenedQuestion opened;
    opened.headingColor = Color2Num(data[q - 2]);
    opened.heading = data[q - 3] + QLatin1String(" -- ") + data[q - 1];
    // Every later recolouring from the question set then shows the tile used.
    data[q - 2] = QStringLiteral("Gray");
    opened.question = data[q];
    return opened;
}
