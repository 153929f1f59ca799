#pragma once

#include "board/gamegrid.h"
#include "common/fakeclock.h"
#include "common/scriptedrandom.h"
#include "data/gamestate.h"
#include "question/qagrid.h"

// The board and the question window over one game state, with a clock that
// stands still until advanced and draws that can be scripted. Members go in
// the order the windows need each other, so they also go in the right order.
struct TestGame
{
    GameState state;
    FakeClock clock;
    ScriptedRandom random;
    QAGrid question{state};
    GameGrid board{state, question, clock, random};
};
