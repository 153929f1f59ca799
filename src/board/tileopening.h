#pragma once

#include <QString>

struct GameState;

// What the question window shows for an opened tile.
struct OpenedQuestion
{
    quint32 headingColor = 0; // the tile's colour before it was opened
    QString heading;          // category " -- " label
    QString question;
};

// The question-set side of opening tile (column, row), row 1..4: sets QIndex
// to the record's question slot, takes the heading colour and text from the
// record, then marks the record used by setting its colour slot to "Gray".
OpenedQuestion openRecord(GameState &state, int column, int row);
