#pragma once

#include <QString>
#include <QStringList>

struct GameState;

// The texts of the presenter's score panel for one moment of the game.
struct ScoreBrief
{
    QString tile;      // the tile the keys award and its worth, or that none is open yet
    bool noNumber = false; // that tile's label holds no number, so it is worth 0
    QStringList scored; // who scored on which tile, a line per tile, in board order
};

// A tile as the presenter names it: its category and its label on one line.
QString tileName(const GameState &state, int column, int row);

ScoreBrief scoreBrief(const GameState &state);
