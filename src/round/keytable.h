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

    bool isNone() const { return remote == RemoteKey::None && score.action == ScoreKey::Action::None; }
    bool operator==(const KeyCommand &) const = default;
};

// `scanCode` is X11's key code, else 0 (ui/scorekeys.h). The scoring keys
// count only when there are teams.
KeyCommand keyCommand(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers, bool teams);

// One press of `command`: a held key is one press, however long it is held.
void perform(Round &round, const KeyCommand &command);
