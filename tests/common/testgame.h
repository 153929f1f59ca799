#pragma once

#include "board/gamegrid.h"
#include "common/fakeclock.h"
#include "common/scriptedrandom.h"
#include "common/wait.h"
#include "data/gamestate.h"
#include "flow/roomwindows.h"
#include "question/qagrid.h"
#include "round/round.h"
#include "ui/presentation.h"

#include <QCoreApplication>

// The round, the board and the question window over one game state, with a
// clock that stands still until advanced and draws that can be scripted.
// Members go in the order the windows need each other, so they also go in
// the right order.
struct TestGame
{
    GameState state;
    FakeClock clock;
    ScriptedRandom random;
    Round round{state, clock, random};
    QAGrid question{round};
    GameGrid board{round};
    RoomWindows room{round, board, question};

    // Waits until neither window waits to hide for the other
    // (ui/presentation.h); false when one still does after the patience.
    bool waitForHandovers()
    {
        const auto done = [this] { return !handingOver(board) && !handingOver(question); };
        // The offscreen platform exposes a window at the next pass of the
        // event loop: a few passes are enough, without a timed wait's sleeps.
        for (int pass = 0; pass < 10 && !done(); ++pass)
            QCoreApplication::processEvents();
        return done() || waitFor(done);
    }
};
