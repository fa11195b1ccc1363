// touch.cpp -- the gestures of the fingers on the stage
#include "app/touch.h"

#include <cstdlib>
#include <utility>

namespace vizido {

TouchRecogniser::Finger* TouchRecogniser::Find(int64_t id) {
  for (Finger& finger : m_fingers)
    if (finger.down && finger.id == id) return &finger;
  return nullptr;
}

bool TouchRecogniser::HoldReached(uint32_t now) const {
  return m_touched == 1 && m_landing.kind == TouchLanding::Kind::Stage && !m_anyWandered &&
         now - m_startedAt >= kHoldSkipMs;
}

bool TouchRecogniser::SkipHeld(uint32_t now) const {
  return m_down > 0 && (m_skipping || HoldReached(now));
}

void TouchRecogniser::Down(int64_t id, int x, int y, uint32_t now, const TouchLanding& landing) {
  if (Find(id)) return;    // a finger already down does not land again
  if (m_pressing) return;  // a slider's knob follows one finger
  Finger* free = nullptr;
  for (Finger& finger : m_fingers)
    if (!finger.down) {
      free = &finger;
      break;
    }
  if (!free) return;
  if (m_down == 0) {
    m_touched = 0;
    m_first = id;
    m_firstX = x;
    m_firstY = y;
    m_startedAt = now;
    m_landing = landing;
    m_anyWandered = false;
    m_skipping = false;
    m_pressing = landing.kind == TouchLanding::Kind::Held;
    m_acts.push_back({m_pressing ? TouchActKind::LeftPress : TouchActKind::Point, x, y});
  } else if (HoldReached(now)) {
    // A skip under way goes on whatever the other fingers do.
    m_skipping = true;
  }
  *free = Finger{.id = id, .down = true, .startX = x, .startY = y, .x = x, .y = y};
  ++m_down;
  ++m_touched;
}

void TouchRecogniser::Move(int64_t id, int x, int y, uint32_t now) {
  Finger* finger = Find(id);
  if (!finger) return;
  if (HoldReached(now)) m_skipping = true;
  finger->x = x;
  finger->y = y;
  if (std::abs(x - finger->startX) > kSlop || std::abs(y - finger->startY) > kSlop) {
    finger->wandered = true;
    m_anyWandered = true;
  }
  // The pointer follows a lone finger, lighting what it passes over.
  if (m_touched == 1 && id == m_first) {
    const TouchAct point{TouchActKind::Point, x, y};
    if (m_acts.empty() || !(m_acts.back() == point)) m_acts.push_back(point);
  }
}

void TouchRecogniser::Up(int64_t id, int x, int y, uint32_t now) {
  Finger* finger = Find(id);
  if (!finger) return;
  Move(id, x, y, now);
  finger->down = false;
  --m_down;
  if (m_down == 0) Finish(*finger, now);
}

void TouchRecogniser::Finish(const Finger& last, uint32_t now) {
  if (m_pressing) {
    m_pressing = false;
    m_acts.push_back({TouchActKind::LeftRelease, last.x, last.y});
    return;
  }
  // Lifting the finger that skipped only ends the skip.
  if (m_skipping || HoldReached(now)) return;
  if (m_touched > 1) {
    if (!m_anyWandered) m_acts.push_back({TouchActKind::RightClick, m_firstX, m_firstY});
    return;
  }
  const uint32_t held = now - m_startedAt;
  if (!last.wandered) {
    m_acts.push_back({held >= kLongPressMs ? TouchActKind::RightClick : TouchActKind::LeftClick,
                      last.x, last.y});
    return;
  }
  const int dx = last.x - last.startX, dy = last.y - last.startY;
  if (held <= kSwipeMs && std::abs(dy) >= kSwipeDistance && std::abs(dy) > std::abs(dx)) {
    m_acts.push_back({dy > 0 ? TouchActKind::WheelUp : TouchActKind::WheelDown, last.x, last.y});
    return;
  }
  // A finger that moved on its button and lifted there pressed it, as the mouse would,
  // however long it took: moving is no long press.
  if (m_landing.kind == TouchLanding::Kind::Button && m_landing.Contains(last.x, last.y))
    m_acts.push_back({TouchActKind::LeftClick, last.x, last.y});
}

void TouchRecogniser::Cancel() {
  if (m_pressing) {
    const Finger* held = Find(m_first);
    m_acts.push_back(
        {TouchActKind::LeftRelease, held ? held->x : m_firstX, held ? held->y : m_firstY});
    m_pressing = false;
  }
  for (Finger& finger : m_fingers) finger.down = false;
  m_down = 0;
  m_touched = 0;
  m_skipping = false;
}

std::vector<TouchAct> TouchRecogniser::Take() { return std::exchange(m_acts, {}); }

}  // namespace vizido
