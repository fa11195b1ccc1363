// input.h -- the engine's input words and the routing of mouse and key events into them
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vizido {

// Bits of the held and pressed words.
namespace input {
constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kDecide = 16, kCancel = 32, kCtrl = 64,
                   kMiddle = 128, kWheelUp = 256, kWheelDown = 512, kF1 = 1024, kF2 = 2048,
                   kShiftF1 = 4096, kShiftF2 = 8192, kShiftDown = 16384, kShiftUp = 32768,
                   kEnd = 65536;
}  // namespace input

// Held bits follow the keys and buttons; pressed bits latch until the engine
// consumes them, all at once.
struct InputState {
  uint32_t held = 0;
  uint32_t pressed = 0;

  void Press(uint32_t mask) {
    held |= mask;
    pressed |= mask;
  }
  void Release(uint32_t mask) { held &= ~mask; }
  void Consume() { pressed = 0; }
  bool WasPressed(uint32_t mask) const { return (pressed & mask) != 0; }
  bool IsHeld(uint32_t mask) const { return (held & mask) != 0; }
};

// What a key asks the main window to do besides setting bits.
enum class InputAction : uint8_t {
  None,
  ToggleDisplayMode,  // Alt+Enter
  DebugCopyLine,      // C
  DebugShowLine,      // D
  DebugOpenEditor,    // E
  DebugFlags,         // F
  DebugJump,          // J
  DebugNextScript,    // N
  TitleQuestion,      // T
  ContextMenu,        // right button released where the menu is due
};

// The conditions under which a right click opens the context menu.
struct ContextMenuConditions {
  bool key_context = true;        // Key/Context setting
  bool waiting_at_message = false;
  bool backlog_open = false;
  bool save_screen_open = false;
};

bool ContextMenuDue(const ContextMenuConditions& conditions, bool debug_mode);

// Turns window events into input bits and actions, following the main
// window's mouse and key handlers.
class InputRouter {
 public:
  InputRouter(InputState& state, bool debug_mode) : m_state(state), m_debug(debug_mode) {}

  InputAction KeyDown(int vk, bool shift, bool alt);
  void KeyUp(int vk);
  void MouseDown(platform::MouseButton button);
  // The right button's release latches Cancel unless the menu is due.
  InputAction MouseUp(platform::MouseButton button, const ContextMenuConditions& conditions);
  void WheelUp() { m_state.Press(input::kWheelUp); }
  void WheelDown() { m_state.Press(input::kWheelDown); }

 private:
  InputState& m_state;
  bool m_debug;
};

}  // namespace vizido
