#pragma once

#include "ui/remotekeys.h"
#include "ui/scorekeys.h"

#include <Qt>

class Round;

// Every key of the game, in one table: the remote's keys and the scoring
// keys mean the same whichever of the game's windows has the focus.
struct KeyCommand
{
    RemoteKey remote = RemoteKey::None;
    ScoreKey score;
    bool newGame = false; // Ctrl+N: the game's flow, not the round, asks for a set

    bool isNone() const { return remote == RemoteKey::None && score.action == ScoreKey::Action::None && !newGame; }
    bool operator==(const KeyCommand &) const = default;
};

// `scanCode` is X11's key code, else 0 (ui/scorekeys.h). The scoring keys
// count only when there are teams.
KeyCommand keyCommand(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers, bool teams);

// Whether the focused control may have this press for itself when it asks
// (a field being typed into, the presenter's miniature moving its choice):
// the remote's Page Up and Page Down, Escape and F11 stay the game's always.
bool controlMayTake(int key, Qt::KeyboardModifiers modifiers);

// One press of `command` on the round: a held key is one press, however
// long it is held. New Game is not the round's: the caller asks for it.
void perform(Round &round, const KeyCommand &command);
