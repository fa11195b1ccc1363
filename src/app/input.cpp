// input.cpp -- mouse and key routing
#include "app/input.h"

namespace vizido {

namespace vk = platform::vk;
using platform::MouseButton;

bool ContextMenuDue(const ContextMenuConditions& c, bool debug_mode) {
  if (!c.key_context) return false;
  if (debug_mode) return true;
  return c.waiting_at_message && !c.backlog_open && !c.save_screen_open;
}

InputAction InputRouter::KeyDown(int key, bool shift, bool alt) {
  if (alt && key == vk::kReturn) return InputAction::ToggleDisplayMode;
  switch (key) {
    case vk::kReturn:
    case vk::kSpace:
      m_state.Press(input::kDecide);
      return InputAction::None;
    case vk::kEscape:
      m_state.Press(input::kCancel);
      return InputAction::None;
    // The fast modes have keys of their own until the context menu offers them.
    case 'S':
      return InputAction::ToggleSkip;
    case 'A':
      return InputAction::ToggleAuto;
    case 'G':
      return InputAction::NextChoice;
    default:
      break;
  }
  if (m_debug) return DebugKeyDown(key, shift);
  PlayerKeyDown(key);
  return InputAction::None;
}

void InputRouter::PlayerKeyDown(int key) {
  switch (key) {
    case vk::kLeft:
      m_state.Press(input::kLeft);
      break;
    case vk::kUp:
      m_state.Press(input::kUp);
      break;
    case vk::kRight:
      m_state.Press(input::kRight);
      break;
    case vk::kDown:
      m_state.Press(input::kDown);
      break;
    default:
      break;
  }
}

InputAction InputRouter::DebugKeyDown(int key, bool shift) {
  switch (key) {
    case vk::kPageUp:
      m_state.Press(input::kWheelUp);
      break;
    case vk::kPageDown:
      m_state.Press(input::kWheelDown);
      break;
    case vk::kEnd:
      m_state.Press(input::kEnd);
      break;
    case vk::kHome:
      m_state.Press(input::kMiddle);
      break;
    case vk::kLeft:
      m_state.Press(input::kLeft);
      break;
    case vk::kRight:
      m_state.Press(input::kRight);
      break;
    case vk::kUp:
      m_state.Press(shift ? input::kShiftUp : input::kUp);
      break;
    case vk::kDown:
      m_state.Press(shift ? input::kShiftDown : input::kDown);
      break;
    case vk::kF1:
      m_state.Press(shift ? input::kShiftF1 : input::kF1);
      break;
    case vk::kF2:
      m_state.Press(shift ? input::kShiftF2 : input::kF2);
      break;
    case 'C':
      return InputAction::DebugCopyLine;
    case 'D':
      return InputAction::DebugShowLine;
    case 'E':
      return InputAction::DebugOpenEditor;
    case 'F':
      return InputAction::DebugFlags;
    case 'J':
      return InputAction::DebugJump;
    case 'N':
      return InputAction::DebugNextScript;
    case vk::kF5:
      return InputAction::ReloadScript;
    case 'T':
      return InputAction::TitleQuestion;
    default:
      break;
  }
  return InputAction::None;
}

void InputRouter::KeyUp(int key) {
  // The Shift variants have no release: they are only ever consumed.
  switch (key) {
    case vk::kReturn:
    case vk::kSpace:
      m_state.Release(input::kDecide);
      break;
    case vk::kEscape:
      m_state.Release(input::kCancel);
      break;
    case vk::kPageUp:
      m_state.Release(input::kWheelUp);
      break;
    case vk::kPageDown:
      m_state.Release(input::kWheelDown);
      break;
    case vk::kEnd:
      m_state.Release(input::kEnd);
      break;
    case vk::kHome:
      m_state.Release(input::kMiddle);
      break;
    case vk::kLeft:
      m_state.Release(input::kLeft);
      break;
    case vk::kUp:
      m_state.Release(input::kUp);
      break;
    case vk::kRight:
      m_state.Release(input::kRight);
      break;
    case vk::kDown:
      m_state.Release(input::kDown);
      break;
    case vk::kF1:
      m_state.Release(input::kF1);
      break;
    case vk::kF2:
      m_state.Release(input::kF2);
      break;
    default:
      break;
  }
}

void InputRouter::MouseDown(MouseButton button) {
  if (button == MouseButton::Left)
    m_state.Press(input::kDecide);
  else if (button == MouseButton::Middle)
    m_state.Press(input::kMiddle);
}

InputAction InputRouter::MouseUp(MouseButton button, const ContextMenuConditions& conditions) {
  switch (button) {
    case MouseButton::Left:
      m_state.Release(input::kDecide);
      return InputAction::None;
    case MouseButton::Middle:
      m_state.Release(input::kMiddle);
      return InputAction::None;
    case MouseButton::Right:
      // The Cancel decision ignores the debug rule; the menu itself does not.
      if (!ContextMenuDue(conditions, false)) m_state.Press(input::kCancel);
      m_state.Release(input::kCancel);
      return ContextMenuDue(conditions, m_debug) ? InputAction::ContextMenu : InputAction::None;
  }
  return InputAction::None;
}

}  // namespace vizido
