#pragma once

#include "data/questionset.h"
#include "data/scoreboard.h"

// The state the three windows share for the whole run.
struct GameState
{
    QuestionSet QAData;
    qint16 QIndex = 0;        // slot of the open question; set when a tile opens
    bool AnswerShown = false; // the answer is shown under the question
    bool PickerOn = false;    // the random picker is to go on
    bool FileLoaded = false;  // Select has accepted a data file
    QString setFolder;        // where the set's pictures and sounds are; Select sets it with the set
    Scoreboard scores;        // the teams; none unless the presenter names them
    bool fullScreen = false;  // F11: the board and the question window full screen, for the rest of the run
    bool roomLayout = false;  // Z: the board and the question window fill their screen whatever the width
};
