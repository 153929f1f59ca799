#pragma once

#include "data/questionset.h"
#include "round/openedquestion.h"

#include <QString>

#include <array>

class TileColors;
struct GameState;

// The question-set side of opening tile (column, row), row 1..4: sets QIndex
// to the record's question slot, takes the heading colour and text from the
// record, then marks the record used by setting its colour slot to "Gray".
OpenedQuestion openRecord(GameState &state, int column, int row);

// Opening tile (column, row), row 1..4, short of showing it: the tile takes
// the used colour, then its record is opened.
OpenedQuestion openTile(GameState &state, TileColors &tiles, int column, int row);

// The colour names of the 28 question tiles as the file gave them, column by
// column. Opening a tile overwrites its colour slot, so the board keeps this
// copy from its build to give a mis-clicked tile its colour back.
using TileColorNames = std::array<QString, TileCount>;
TileColorNames tileColorNames(const QuestionSet &items);

// Undoes the opening of tile (column, row), row 1..4: its colour slot gets the
// loaded name back. Returns the colour value the tile shows again.
quint32 restoreRecord(GameState &state, const TileColorNames &loaded, int column, int row);
