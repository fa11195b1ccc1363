// input.h -- an input event's whole way, in one direction: from the platform's event,
// past the forms over the game, into the input bits the screen that runs reads, and the
// few actions that are the window's to carry out
#pragma once

#include <cstdint>
#include <vector>

#include "app/form_host.h"
#include "app/pad.h"
#include "app/touch.h"
#include "platform/platform.h"
#include "script/input_state.h"
#include "script/screen.h"
#include "script/settings.h"

namespace vizido {

// What an event asks of the window besides input bits.
enum class InputAction : uint8_t {
  ToggleDisplayMode,  // Alt+Enter
  DebugCopyLine,      // C
  DebugShowLine,      // D
  DebugOpenEditor,    // E
  DebugFlags,         // F
  DebugJump,          // J
  DebugNextScript,    // N
  TitleQuestion,      // T
  ContextMenu,        // the right button released, or Start, where the menu is due
  ToggleSkip,         // S: skip mode on or off
  ToggleAuto,         // A: auto mode on or off
  NextChoice,         // G: skip to the next choice
  ReloadScript,       // F5 (debug mode): read the running script again
  MovePointer,        // the pad's cursor moved the pointer: the window's follows it
  DropFile,           // the event's file was dropped on the window
  MenuPick,           // the event picks a context-menu item (a scripted run)
};
using InputActions = std::vector<InputAction>;

// Whether the context menu is due where the player is: while a page or a choice waits,
// and anywhere in debug mode. The right button also asks the Key/Context setting.
bool ContextMenuDue(Place here, bool debug_mode);

// Mouse, keys, wheel, a game controller and fingers, routed the way the main window's
// handlers route them. The forms over the game come first (Escape cancels the topmost;
// a modal one, or a modeless one that keeps them, holds the game's input); then the
// screen that runs (ScreenStack) answers what a button means where the player is,
// where the pad's cursor can stand and what a finger lands on.
class InputRouter {
 public:
  InputRouter(InputState& state, const ScreenStack& screens, FormHost& forms,
              const Settings& settings, bool debug_mode)
      : m_state(state),
        m_screens(screens),
        m_forms(forms),
        m_settings(settings),
        m_debug(debug_mode) {}

  // One event; the window's own (activation, closing, exposure, scripted form input, a
  // reload) are not input and pass untouched. `now` is the clock's, for the fingers.
  InputActions Route(const platform::Event& event, uint32_t now);
  // The window went to the background: a gesture ends unfinished (a slider held by a
  // finger lets go), and the pointer leaves once nothing is latched.
  InputActions Deactivate();
  // At the start of a pump: after the fingers of a gesture lifted, once the screen has
  // taken what they pressed, the pointer leaves the stage (nothing stays lit under a
  // finger that has gone).
  void PointerAwayAfterTouch();
  // At the end of a pump: the pad's cursor steps between the targets of the screen shown,
  // not under a modal form.
  InputActions StepPad(uint32_t now);

  // The pad's left trigger or a finger held still on the stage: skipping, as with Ctrl.
  bool CtrlHeld(uint32_t now) const { return m_pad.CtrlHeld() || m_touch.SkipHeld(now); }
  // Nothing held that acts by time.
  bool Idle() const { return m_pad.Idle() && m_touch.Idle(); }

 private:
  bool HeldByForm(const platform::Event& event);
  bool HeldByModelessForm(const platform::Event& event);
  void Mouse(const platform::Event& event, InputActions& actions);
  void Key(int key, bool shift, bool alt, InputActions& actions);
  void KeyUp(int key);
  // The arrow keys of a player's run.
  void PlayerKeyDown(int key);
  // Debug mode: paging, the Shift variants and the debug tools' letters besides the arrows.
  void DebugKeyDown(int key, bool shift, InputActions& actions);
  void Pad(const platform::Event& event, InputActions& actions);
  void Finger(const platform::Event& event, uint32_t now, InputActions& actions);
  // The fingers' acts as the mouse's events, each past the forms as a mouse's would be.
  void DeliverTouchActs(InputActions& actions);
  // What of the running screen is at the stage point: a button (no skipping by a finger
  // there), a control a held press moves, or nothing.
  TouchLanding LandingAt(int x, int y) const;

  InputState& m_state;
  const ScreenStack& m_screens;
  FormHost& m_forms;
  const Settings& m_settings;
  bool m_debug;
  PadRouter m_pad{m_state};
  TouchRecogniser m_touch;
  bool m_pointerAwayDue = false;  // a gesture ended; the pointer leaves at a later pump
};

}  // namespace vizido
