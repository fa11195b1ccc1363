// input.h -- the engine's input words and the routing of mouse and key events into them
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "script/input_state.h"

namespace vizido {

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
  ToggleSkip,         // S: skip mode on or off
  ToggleAuto,         // A: auto mode on or off
  NextChoice,         // G: skip to the next choice
  ReloadScript,       // F5 (debug mode): read the running script again
};

// The conditions under which a right click opens the context menu.
struct ContextMenuConditions {
  bool key_context = true;  // Key/Context setting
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
  // The arrow keys of a player's run.
  void PlayerKeyDown(int key);
  // Debug mode: paging, the Shift variants and the debug tools' letters besides the arrows.
  InputAction DebugKeyDown(int key, bool shift);

  InputState& m_state;
  bool m_debug;
};

}  // namespace vizido
