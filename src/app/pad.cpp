// pad.cpp -- game controller routing and the cursor between a screen's targets
#include "app/pad.h"

#include <climits>
#include <cstdlib>
#include <utility>

namespace vizido {

using platform::PadAxis;
using platform::PadButton;

namespace {

// The enumerator's underlying value is the slot used in m_buttons, m_bitOf and m_axes.
size_t Index(PadButton button) { return static_cast<size_t>(button); }
size_t Index(PadAxis axis) { return static_cast<size_t>(axis); }

}  // namespace

// The bit is stored per button so ButtonUp releases exactly what went down, even if the place has
// changed since. For example, Y pressed at Message sets kWheelUp; if the player is in the Backlog
// when Y comes up, kWheelUp is still released.
void PadRouter::Press(PadButton button, uint32_t bit) {
  m_bitOf[Index(button)] = bit;
  m_state.Press(bit);
}

PadAction PadRouter::ButtonDown(PadButton button, Place here) {
  // The button is not pressed again, so a second down report sets no bit and queues no step.
  if (m_buttons[Index(button)]) return PadAction::None;  // a repeated report of a held button
  m_buttons[Index(button)] = true;
  switch (button) {
    case PadButton::A:
      Press(button, input::kDecide);
      break;
    case PadButton::B:
      Press(button, input::kCancel);
      break;
    case PadButton::X:
      // X, and Y below, set a bit only in the places named. Elsewhere m_bitOf stays 0, and
      // ButtonUp releases nothing for them.
      if (here == Place::Message) Press(button, input::kCancel);
      break;
    case PadButton::Y:
      if (here == Place::Backlog)
        Press(button, input::kCancel);
      else if (here == Place::Message)
        Press(button, input::kWheelUp);
      break;
    case PadButton::LeftShoulder:
      Press(button, input::kWheelUp);
      break;
    case PadButton::RightShoulder:
      Press(button, input::kWheelDown);
      break;
    case PadButton::Start:
      // Start sets no bit but is still marked held, so a repeated down report while it is held
      // returns None.
      return PadAction::ContextMenu;
    case PadButton::DpadUp:
      // D-pad presses only queue a step for TakeStep, so a tap released before the next TakeStep
      // still moves the cursor once.
      m_pendingStep = PadDirection::Up;
      break;
    case PadButton::DpadDown:
      m_pendingStep = PadDirection::Down;
      break;
    case PadButton::DpadLeft:
      m_pendingStep = PadDirection::Left;
      break;
    case PadButton::DpadRight:
      m_pendingStep = PadDirection::Right;
      break;
    default:
      break;
  }
  return PadAction::None;
}

void PadRouter::ButtonUp(PadButton button) {
  m_buttons[Index(button)] = false;
  // Only a button that set a bit releases one. Zeroing the slot keeps a second up report from
  // releasing it again.
  if (uint32_t bit = m_bitOf[Index(button)]; bit != 0) {
    m_state.Release(bit);
    m_bitOf[Index(button)] = 0;
  }
}

void PadRouter::Axis(PadAxis axis, int value) { m_axes[Index(axis)] = value; }

void PadRouter::ReleaseAll() {
  // Every button goes through ButtonUp, so each bit still held in m_state is released.
  for (size_t i = 0; i < platform::kPadButtons; ++i) ButtonUp(static_cast<PadButton>(i));
  m_axes.fill(0);
  // Once the axes are zero and both directions are cleared, Idle reports true and no repeat is
  // left running.
  m_direction.reset();
  m_pendingStep.reset();
}

std::optional<PadDirection> PadRouter::HeldDirection() const {
  // A held d-pad button wins over the sticks. The buttons are checked in the fixed order Up, Down,
  // Left, Right.
  if (m_buttons[Index(PadButton::DpadUp)]) return PadDirection::Up;
  if (m_buttons[Index(PadButton::DpadDown)]) return PadDirection::Down;
  if (m_buttons[Index(PadButton::DpadLeft)]) return PadDirection::Left;
  if (m_buttons[Index(PadButton::DpadRight)]) return PadDirection::Right;
  // The stick leaned furthest decides; its larger lean wins over the other axis.
  int best = kStickThreshold - 1;
  std::optional<PadDirection> direction;
  // The right stick is tried first. The left stick replaces its choice only with a strictly larger
  // lean. Because best starts at kStickThreshold - 1, a lean must reach 16000. Equal leans on x
  // and y go to x. Example: right (20000, 5000) gives Right with best 20000; left (0, -25000) then
  // gives Up.
  for (auto [x_axis, y_axis] :
       {std::pair{PadAxis::RightX, PadAxis::RightY}, std::pair{PadAxis::LeftX, PadAxis::LeftY}}) {
    const int x = m_axes[Index(x_axis)], y = m_axes[Index(y_axis)];
    if (std::abs(x) > best && std::abs(x) >= std::abs(y)) {
      best = std::abs(x);
      direction = x < 0 ? PadDirection::Left : PadDirection::Right;
    } else if (std::abs(y) > best) {
      best = std::abs(y);
      direction = y < 0 ? PadDirection::Up : PadDirection::Down;
    }
  }
  return direction;
}

std::optional<PadDirection> PadRouter::TakeStep(uint32_t now) {
  const std::optional<PadDirection> held = HeldDirection();
  // A queued d-pad step comes first. m_direction takes what is held now, so a still-held d-pad
  // repeats only after kRepeatDelayMs instead of stepping twice.
  if (m_pendingStep) {
    const PadDirection step = *m_pendingStep;
    m_pendingStep.reset();
    m_direction = held;
    m_nextStepAt = now + kRepeatDelayMs;
    return step;
  }
  // A new or changed direction steps at once and restarts the delay. Letting go clears the
  // direction and gives no step.
  if (held != m_direction) {
    m_direction = held;
    if (!held) return std::nullopt;
    m_nextStepAt = now + kRepeatDelayMs;
    return held;
  }
  // The signed difference keeps working when the millisecond counter wraps. With m_nextStepAt = 10
  // and now = 4294967290, the difference is -16, so the step is not yet due.
  if (!held || static_cast<int32_t>(now - m_nextStepAt) < 0) return std::nullopt;
  // Example: held from t=0, the steps come at 0, 400, 550, 700 and so on.
  m_nextStepAt = now + kRepeatMs;
  return held;
}

int NextPadTarget(const std::vector<PadTarget>& targets, int x, int y, PadDirection direction) {
  if (targets.empty()) return -1;
  const bool forward = direction == PadDirection::Down || direction == PadDirection::Right;
  int current = -1;
  // The current target is the first in the list that contains (x, y), so overlapping targets
  // resolve to the earlier one.
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].Contains(x, y)) {
      current = static_cast<int>(i);
      break;
    }
  if (current < 0) return forward ? 0 : static_cast<int>(targets.size()) - 1;
  const bool vertical = direction == PadDirection::Up || direction == PadDirection::Down;
  const int sign = forward ? 1 : -1;
  auto centre = [&](const PadTarget& t) {
    // The halving is in integers: a width of 5 puts the centre at x + 2.
    return std::pair{t.x + t.width / 2, t.y + t.height / 2};
  };
  const PadTarget& from = targets[static_cast<size_t>(current)];
  const auto [cx, cy] = centre(from);
  // A target level with this one (its side across the direction overlapping) comes
  // before a nearer one off the line: right from a save entry is the entry beside it,
  // not the page tab above.
  auto level = [&](const PadTarget& t) {
    // The inequalities are strict, so targets whose edges only touch are not level.
    return vertical ? t.x < from.x + from.width && from.x < t.x + t.width
                    : t.y < from.y + from.height && from.y < t.y + t.height;
  };
  int best = -1;
  long best_score = LONG_MAX;
  bool best_level = false;
  // Round: the target furthest against the direction, the nearest across it.
  int wrap = -1;
  long wrap_score = LONG_MAX;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (static_cast<int>(i) == current) continue;
    const auto [tx, ty] = centre(targets[i]);
    // along is positive for targets ahead in the direction; sign flips it for Up and Left. across
    // is always non-negative.
    const long along = sign * (vertical ? ty - cy : tx - cx);
    const long across = std::labs(vertical ? tx - cx : ty - cy);
    if (along > 0) {
      // Example, moving Right from centre (100,100): (160,100) scores 60, and (120,140) scores 20
      // + 80 = 100, so the first wins.
      const long score = along + 2 * across;
      const bool is_level = level(targets[i]);
      // A level target replaces a non-level best whatever its score. Among targets that are
      // equally level, a strictly lower score wins, so on a tie the earlier one stays.
      if ((is_level && !best_level) || (is_level == best_level && score < best_score))
        best_score = score, best = static_cast<int>(i), best_level = is_level;
    } else if (along < 0) {
      // Example: 300 behind and 10 across scores -1190; 100 behind and 0 across scores -400, so
      // the far one is chosen.
      const long score = along * 4 + across;  // furthest back first
      if (score < wrap_score) wrap_score = score, wrap = static_cast<int>(i);
    }
  }
  // With nothing ahead the cursor wraps round; with nothing either way it stays on current.
  return best >= 0 ? best : wrap >= 0 ? wrap : current;
}

}  // namespace vizido
