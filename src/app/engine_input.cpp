// engine_input.cpp -- a game controller's buttons and cursor, and fingers on the stage: the
// touch recogniser's gestures delivered as the pointer, the buttons and the wheel, through
// the same handlers as the mouse
#include <algorithm>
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
      const PadContext where{.storyWait = screen && screen->StoryWait(),
                             .backlogOpen = m_flags.backlogOpen};
      if (m_pad.ButtonDown(event.padButton, where) != PadAction::ContextMenu) break;
      // Start is the menu's own button: the Key/Context setting is the right button's.
      ContextMenuConditions conditions;
      conditions.waiting_at_message = m_flags.waitingAtMessage;
      conditions.backlog_open = m_flags.backlogOpen;
      conditions.save_screen_open = m_flags.saveLoadOpen;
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
      m_pad.ReleaseAll();
      break;
  }
}

void Engine::MovePadCursor(PadDirection direction) {
  Screen* screen = m_script ? m_script->CurrentScreen() : nullptr;
  if (!screen) return;
  std::vector<PadTarget> targets;
  screen->PadTargets(targets);
  const int next = NextPadTarget(targets, m_input.mouseX, m_input.mouseY, direction);
  if (next < 0) return;
  const PadTarget& target = targets[static_cast<size_t>(next)];
  m_input.mouseX = target.x + target.width / 2;
  m_input.mouseY = target.y + target.height / 2;
  if (m_platform.window) m_platform.window->MovePointer(m_input.mouseX, m_input.mouseY);
}

bool Engine::OnButton(int x, int y) const {
  Screen* screen = m_script ? m_script->CurrentScreen() : nullptr;
  if (!screen) return false;
  std::vector<PadTarget> targets;
  screen->PadTargets(targets);
  return std::any_of(targets.begin(), targets.end(),
                     [x, y](const PadTarget& target) { return target.Contains(x, y); });
}

void Engine::HandleTouchEvent(const platform::Event& event) {
  const uint32_t now = m_platform.clock->Ticks();
  switch (event.type) {
    case EventType::FingerDown:
      m_touch.Down(event.finger, event.x, event.y, now, OnButton(event.x, event.y));
      break;
    case EventType::FingerMove:
      m_touch.Move(event.finger, event.x, event.y, now);
      break;
    case EventType::FingerUp:
      m_touch.Up(event.finger, event.x, event.y, now);
      break;
    default:
      return;
  }
  // A click may open the context menu, whose loop takes more events meanwhile: the acts
  // are taken first.
  for (const TouchAct& act : m_touch.Take()) {
    platform::Event mouse;
    mouse.x = act.x;
    mouse.y = act.y;
    switch (act.kind) {
      case TouchActKind::Point:
        mouse.type = EventType::MouseMove;
        HandleEvent(mouse);
        break;
      case TouchActKind::LeftClick:
      case TouchActKind::RightClick:
        mouse.button = act.kind == TouchActKind::LeftClick ? platform::MouseButton::Left
                                                           : platform::MouseButton::Right;
        for (EventType type : {EventType::MouseMove, EventType::MouseDown, EventType::MouseUp}) {
          mouse.type = type;
          HandleEvent(mouse);
          if (m_windowClosed) return;
        }
        break;
      case TouchActKind::WheelUp:
        mouse.type = EventType::WheelUp;
        HandleEvent(mouse);
        break;
      case TouchActKind::WheelDown:
        mouse.type = EventType::WheelDown;
        HandleEvent(mouse);
        break;
    }
  }
}

}  // namespace vizido
