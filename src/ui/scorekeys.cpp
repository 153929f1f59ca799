#include "ui/scorekeys.h"

#include "data/scoreboard.h"

#include <iterator>

namespace {

// X11 (evdev) key codes of the top row's 1 to 8.
constexpr quint32 FirstDigitKeyCode = 10;

// The team of digit `key`, 1 to 8; -1 for none.
int digitTeam(int key)
{
    return key >= Qt::Key_1 && key < Qt::Key_1 + MaxTeams ? key - Qt::Key_1 : -1;
}

// The team whose digit `key` is on the top row; -1 for none.
int topRowTeam(int key, quint32 scanCode, bool shift)
{
    if (const int team = digitTeam(key); team >= 0)
        return team;
    if (scanCode != 0)
        return scanCode >= FirstDigitKeyCode && scanCode < FirstDigitKeyCode + MaxTeams
                   ? int(scanCode - FirstDigitKeyCode)
                   : -1;
    if (!shift)
        return -1;
    // Shifted digits of a US layout, for a platform that gives no key code.
    static constexpr int Shifted[] = {Qt::Key_Exclam,     Qt::Key_At,          Qt::Key_NumberSign,
                                      Qt::Key_Dollar,     Qt::Key_Percent,     Qt::Key_AsciiCircum,
                                      Qt::Key_Ampersand,  Qt::Key_Asterisk};
    static_assert(std::size(Shifted) == MaxTeams);
    for (int team = 0; team < MaxTeams; ++team) {
        if (Shifted[team] == key)
            return team;
    }
    return -1;
}

} // namespace

ScoreKey scoreKey(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (key == Qt::Key_Z && held == Qt::ControlModifier)
        return {ScoreKey::Action::Undo};
    if (held & ~Qt::KeyboardModifiers(Qt::ShiftModifier))
        return {};
    const bool shift = held & Qt::ShiftModifier;

    if (modifiers & Qt::KeypadModifier) {
        // The keypad's digits; with Shift they turn into its other keys.
        if (const int team = digitTeam(key); team >= 0)
            return {shift ? ScoreKey::Action::TakeAway : ScoreKey::Action::Award, team};
        return {};
    }
    if (!shift) {
        if (key == Qt::Key_Backspace)
            return {ScoreKey::Action::Undo};
        if (key == Qt::Key_S)
            return {ScoreKey::Action::ToggleStrip};
        if (key == Qt::Key_F)
            return {ScoreKey::Action::ToggleStandings};
    }
    const int team = topRowTeam(key, scanCode, shift);
    if (team < 0)
        return {};
    return {shift ? ScoreKey::Action::TakeAway : ScoreKey::Action::Award, team};
}
