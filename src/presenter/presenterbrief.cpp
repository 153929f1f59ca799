/*
 * Turns the state of a round into the short texts a presenter reads: which card to show, what
 * Forward will do and what the room sees. The flags are first copied out of the round into a plain
 * situation, and the texts are then built from that copy and the game state. One play state,
 * worked out from the two, picks the wording for both Forward and the room. Nothing is kept
 * between calls, so a caller asks again after each change. The clock helpers at the end stand
 * apart and work on nanoseconds alone.
 */
#include "presenter/presenterbrief.h"

#include "look/colornames.h"
#include "round/tilecolors.h"
#include "data/gamestate.h"
#include "data/mediatags.h"
#include "data/showntext.h"
#include "round/round.h"

namespace {

constexpr qint64 SecondNs = 1'000'000'000;

} // namespace

// The order of the tests is the rule: an open question outranks the picker, and a running picker
// outranks the tile it has lit. With the lit tile tested first, a flashing picker would read as
// TileLit and Forward would be described wrongly.
PlayState playState(const GameState &state, const PresenterSituation &situation)
{
    if (situation.questionOpen)
        return state.AnswerShown ? PlayState::Answer : PlayState::Question;
    if (situation.pickerRunning)
        return PlayState::PickerRunning;
    if (!situation.litTile.isNull())
        return PlayState::TileLit;
    return PlayState::PickerIdle;
}

QString forwardText(PlayState state)
{
    // Page Down without modifiers stands for Forward. The covers over the board are not known
    // here, so presenterBrief deals with them before it uses this text.
    switch (remoteAction(Qt::Key_PageDown, Qt::NoModifier, state)) {
    case RemoteAction::StartPicker:
        return QStringLiteral("starts the picker");
    case RemoteAction::StopPicker:
        return QStringLiteral("stops the picker");
    case RemoteAction::OpenLitTile:
        return QStringLiteral("opens the lit tile for the room");
    case RemoteAction::ShowAnswer:
        return QStringLiteral("shows the answer to the room");
    case RemoteAction::NextQuestion:
        return QStringLiteral("back to the board");
    default:
        return QStringLiteral("nothing");
    }
}

// The place is not checked here: openCard passes one taken from a tested slot, and presenterBrief
// a lit tile that is not null.
PresenterCard tileCard(const GameState &state, int column, int row)
{
    const QuestionSet &items = state.QAData;
    PresenterCard card;
    card.heading = tileHeading(items, column, row);
    // The pictures show beside the card, small; no tag shows as typed.
    card.question = shownText(withoutMediaTags(items[questionSlot(column, row)]));
    card.answer = shownText(withoutMediaTags(items[answerSlot(column, row)]));
    return card;
}

PresenterCard openCard(const GameState &state)
{
    // Any other slot has no tile to look up, so the card comes back with all its texts empty.
    if (!isQuestionSlot(state.QIndex))
        return {};
    const TilePlace place = tileOfSlot(state.QIndex);
    return tileCard(state, place.column, place.row);
}

PresenterSituation presenterSituation(const Round &round)
{
    PresenterSituation situation;
    situation.questionOpen = round.isOpen();
    situation.pickerRunning = round.pickerRunning();
    situation.litTile = round.litTile();
    situation.tilesLeft = unusedTiles(round.tileColors());
    situation.roomBlank = round.isBlack();
    situation.standings = round.standingsShown();
    situation.breakClock = round.breakShown();
    return situation;
}

int unusedTiles(const TileColors &tiles)
{
    int unused = 0;
    for (int column = 1; column <= ColumnCount; ++column) {
        // Starts at 1 because row 0 holds the column's heading, which is no question tile.
        for (int row = 1; row <= RowCount; ++row)
            unused += tiles.color(column, row) != UsedColor ? 1 : 0;
    }
    return unused;
}

PresenterBrief presenterBrief(const GameState &state, const PresenterSituation &situation)
{
    PresenterBrief brief;
    const PlayState play = playState(state, situation);
    // An open question comes before a lit tile, as in playState, so card and Forward text speak of
    // the same thing.
    if (situation.questionOpen) {
        brief.cardTitle = QStringLiteral("Open question");
        brief.card = openCard(state);
    } else if (!situation.litTile.isNull()) {
        brief.cardTitle = situation.pickerRunning ? QStringLiteral("Lit now (the picker is flashing)")
                                                  : QStringLiteral("Lit tile: Forward opens it");
        brief.card = tileCard(state, situation.litTile.column, situation.litTile.row);
    } else {
        brief.cardTitle = QStringLiteral("No question open");
    }
    // The covers come first: under them Forward does not play on.
    if (situation.roomBlank)
        brief.forward = QStringLiteral("Forward does nothing while the room is black");
    else if (situation.standings)
        brief.forward = QStringLiteral("Forward takes the standings down");
    else if (situation.breakClock)
        brief.forward = QStringLiteral("Forward does nothing during the break (Escape or T ends it)");
    else
        brief.forward = QStringLiteral("Forward ") + forwardText(play);

    // Same order of covers as for Forward above; keep the two chains in step, or the two lines
    // would contradict each other when covers overlap.
    if (situation.roomBlank) {
        brief.roomSees = QStringLiteral("The room's screen is BLANK (B shows it again)");
    } else if (situation.standings) {
        brief.roomSees = QStringLiteral("The room sees the standings (Forward or F takes them down)");
    } else if (situation.breakClock) {
        brief.roomSees = QStringLiteral("The room sees the break clock");
    } else {
        switch (play) {
        case PlayState::Question:
            brief.roomSees = QStringLiteral("The room sees the question, not the answer");
            break;
        case PlayState::Answer:
            brief.roomSees = QStringLiteral("The room sees the question and its answer");
            break;
        case PlayState::PickerRunning:
            brief.roomSees = QStringLiteral("The room sees the board, the picker flashing");
            break;
        // TileLit and PickerIdle both end here, since the room has the plain board in view either
        // way.
        default:
            brief.roomSees = QStringLiteral("The room sees the board");
            break;
        }
    }
    brief.tilesLeft =
        QStringLiteral("%1 of %2 tiles left").arg(QString::number(situation.tilesLeft), QString::number(TileCount));
    return brief;
}

QString elapsedText(qint64 nanoseconds)
{
    // A negative time counts as zero, and part seconds are dropped: 7.9 s still reads "0:07".
    const qint64 seconds = qMax<qint64>(0, nanoseconds) / SecondNs;
    const qint64 hours = seconds / 3600;
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // Minutes wrap and are padded only once there is an hour: 3599 s gives "59:59", 3600 s gives
    // "1:00:00".
    if (hours > 0)
        return QString::number(hours) + QLatin1Char(':') + twoDigits(seconds / 60 % 60) + QLatin1Char(':')
            + twoDigits(seconds % 60);
    return QString::number(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

qint64 untilNextSecond(qint64 nanoseconds)
{
    // The result runs from 1 to a full second, never 0: at 7.25 s it is 0.75 s, at exactly 7 s a
    // whole second. A tick that schedules its successor with it therefore cannot fire again at
    // once.
    return SecondNs - qMax<qint64>(0, nanoseconds) % SecondNs;
}
