/*
 * Builds the words a screen reader hears from a round or a question set. Texts come through
 * shownText or from the opened question, are squeezed to single spaces and strung together so that
 * blank parts leave no stray commas. The functions change nothing, and the announcements are empty
 * when there is nothing to say.
 */
#include "round/tilenames.h"

#include "data/gamestate.h"
#include "data/showntext.h"
#include "look/systemcolors.h"
#include "round/round.h"
#include "round/tilecolors.h"

#include <QStringList>

namespace {

QString category(const QuestionSet &items, int column)
{
    return shownText(items[headingCaptionSlot(column)], RecordField::Category).simplified();
}

QString label(const QuestionSet &items, int column, int row)
{
    return shownText(items[labelSlot(column, row)], RecordField::Label).simplified();
}

// A blank category or label is left out rather than read as a pause.
QString joined(const QStringList &parts)
{
    QStringList said;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            said << part;
    }
    return said.join(QStringLiteral(", "));
}

} // namespace

QString tileName(const QuestionSet &items, int column, int row)
{
    const QString place = QStringLiteral("column %1").arg(column);
    if (row == 0)
        return joined({category(items, column), place, QStringLiteral("heading")});
    // With a blank label, row 3 of column 2 reads "Science, column 2, row 3".
    return joined({category(items, column), label(items, column, row), place, QStringLiteral("row %1").arg(row)});
}

QString tileDescription(const Round &round, int column, int row)
{
    if (row == 0) {
        if (column == 1)
            return QStringLiteral("starts the picker");
        if (column == ColumnCount)
            return QStringLiteral("stops the picker");
        return {};
    }
    // Lit is asked first, so a lit tile is not also called used.
    if (round.litTile() == TilePlace{column, row})
        return QStringLiteral("lit");
    // Tiles not built yet hold the used colour too; the test for an empty first slot keeps them
    // from being read as used.
    if (!round.set()[0].isEmpty() && round.tileColors().color(column, row) == UsedColor)
        return QStringLiteral("used");
    return {};
}

QString litAnnouncement(const Round &round)
{
    const TilePlace lit = round.litTile();
    if (lit.isNull())
        return {};
    return QStringLiteral("lit: ") + joined({category(round.set(), lit.column), label(round.set(), lit.column, lit.row)});
}

QString openedAnnouncement(const Round &round)
{
    if (!round.isOpen())
        return {};
    return joined({round.opened().heading.simplified(), round.opened().question.simplified()});
}

QString answerAnnouncement(const Round &round)
{
    if (!round.isOpen() || !round.answerShown())
        return {};
    // The heading and question are kept in the opened question; the answer is read from the set,
    // at the record QIndex points into.
    const GameState &state = round.state();
    return shownText(state.QAData[fieldSlot(recordOfQuestion(state.QIndex), RecordField::Answer)]).simplified();
}
