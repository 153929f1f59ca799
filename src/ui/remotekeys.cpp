/*
 * Turns a key press into a game action in two steps: classify() folds keys that mean the same into
 * one group, then remoteAction() picks the action from that group and the play state. Nothing is
 * remembered between calls, so the caller has to pass the current state each time.
 */
#include "ui/remotekeys.h"

namespace {

enum class Key { Other, Forward, Back, Escape, FullScreen, RoomLayout, Blank };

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
    default:
        return Key::Other;
    }
}

} // namespace

RemoteAction remoteAction(int key, Qt::KeyboardModifiers modifiers, PlayState state)
{
    // The keypad flag tells where a key sits, not that another is held, so it is masked out first:
    // keypad Enter goes on, Ctrl+PageDown stops here.
    if (modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return RemoteAction::None;

    switch (classify(key)) {
    case Key::FullScreen:
        return RemoteAction::ToggleFullScreen;
    case Key::RoomLayout:
        return RemoteAction::ToggleRoomLayout;
    case Key::Blank:
        return RemoteAction::ToggleBlank;
    case Key::Forward:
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
        // Reached only with a state outside the enum; it ends as None.
        break;
    case Key::Back:
        return state == PlayState::Answer ? RemoteAction::HideAnswer : RemoteAction::None;
    case Key::Escape:
        return state == PlayState::Question || state == PlayState::Answer ? RemoteAction::NextQuestion
                                                                          : RemoteAction::None;
    case Key::Other:
        break;
    }
    return RemoteAction::None;
}
