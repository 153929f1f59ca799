#pragma once

#include "data/questionset.h"
#include "ui/remotekeys.h"

#include <QString>

class Round;
class TileColors;
struct GameState;

// Where the game stands, as the presenter's own screen needs to know it.
struct PresenterSituation
{
    bool questionOpen = false;  // the question window shows a question to the room
    bool pickerRunning = false; // flashing, or finishing its last flash after a stop
    TilePlace litTile;          // the tile the picker lights or left lit; (0, 0) for none
    int tilesLeft = 0;          // question tiles not shown as used
    bool roomBlank = false;     // the room's screen is blacked out
    bool standings = false;     // the room sees the teams' standings
    bool breakClock = false;    // the break clock covers the board
};

// Where the round stands.
PresenterSituation presenterSituation(const Round &round);

// One record as the presenter reads it: everything, the answer included.
struct PresenterCard
{
    QString heading; // category " -- " label, as the question window's heading
    QString question;
    QString answer;
    bool isEmpty() const { return heading.isEmpty() && question.isEmpty() && answer.isEmpty(); }
};

// The texts of the presenter's screen for one moment of the game.
struct PresenterBrief
{
    QString cardTitle; // what the card below is: the open question, the lit tile, or neither
    PresenterCard card;
    QString forward;   // what the next Forward press does
    QString roomSees;  // what the room's screen shows now
    QString tilesLeft;
};

// What the board's and the question window's keys go by.
PlayState playState(const GameState &state, const PresenterSituation &situation);

// The next Forward press, said for the presenter: "shows the answer to the
// room", "back to the board", "stops the picker", ... Read from the remote's
// own key map, so it says what the key will do.
QString forwardText(PlayState state);

// The record of tile (column, row), row 1..4, with its texts as the game
// shows them; the record whose question is in `questionSlot` for the open one.
PresenterCard tileCard(const GameState &state, int column, int row);
PresenterCard openCard(const GameState &state);

// Question tiles that do not show the used colour, as the picker counts them.
int unusedTiles(const TileColors &tiles);

PresenterBrief presenterBrief(const GameState &state, const PresenterSituation &situation);

// Time since the question opened, as a clock shows it: "0:07", "12:30",
// "1:02:03".
QString elapsedText(qint64 nanoseconds);
// How long until `elapsedText` changes, in nanoseconds: the clock ticks on
// whole seconds since the opening.
qint64 untilNextSecond(qint64 nanoseconds);
