// input.cpp -- an input event's way: the forms, then the mouse, keys, pad and fingers
#include "app/input.h"

#include <algorithm>

namespace vizido {

namespace vk = platform::vk;
using platform::EventType;
using platform::MouseButton;

// The menu is due anywhere in debug mode; otherwise only at Place::Message. For example, (Message,
// false) gives true, while any other place with false gives false.
bool ContextMenuDue(Place here, bool debug_mode) { return debug_mode || here == Place::Message; }

// The forms see every event first. A held event yields no actions, though HeldByForm may already
// have cancelled a form or pressed its button. Unlisted event types pass through with an empty
// list.
InputActions InputRouter::Route(const platform::Event& event, uint32_t now) {
  InputActions actions;
  if (HeldByForm(event)) return actions;
  switch (event.type) {
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::WheelUp:
    case EventType::WheelDown:
      Mouse(event, actions);
      break;
    case EventType::KeyDown:
      Key(event.key, event.shift, event.alt, actions);
      break;
    case EventType::KeyUp:
      KeyUp(event.key);
      break;
    case EventType::PadButtonDown:
    case EventType::PadButtonUp:
    case EventType::PadAxisMotion:
    case EventType::PadRemoved:
      Pad(event, actions);
      break;
    case EventType::FingerDown:
    case EventType::FingerMove:
    case EventType::FingerUp:
      Finger(event, now, actions);
      break;
    case EventType::DropFile:
      actions.push_back(InputAction::DropFile);
      break;
    case EventType::MenuPick:
      actions.push_back(InputAction::MenuPick);
      break;
    default:
      break;
  }
  return actions;
}

// With no form open, nothing is held. Escape is checked before the modal test, so it cancels the
// topmost form whether or not that form is modal. Under a modal form, every key down, button
// press, wheel step, key release, drop, menu pick and finger down stops here. Mouse moves, pad
// releases, axis motion, pad removal and finger moves and lifts fall through to the game.
bool InputRouter::HeldByForm(const platform::Event& event) {
  forms::Form* top = m_forms.Top();
  if (!top) return false;
  // Escape is the cancelling button of every form, as in a dialog; modeless ones too.
  if (event.type == EventType::KeyDown && event.key == vk::kEscape) {
    top->Cancel();
    return true;
  }
  // From here on the open forms are all modeless, so the settings-dialog rule decides.
  if (!m_forms.ModalOpen()) return HeldByModelessForm(event);
  switch (event.type) {
    case EventType::KeyDown:
      return true;
    case EventType::PadButtonDown:
      // B cancels the form as Escape does; A presses the button Enter presses.
      if (event.padButton == platform::PadButton::B)
        top->Cancel();
      else if (event.padButton == platform::PadButton::A && !top->DefaultButton().empty())
        m_forms.Press(top->DefaultButton());
      // Every pad button down is swallowed under a modal form, including one that neither cancels
      // nor presses.
      return true;
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::WheelUp:
    case EventType::WheelDown:
    case EventType::KeyUp:
    case EventType::DropFile:
    case EventType::MenuPick:
    case EventType::FingerDown:  // its moves and lifting then belong to no gesture
      return true;
    default:
      return false;
  }
}

// The game runs on behind the settings dialog (text, sound, automatic play), but the
// story does not move for the player's input: a click beside the dialog only takes the
// focus off it. Releases still pass, so nothing pressed before it opened stays held.
bool InputRouter::HeldByModelessForm(const platform::Event& event) {
  // If every open form lets the game take input, no event is held. Only when some open form does
  // not does the switch below filter.
  const std::vector<forms::Form*>& open = m_forms.Forms();
  if (std::all_of(open.begin(), open.end(),
                  [](const forms::Form* form) { return form->GameTakesInput(); }))
    return false;
  switch (event.type) {
    case EventType::PadButtonDown:
      // Top() cannot be null here, because HeldByForm returned early when no form was open.
      if (event.padButton == platform::PadButton::B) m_forms.Top()->Cancel();
      return true;
    case EventType::MouseDown:
    case EventType::WheelUp:
    case EventType::WheelDown:
    case EventType::KeyDown:
    case EventType::MenuPick:
    case EventType::FingerDown:  // nor does a finger held beside it skip
      return true;
    // Left and middle releases pass, so kDecide and kMiddle bits set before the form opened are
    // released. The right release is held because it would latch Cancel or open the menu.
    case EventType::MouseUp:
      // The right button acts when it is released (the context menu, cancelling).
      return event.button == MouseButton::Right;
    default:
      return false;
  }
}

// Wheel events only press their bit and leave the stored pointer position alone. Every other mouse
// event records its position first, so a MouseMove does nothing more than that. The right button
// does nothing on its down event; it acts on release.
void InputRouter::Mouse(const platform::Event& event, InputActions& actions) {
  switch (event.type) {
    case EventType::WheelUp:
      m_state.Press(input::kWheelUp);
      return;
    case EventType::WheelDown:
      m_state.Press(input::kWheelDown);
      return;
    default:
      break;
  }
  m_state.mouseX = event.x;
  m_state.mouseY = event.y;
  if (event.type == EventType::MouseDown) {
    if (event.button == MouseButton::Left)
      m_state.Press(input::kDecide);
    else if (event.button == MouseButton::Middle)
      m_state.Press(input::kMiddle);
    return;
  }
  if (event.type != EventType::MouseUp) return;
  switch (event.button) {
    case MouseButton::Left:
      m_state.Release(input::kDecide);
      break;
    case MouseButton::Middle:
      m_state.Release(input::kMiddle);
      break;
    case MouseButton::Right: {
      // The right button's release latches Cancel unless the menu is due; the Cancel
      // decision ignores the debug rule, the menu itself does not.
      const Place here = m_screens.Here();
      const bool key_context = m_settings.keyContext;
      // keyContext false: Cancel is pressed and there is no menu. keyContext true at Message: no
      // Cancel, and the menu is pushed. keyContext true elsewhere in debug mode: Cancel is pressed
      // and the menu is pushed too, because the debug flag only enters the second test.
      if (!key_context || !ContextMenuDue(here, false)) m_state.Press(input::kCancel);
      m_state.Release(input::kCancel);
      if (key_context && ContextMenuDue(here, m_debug)) actions.push_back(InputAction::ContextMenu);
      break;
    }
  }
}

// Alt+Enter is tested before the switch, so Enter with Alt toggles the display mode and never
// presses Decide. Return and Space both press the same kDecide bit. S, A and G act the same in
// both modes, and Shift is ignored for them.
void InputRouter::Key(int key, bool shift, bool alt, InputActions& actions) {
  if (alt && key == vk::kReturn) {
    actions.push_back(InputAction::ToggleDisplayMode);
    return;
  }
  switch (key) {
    case vk::kReturn:
    case vk::kSpace:
      m_state.Press(input::kDecide);
      return;
    case vk::kEscape:
      m_state.Press(input::kCancel);
      return;
    // The fast modes have keys of their own until the context menu offers them.
    case 'S':
      actions.push_back(InputAction::ToggleSkip);
      return;
    case 'A':
      actions.push_back(InputAction::ToggleAuto);
      return;
    case 'G':
      actions.push_back(InputAction::NextChoice);
      return;
    default:
      break;
  }
  // Only a debug run gets paging, Home/End, F1/F2 and the Shift variants. A player's run maps just
  // the four arrows.
  if (m_debug)
    DebugKeyDown(key, shift, actions);
  else
    PlayerKeyDown(key);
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

// The table is searched first. A matching key yields its action and presses no bit, so F5 reloads
// the script without touching InputState.
void InputRouter::DebugKeyDown(int key, bool shift, InputActions& actions) {
  constexpr struct {
    int key;
    InputAction action;
  } kLetters[] = {
      {'C', InputAction::DebugCopyLine},    {'D', InputAction::DebugShowLine},
      {'E', InputAction::DebugOpenEditor},  {'F', InputAction::DebugFlags},
      {'J', InputAction::DebugJump},        {'N', InputAction::DebugNextScript},
      {vk::kF5, InputAction::ReloadScript}, {'T', InputAction::TitleQuestion},
  };
  for (const auto& letter : kLetters)
    if (letter.key == key) {
      actions.push_back(letter.action);
      return;
    }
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
      // Home presses the same kMiddle bit as the middle mouse button.
      m_state.Press(input::kMiddle);
      break;
    case vk::kLeft:
      m_state.Press(input::kLeft);
      break;
    case vk::kRight:
      m_state.Press(input::kRight);
      break;
    case vk::kUp:
      // Shift selects a separate bit rather than adding to kUp. Shift+Up therefore leaves kUp
      // unpressed.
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
    default:
      break;
  }
}

// The release table is used in both modes, and every matching entry is released. Return and Space
// share kDecide, so lifting either one clears it.
void InputRouter::KeyUp(int key) {
  // The Shift variants have no release: they are only ever consumed.
  constexpr struct {
    int key;
    uint32_t bit;
  } kReleases[] = {
      {vk::kReturn, input::kDecide},
      {vk::kSpace, input::kDecide},
      {vk::kEscape, input::kCancel},
      {vk::kPageUp, input::kWheelUp},
      {vk::kPageDown, input::kWheelDown},
      {vk::kEnd, input::kEnd},
      {vk::kHome, input::kMiddle},
      {vk::kLeft, input::kLeft},
      {vk::kUp, input::kUp},
      {vk::kRight, input::kRight},
      {vk::kDown, input::kDown},
      {vk::kF1, input::kF1},
      {vk::kF2, input::kF2},
  };
  for (const auto& release : kReleases)
    if (release.key == key) m_state.Release(release.bit);
}

// ButtonDown decides what a button means at the current place. The menu is pushed only when it
// reports ContextMenu and ContextMenuDue agrees, so Start outside Message does nothing in a
// player's run.
void InputRouter::Pad(const platform::Event& event, InputActions& actions) {
  switch (event.type) {
    case EventType::PadButtonDown:
      // Start is the menu's own button: the Key/Context setting is the right button's.
      if (m_pad.ButtonDown(event.padButton, m_screens.Here()) == PadAction::ContextMenu &&
          ContextMenuDue(m_screens.Here(), m_debug))
        actions.push_back(InputAction::ContextMenu);
      break;
    case EventType::PadButtonUp:
      m_pad.ButtonUp(event.padButton);
      break;
    case EventType::PadAxisMotion:
      m_pad.Axis(event.padAxis, event.axisValue);
      break;
    default:
      // This default covers PadRemoved. Releasing everything keeps a detached pad from leaving
      // buttons or axes held.
      m_pad.ReleaseAll();
      break;
  }
}

InputActions InputRouter::StepPad(uint32_t now) {
  InputActions actions;
  // The modal test comes before TakeStep, so no step is taken while a modal form is open.
  if (m_forms.ModalOpen()) return actions;
  const std::optional<PadDirection> step = m_pad.TakeStep(now);
  Screen* screen = m_screens.Top();
  if (!step || !screen) return actions;
  std::vector<PadTarget> targets;
  screen->PadTargets(targets);
  // The search starts from the current pointer position. A negative result means no target lies in
  // that direction, and the pointer stays put.
  const int next = NextPadTarget(targets, m_state.mouseX, m_state.mouseY, *step);
  if (next < 0) return actions;
  const PadTarget& target = targets[static_cast<size_t>(next)];
  // The pointer lands on the target's centre with integer halves. For example, x=100 and width=41
  // give 100+20=120.
  m_state.mouseX = target.x + target.width / 2;
  m_state.mouseY = target.y + target.height / 2;
  actions.push_back(InputAction::MovePointer);
  return actions;
}

// A control that follows a held press is checked before the targets, so it wins where the two
// overlap. Among targets, the first one in the screen's list that contains the point is chosen.
// With no screen, or no hit, the result is a default (nothing) landing.
TouchLanding InputRouter::LandingAt(int x, int y) const {
  Screen* screen = m_screens.Top();
  if (!screen) return {};
  if (screen->FollowsHeldPress(x, y)) return {.kind = TouchLanding::Kind::Held};
  std::vector<PadTarget> targets;
  screen->PadTargets(targets);
  for (const PadTarget& target : targets)
    if (target.Contains(x, y))
      return {TouchLanding::Kind::Button, target.x, target.y, target.width, target.height};
  return {};
}

void InputRouter::Finger(const platform::Event& event, uint32_t now, InputActions& actions) {
  switch (event.type) {
    case EventType::FingerDown:
      // The landing is fixed at the point where the finger first touches, not where it moves
      // later.
      m_touch.Down(event.finger, event.x, event.y, now, LandingAt(event.x, event.y));
      break;
    case EventType::FingerMove:
      m_touch.Move(event.finger, event.x, event.y, now);
      break;
    case EventType::FingerUp:
      m_touch.Up(event.finger, event.x, event.y, now);
      // The pointer-away flag is set only when this lift leaves the recogniser idle, so the last
      // finger of a gesture triggers it.
      if (m_touch.Idle()) m_pointerAwayDue = true;
      break;
    default:
      // Other event types return here so no touch acts are delivered.
      return;
  }
  DeliverTouchActs(actions);
}

InputActions InputRouter::Deactivate() {
  InputActions actions;
  // Cancelling first and then delivering lets any release the cancellation queues reach the screen
  // before the window loses focus.
  m_touch.Cancel();
  DeliverTouchActs(actions);
  m_pointerAwayDue = true;
  return actions;
}

void InputRouter::DeliverTouchActs(InputActions& actions) {
  // Each act becomes its own run of mouse events at the act's point. A LeftClick, for example,
  // becomes a move, then a down, then an up, all with the left button.
  for (const TouchAct& act : m_touch.Take()) {
    platform::Event mouse;
    mouse.x = act.x;
    mouse.y = act.y;
    std::vector<EventType> types;
    switch (act.kind) {
      case TouchActKind::Point:
        types = {EventType::MouseMove};
        break;
      case TouchActKind::LeftClick:
      case TouchActKind::RightClick:
        mouse.button = act.kind == TouchActKind::LeftClick ? MouseButton::Left : MouseButton::Right;
        types = {EventType::MouseMove, EventType::MouseDown, EventType::MouseUp};
        break;
      case TouchActKind::LeftPress:
      case TouchActKind::LeftRelease:
        mouse.button = MouseButton::Left;
        types = {EventType::MouseMove,
                 act.kind == TouchActKind::LeftPress ? EventType::MouseDown : EventType::MouseUp};
        break;
      case TouchActKind::WheelUp:
        types = {EventType::WheelUp};
        break;
      case TouchActKind::WheelDown:
        types = {EventType::WheelDown};
        break;
    }
    for (EventType type : types) {
      mouse.type = type;
      // Each mouse event is checked against the forms separately. Under a modal form, the move of
      // a click still passes while its down and up are held.
      if (!HeldByForm(mouse)) Mouse(mouse, actions);
    }
  }
}

void InputRouter::PointerAwayAfterTouch() {
  // The pointer stays while a press is latched: the screen reads where it was.
  if (!m_pointerAwayDue || !m_touch.Idle() || m_state.pressed != 0) return;
  // The flag is cleared before the move is sent, so each ended gesture sends at most one away
  // move.
  m_pointerAwayDue = false;
  platform::Event away;
  away.type = EventType::MouseMove;
  // -1,-1 lies off the stage, so nothing under the vanished finger stays lit. The move goes past
  // the forms, where a MouseMove is never held, and then records this position.
  away.x = away.y = -1;
  InputActions none;  // a move asks for nothing
  if (!HeldByForm(away)) Mouse(away, none);
}

}  // namespace vizido
