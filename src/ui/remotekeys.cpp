/*
 * Turns a key press into a game action in two steps, keeping no state of its own. The key and its
 * modifiers first become a RemoteKey, then that and the PlayState become a RemoteAction. Only
 * Forward, Back and Escape look at the state; a key with no meaning comes out as None from both
 * steps.
 */
#include "ui/remotekeys.h"

namespace {

using Key = RemoteKey;

Key classify(int key)
{
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Forward;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        return Key::Back;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_F11:
        return Key::FullScreen;
    case Qt::Key_Z:
        return Key::RoomLayout;
    case Qt::Key_B:
    case Qt::Key_Period:
        return Key::Blank;
    case Qt::Key_X:
        return Key::SwapScreens;
    case Qt::Key_T:
        return Key::Countdown;
    case Qt::Key_P:
        return Key::PlaySound;
    default:
        return Key::None;
    }
}

} // namespace

RemoteKey remoteKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier is masked out before the test, so the keypad's Enter is Forward, while
    // Shift+Space is None.
    if (modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return RemoteKey::None;
    return classify(key);
}

RemoteAction remoteAction(int key, Qt::KeyboardModifiers modifiers, PlayState state)
{
    return remoteAction(remoteKey(key, modifiers), state);
}

RemoteAction remoteAction(RemoteKey key, PlayState state)
{
    switch (key) {
    case Key::FullScreen:
        return RemoteAction::ToggleFullScreen;
    case Key::RoomLayout:
        return RemoteAction::ToggleRoomLayout;
    case Key::Blank:
        return RemoteAction::ToggleBlank;
    case Key::SwapScreens:
        return RemoteAction::SwapScreens;
    case Key::Countdown:
        return RemoteAction::ToggleCountdown;
    case Key::PlaySound:
        return RemoteAction::PlaySound;
    case Key::Forward:
        // Pressing Forward again and again plays a whole round: start, stop, open, answer, next.
        // There is no default, so that a compiler can warn when a new PlayState has no case.
        switch (state) {
        case PlayState::PickerIdle:
            return RemoteAction::StartPicker;
        case PlayState::PickerRunning:
            return RemoteAction::StopPicker;
        case PlayState::TileLit:
            return RemoteAction::OpenLitTile;
        case PlayState::Question:
            return RemoteAction::ShowAnswer;
        case PlayState::Answer:
            return RemoteAction::NextQuestion;
        }
        break;
    // Back only hides an answer again; with the question alone showing it does nothing.
    case Key::Back:
        return state == PlayState::Answer ? RemoteAction::HideAnswer : RemoteAction::None;
    // Escape leaves the question whether or not its answer shows, and does nothing on the board.
    case Key::Escape:
        return state == PlayState::Question || state == PlayState::Answer ? RemoteAction::NextQuestion
                                                                          : RemoteAction::None;
    case Key::None:
        break;
    }
    return RemoteAction::None;
}
