// engine_input.cpp -- a game controller's buttons and cursor, and fingers on the stage: the
// touch recogniser's gestures delivered as the pointer, the buttons and the wheel, through
// the same handlers as the mouse
#include <vector>

#include "app/engine.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

using platform::EventType;

void Engine::HandlePadEvent(const platform::Event& event) {
  switch (event.type) {
    case EventType::PadButtonDown: {
      Screen* screen = m_script ? m_script->CurrentScreen() : nullptr;
      // The press is judged knowing whether the screen waits in the story and whether the backlog
      // is open; only a context-menu answer goes further here.
      const PadContext where{.storyWait = screen && screen->StoryWait(),
                             .backlogOpen = m_flags.backlogOpen};
      if (m_pad.ButtonDown(event.padButton, where) != PadAction::ContextMenu) break;
      // Start is the menu's own button: the Key/Context setting is the right button's.
      ContextMenuConditions conditions;
      conditions.waiting_at_message = m_flags.waitingAtMessage;
      conditions.backlog_open = m_flags.backlogOpen;
      conditions.save_screen_open = m_flags.saveLoadOpen;
      // The menu opens at the current pointer position only when ContextMenuDue allows it for the
      // message, backlog and save-screen state.
      if (ContextMenuDue(conditions, m_options.debug_mode))
        PopUpContextMenu(m_input.mouseX, m_input.mouseY);
      break;
    }
    case EventType::PadButtonUp:
      m_pad.ButtonUp(event.padButton);
      break;
    case EventType::PadAxisMotion:
      m_pad.Axis(event.padAxis, event.axisValue);
      break;
    default:
      // Any other event routed here releases all held pad input.
      m_pad.ReleaseAll();
      break;
  }
}

void Engine::MovePadCursor(PadDirection direction) {
  Screen* screen = m_script ? m_script->CurrentScreen() : nullptr;
  if (!screen) return;
  std::vector<PadTarget> targets;
  screen->PadTargets(targets);
  // A negative index leaves the pointer where it is.
  const int next = NextPadTarget(targets, m_input.mouseX, m_input.mouseY, direction);
  if (next < 0) return;
  const PadTarget& target = targets[static_cast<size_t>(next)];
  // The pointer moves to the target's centre: a target at 100, 40 sized 60 by 20 puts it at 130,
  // 50.
  m_input.mouseX = target.x + target.width / 2;
  m_input.mouseY = target.y + target.height / 2;
  // With no platform window only the input state moves.
  if (m_platform.window) m_platform.window->MovePointer(m_input.mouseX, m_input.mouseY);
}

TouchLanding Engine::LandingAt(int x, int y) const {
  Screen* screen = m_script ? m_script->CurrentScreen() : nullptr;
  if (!screen) return {};
  // A point the screen treats as following a held press lands as Held before any button is
  // checked.
  if (screen->FollowsHeldPress(x, y)) return {.kind = TouchLanding::Kind::Held};
  std::vector<PadTarget> targets;
  screen->PadTargets(targets);
  // The first target containing the point wins; a point on no target, or with no screen, gives a
  // default landing.
  for (const PadTarget& target : targets)
    if (target.Contains(x, y))
      return {TouchLanding::Kind::Button, target.x, target.y, target.width, target.height};
  return {};
}

void Engine::HandleTouchEvent(const platform::Event& event) {
  // One timestamp serves the whole event.
  const uint32_t now = m_platform.clock->Ticks();
  switch (event.type) {
    case EventType::FingerDown:
      // Only a finger going down looks up what lies under it.
      m_touch.Down(event.finger, event.x, event.y, now, LandingAt(event.x, event.y));
      break;
    case EventType::FingerMove:
      m_touch.Move(event.finger, event.x, event.y, now);
      break;
    case EventType::FingerUp:
      m_touch.Up(event.finger, event.x, event.y, now);
      // Once the last finger lifts, the pointer is marked for PointerAwayAfterTouch to move away.
      if (m_touch.Idle()) m_pointerAwayDue = true;
      break;
    default:
      // Other event types deliver no acts.
      return;
  }
  DeliverTouchActs();
}

void Engine::DeliverTouchActs() {
  // A click may open the context menu, whose loop takes more events meanwhile: the acts
  // are taken first.
  const std::vector<TouchAct> acts = m_touch.Take();
  for (const TouchAct& act : acts) {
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
        mouse.button = act.kind == TouchActKind::LeftClick ? platform::MouseButton::Left
                                                           : platform::MouseButton::Right;
        // A click becomes move, down and up at the touch point, so handlers see the pointer there
        // before the button.
        types = {EventType::MouseMove, EventType::MouseDown, EventType::MouseUp};
        break;
      case TouchActKind::LeftPress:
      case TouchActKind::LeftRelease:
        mouse.button = platform::MouseButton::Left;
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
      HandleEvent(mouse);
      // Stops as soon as a handled event closes the window, dropping the remaining acts.
      if (m_windowClosed) return;
    }
  }
}

void Engine::PointerAwayAfterTouch() {
  // The pointer stays while a press is latched: the screen reads where it was.
  if (!m_pointerAwayDue || !m_touch.Idle() || m_input.pressed != 0) return;
  // Cleared before handling, so one lift moves the pointer away once.
  m_pointerAwayDue = false;
  platform::Event away;
  away.type = EventType::MouseMove;
  // A move to -1, -1 puts the pointer off the stage's left and top edges.
  away.x = away.y = -1;
  HandleEvent(away);
}

}  // namespace vizido
