// effect_cancel.cpp -- the tests that let the player cut a stage effect short
#include "script/game_state.h"
#include "script/script_engine.h"

namespace vizido {

// Held Ctrl cancels at once; a new decide press is consumed, sets register C to 1, turns off auto
// and skip mode, and cancels only when effectClickCancel is on.
bool ScriptEngine::EffectCancel() {
  InputState& input = m_host.Input();
  if (input.IsHeld(input::kCtrl)) return true;
  if (input.WasPressed(input::kDecide)) {
    input.Consume();
    if (m_state) m_state->registers['C' - 'A'] = 1;
    SetAutoMode(false);
    SetSkipMode(false);
    return m_host.GetSettings().effectClickCancel;
  }
  if (m_skipMode) return true;
  return m_autoMode && m_host.GetSettings().autoEffect;
}

// Unlike EffectCancel, skip and auto mode never cut a stage fade short.
bool ScriptEngine::StageFadeCancel() {
  InputState& input = m_host.Input();
  if (input.IsHeld(input::kCtrl)) return true;
  if (!input.WasPressed(input::kDecide)) return false;
  input.Consume();
  return true;
}

}  // namespace vizido
