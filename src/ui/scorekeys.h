#pragma once

#include <Qt>

// The presenter's scoring keys, on any of the game's windows: 1 to 8 give
// the open (or just closed) question's value to that team, Shift with them
// takes it away; Backspace or Ctrl+Z undoes; S shows or hides the scores; F
// shows or hides the final standings.
struct ScoreKey
{
    enum class Action { None, Award, TakeAway, Undo, ToggleStrip, ToggleStandings };

    Action action = Action::None;
    int team = -1; // Award, TakeAway: 0 for key 1

    bool operator==(const ScoreKey &) const = default;
};

// `key` and `modifiers` as the key event gives them; `scanCode` is the
// event's native scan code on X11 (xcb), else 0. With Shift a digit key
// gives its layout's symbol, "!" for 1 on a US keyboard, and some layouts
// (French) give the symbol without Shift: the key's place in the top row,
// known from its X11 key code, tells which team.
ScoreKey scoreKey(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers);
