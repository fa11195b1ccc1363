// touch.h -- fingers on the stage as a player expects them on a phone: a tap clicks, a
// long press or a two-finger tap right-clicks, a swipe turns pages as the wheel does, a
// finger held still skips. Every backend with touch only translates its finger events
// into platform::Event (stage pixels) and leaves the rest here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vizido {

// What the fingers ask of the game, as the mouse would ask it.
enum class TouchActKind : uint8_t {
  Point,        // the pointer moves there (a button under it lights)
  LeftClick,    // moves there, presses and releases the left button
  RightClick,   // moves there, presses and releases the right button
  WheelUp,      // a swipe down
  WheelDown,    // a swipe up
  LeftPress,    // moves there and presses the left button (a finger on a slider)
  LeftRelease,  // moves there and releases it
};

struct TouchAct {
  TouchActKind kind = TouchActKind::Point;
  int x = 0, y = 0;  // stage pixels
  bool operator==(const TouchAct&) const = default;
};

// What is under the first finger of a gesture, as the screen shown tells it.
struct TouchLanding {
  enum class Kind : uint8_t {
    Stage,   // nothing to press
    Button,  // a button, its box below: no skipping on it, and it acts when lifted on it
    Held,    // a control that follows a held button (a slider's knob): the finger is the
             // left button, pressed while it is down
  };
  Kind kind = Kind::Stage;
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// One gesture runs from the first finger down to the last finger up. A finger that
// lands and lifts close to where it landed taps (a left click where it lifts); kept down
// kLongPressMs or longer it right-clicks when it lifts, unless it has skipped. One that
// moved on the button it landed on and lifts there taps it, however long it took. A second finger
// makes the gesture a two-finger tap (a right click where the first landed) if none of them
// wanders. A single finger that travels kSwipeDistance or more, mostly up or down, within kSwipeMs
// is a swipe. A single finger held still away from the screen's buttons for kHoldSkipMs skips, as
// Ctrl does, until it lifts. A finger landing on a held control presses the left button until it
// lifts, and the pointer follows it: no gesture, other fingers meanwhile none.
class TouchRecogniser {
 public:
  static constexpr uint32_t kLongPressMs = 500;
  static constexpr uint32_t kHoldSkipMs = 1000;
  static constexpr int kSlop = 12;  // stage pixels a press may wander and stay a press
  static constexpr int kSwipeDistance = 60;
  static constexpr uint32_t kSwipeMs = 600;
  static constexpr size_t kMaxFingers = 10;

  void Down(int64_t finger, int x, int y, uint32_t now, const TouchLanding& landing = {});
  void Move(int64_t finger, int x, int y, uint32_t now);
  void Up(int64_t finger, int x, int y, uint32_t now);
  // The window lost the fingers (it went to the background): the gesture ends unfinished
  // (a held press is released).
  void Cancel();
  // The acts since the last take, in order.
  std::vector<TouchAct> Take();
  // A finger held still off the buttons long enough: skipping, as with Ctrl held.
  bool SkipHeld(uint32_t now) const;
  // No finger is down: nothing is pending that time could bring.
  bool Idle() const { return m_down == 0; }

 private:
  struct Finger {
    int64_t id = 0;
    bool down = false;
    int startX = 0, startY = 0, x = 0, y = 0;
    bool wandered = false;  // went farther than kSlop from where it landed
  };
  Finger* Find(int64_t id);
  void Finish(const Finger& last, uint32_t now);
  bool HoldReached(uint32_t now) const;

  std::array<Finger, kMaxFingers> m_fingers{};
  size_t m_down = 0;     // fingers down now
  size_t m_touched = 0;  // fingers that came down in this gesture
  int64_t m_first = 0;   // the finger that began it
  int m_firstX = 0, m_firstY = 0;
  uint32_t m_startedAt = 0;
  TouchLanding m_landing;
  bool m_pressing = false;  // the left button is held for a finger on a held control
  bool m_anyWandered = false;
  bool m_skipping = false;  // latched once the hold was reached, so moving on keeps skipping
  std::vector<TouchAct> m_acts;
};

}  // namespace vizido
