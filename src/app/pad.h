// pad.h -- a game controller as the player's hands: its buttons become the same input
// bits and actions as the mouse and keys, its d-pad and sticks step a cursor between
// the targets of the screen that runs. Every backend (SDL, the browser, scripted runs)
// only translates its controller events into platform::Event and leaves the rest here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "script/input_state.h"
#include "script/screen.h"

namespace vizido {

enum class PadDirection : uint8_t { Up, Down, Left, Right };

// What a button asks of the window besides bits.
enum class PadAction : uint8_t {
  None,
  ContextMenu,  // Start
};

// A: decide (the left button at the cursor); B: cancel; X: hides the message window at a
// page or choice; Y: the backlog there, and out of it again; shoulders: the wheel (older
// and newer pages in the backlog, the page keys of the screens; at a page the left opens
// the backlog and the right passes the page); left trigger held: Ctrl; Start: the
// context menu; d-pad and both sticks: the cursor.
class PadRouter {
 public:
  static constexpr int kStickThreshold = 16000;  // of 32767: a direction is held
  static constexpr int kTriggerThreshold = 8000;
  static constexpr uint32_t kRepeatDelayMs = 400;
  static constexpr uint32_t kRepeatMs = 150;

  explicit PadRouter(InputState& state) : m_state(state) {}

  // `here`: where the player is (ScreenStack::Here), for X and Y.
  PadAction ButtonDown(platform::PadButton button, Place here);
  void ButtonUp(platform::PadButton button);
  void Axis(platform::PadAxis axis, int value);
  // The controller went away: everything it held is let go.
  void ReleaseAll();
  // The left trigger is held: skipping as with Ctrl.
  bool CtrlHeld() const {
    return m_axes[static_cast<size_t>(platform::PadAxis::LeftTrigger)] >= kTriggerThreshold;
  }
  // A cursor step due at `now`: when a direction is first held, then again after the
  // repeat delay, every repeat period.
  std::optional<PadDirection> TakeStep(uint32_t now);
  // Nothing held that acts by time (a direction that repeats, the skipping trigger).
  bool Idle() const { return !m_direction && !m_pendingStep && !CtrlHeld(); }

 private:
  std::optional<PadDirection> HeldDirection() const;
  void Press(platform::PadButton button, uint32_t bit);

  InputState& m_state;
  std::array<bool, platform::kPadButtons> m_buttons{};
  std::array<int, platform::kPadAxes> m_axes{};
  // The bit each button set when it went down, let go when it comes up.
  std::array<uint32_t, platform::kPadButtons> m_bitOf{};
  std::optional<PadDirection> m_direction;
  // A d-pad press steps even when it was let go before the step was taken.
  std::optional<PadDirection> m_pendingStep;
  uint32_t m_nextStepAt = 0;
};

// The target a cursor standing at (x, y) moves to: the nearest in the direction
// (distance along it, plus twice the distance across it), else round to the far side;
// from no target, the first (down, right) or the last (up, left). -1 when there are none.
int NextPadTarget(const std::vector<PadTarget>& targets, int x, int y, PadDirection direction);

}  // namespace vizido
