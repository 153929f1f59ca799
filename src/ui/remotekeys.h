#pragma once

#include <Qt>

// A presentation remote sends Page Down / Page Up, some also Right / Left;
// the same keys on the keyboard do the same. What a key does depends only on
// where the game stands, so the board and the question window share one map.

enum class PlayState {
    PickerIdle,    // the board; no run, no tile lit
    PickerRunning, // the board; a run is flashing tiles, or finishing its last flash after a stop
    TileLit,       // the board; a stopped run left a tile lit
    Question,      // the question window; the answer hidden
    Answer,        // the question window; the answer shown
};

enum class RemoteAction {
    None,
    StartPicker,  // as a click on the heading tile of column 1
    StopPicker,   // as a click on the heading tile of column 7
    OpenLitTile,  // as a click on the lit tile
    ShowAnswer,   // as a click on Text3
    HideAnswer,   // as a click on Text3
    NextQuestion, // as a click on Text4
    ToggleFullScreen,
    ToggleBlank,  // the room's screen black, and back
    ToggleRoomLayout, // the board and the question window fill their screen, or the width stands again
    SwapScreens,  // the room's and the presenter's screens change places
    ToggleCountdown, // T: the question's countdown started, paused or resumed; else the break clock
    PlaySound,    // the shown text's sound plays or pauses
};

// What a key is to the game, wherever the game stands.
enum class RemoteKey { None, Forward, Back, Escape, FullScreen, RoomLayout, Blank, SwapScreens, Countdown, PlaySound };

// "Forward" is Page Down, Right, Space, Return or Enter; "back" is Page Up or
// Left; Escape leaves a question; F11 toggles full screen, Z the room layout;
// B or "." (a remote's blank-screen button) blacks out the room's screen; X
// swaps the room's and the presenter's screens; T starts, pauses or resumes
// the countdown (the break clock with no question open); P plays or pauses
// the question's or the answer's sound. Only bare keys count (keypad
// keys too): with Shift, Ctrl, Alt or Meta held a key is someone's shortcut,
// not the remote.
RemoteKey remoteKey(int key, Qt::KeyboardModifiers modifiers);

// What `key` does where the game stands.
RemoteAction remoteAction(RemoteKey key, PlayState state);
RemoteAction remoteAction(int key, Qt::KeyboardModifiers modifiers, PlayState state);
