/*
 * Turns the game state into finished strings for the score panel: the current tile with its worth,
 * then a line for each tile somebody scored on. It only reads the state and keeps nothing, so a
 * caller asks again after a change.
 */
#include "presenter/scorebrief.h"

#include "data/gamestate.h"
#include "data/showntext.h"

namespace {

QString oneLine(const QString &text)
{
    // Line breaks and runs of spaces become one space, and the ends are trimmed: "World\nHistory "
    // gives "World History".
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ")).simplified();
}

QString signedPoints(qint64 points)
{
    // number() brings its own minus, so 200 gives "+200", -200 gives "-200" and 0 stays "0".
    return (points > 0 ? QStringLiteral("+") : QString()) + QString::number(points);
}

} // namespace

QString tileName(const GameState &state, int column, int row)
{
    const QuestionSet &items = state.QAData;
    return oneLine(shownText(items[categorySlot(column, row)], RecordField::Category)) + QLatin1String(" ")
           + oneLine(shownText(items[labelSlot(column, row)], RecordField::Label));
}

ScoreBrief scoreBrief(const GameState &state)
{
    ScoreBrief brief;
    const Scoreboard &scores = state.scores;
    if (const std::optional<TilePlace> tile = scores.currentTile()) {
        const QString &label = state.QAData[labelSlot(tile->column, tile->row)];
        brief.noNumber = !hasTileValue(label);
        brief.tile = tileName(state, tile->column, tile->row) + QLatin1String(": worth ")
                     + QString::number(tileValue(label));
        if (brief.noNumber)
            brief.tile += QLatin1String(" (its label has no number)");
    } else {
        brief.tile = QStringLiteral("No question to award yet");
    }
    // Columns and rows count from 1, and a whole column is listed before the next one.
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const QList<TileScore> onTile = scores.scoresOn({column, row});
            if (onTile.isEmpty())
                continue;
            QStringList who;
            // score.team is a position in teams(), not a team's id.
            for (const TileScore &score : onTile)
                who << isolatedName(scores.teams().at(score.team).name) + QLatin1Char(' ')
                           + signedPoints(score.points);
            brief.scored << tileName(state, column, row) + QLatin1String(": ") + who.join(QLatin1String(", "));
        }
    }
    return brief;
}
