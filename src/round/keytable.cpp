/*
 * Decodes a key press into a command and carries commands out on the round. The order decides: New
 * Game is tested first, then the remote's keys, and the scoring keys are asked just for a key the
 * remote does not use, so one press gives one command.
 */
#include "round/keytable.h"

#include "data/scoreboard.h"
#include "round/round.h"

KeyCommand keyCommand(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers, bool teams)
{
    KeyCommand command;
    // The keypad flag is masked out, and what is left must be Ctrl alone: Ctrl+Shift+N is not New
    // Game.
    if (key == Qt::Key_N && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        command.newGame = true;
        return command;
    }
    command.remote = remoteKey(key, modifiers);
    if (command.remote == RemoteKey::None && teams)
        command.score = scoreKey(key, scanCode, modifiers);
    return command;
}

bool controlMayTake(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_F11:
        return false;
    default:
        // A control's own keys are bare or shifted; with Ctrl or Alt a key
        // is the game's (Ctrl+Z, Ctrl+N).
        return !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

void perform(Round &round, const KeyCommand &command)
{
    if (command.remote != RemoteKey::None) {
        round.press(command.remote);
        return;
    }
    switch (command.score.action) {
    case ScoreKey::Action::Award:
    case ScoreKey::Action::TakeAway:
        round.award(command.score.team, command.score.action == ScoreKey::Action::TakeAway);
        break;
    case ScoreKey::Action::Undo:
        round.undo();
        break;
    case ScoreKey::Action::ToggleStrip:
        round.toggleStrip();
        break;
    case ScoreKey::Action::ToggleStandings:
        round.toggleStandings();
        break;
    case ScoreKey::Action::None:
        break;
    }
}
