// touch_test.cpp -- fingers on the stage as clicks, right clicks, the wheel and skipping
#include "app/touch.h"

#include <gtest/gtest.h>

#include <vector>

namespace vizido {
namespace {

// Which of TouchRecogniser's three entry points a scripted step drives.
enum class Kind : uint8_t { Down, Move, Up };

// A button of 100 x 40 at (80, 80), and a slider's track along y 300.
constexpr TouchLanding kButton{TouchLanding::Kind::Button, 80, 80, 100, 40};
// Only the kind is set and the rectangle stays zero, so the slider cases rest on the Held kind,
// not on bounds.
constexpr TouchLanding kSlider{.kind = TouchLanding::Kind::Held};

// One scripted event. ms is its time, and landing describes what lies under a Down; the default is
// an empty landing, a bare spot.
struct FingerStep {
  Kind kind;
  int64_t finger;
  int x, y;
  uint32_t ms;
  TouchLanding landing = {};  // for a Down
};

// Steps are fed in order with no clock of their own, so all timing comes from each step's ms.
void Play(TouchRecogniser& touch, const std::vector<FingerStep>& steps) {
  for (const FingerStep& step : steps) {
    switch (step.kind) {
      case Kind::Down:
        touch.Down(step.finger, step.x, step.y, step.ms, step.landing);
        break;
      case Kind::Move:
        touch.Move(step.finger, step.x, step.y, step.ms);
        break;
      case Kind::Up:
        touch.Up(step.finger, step.x, step.y, step.ms);
        break;
    }
  }
}

// What a gesture asks besides moving the pointer.
std::vector<TouchAct> Clicks(const std::vector<TouchAct>& acts) {
  // Drops the Point acts a lone finger emits as it moves, so a case lists only what was decided.
  std::vector<TouchAct> clicks;
  for (const TouchAct& act : acts)
    if (act.kind != TouchActKind::Point) clicks.push_back(act);
  return clicks;
}

// The cases use the recogniser's own thresholds and test both sides of each, e.g. a lift at kLong
// - 1 is a tap and at kLong a right click, so they hold if the values change.
constexpr uint32_t kLong = TouchRecogniser::kLongPressMs;
constexpr uint32_t kHold = TouchRecogniser::kHoldSkipMs;
constexpr int kSlop = TouchRecogniser::kSlop;
constexpr int kSwipe = TouchRecogniser::kSwipeDistance;
constexpr uint32_t kSwipeMs = TouchRecogniser::kSwipeMs;

TEST(TouchRecogniser, GesturesBecomeTheClicksAndWheelTheyStandFor) {
  using K = Kind;
  // clicks lists the expected non-Point acts in order with their coordinates; an empty list means
  // the gesture asks for nothing.
  struct Case {
    const char* name;
    std::vector<FingerStep> steps;
    std::vector<TouchAct> clicks;
  };
  // A move beyond kSlop on either axis ends tap and long press for good, even if the finger comes
  // back. On a button, lifting inside it is a left click however long it took, while a still long
  // press is a right click. A vertical swipe of at least kSwipe within kSwipeMs gives WheelUp
  // downwards and WheelDown upwards; "mostly sideways" goes 100 across but 80 down, so nothing.
  // Two still fingers give one right click where the first landed.
  const Case cases[] = {
      {"tap",
       {{K::Down, 0, 100, 100, 0}, {K::Up, 0, 102, 101, 120}},
       {{TouchActKind::LeftClick, 102, 101}}},
      {"tap just short of a long press",
       {{K::Down, 0, 100, 100, 0}, {K::Up, 0, 100, 100, kLong - 1}},
       {{TouchActKind::LeftClick, 100, 100}}},
      {"long press",
       {{K::Down, 0, 100, 100, 0}, {K::Up, 0, 100, 100, kLong}},
       {{TouchActKind::RightClick, 100, 100}}},
      {"long press wandering within the slop",
       {{K::Down, 0, 100, 100, 0},
        {K::Move, 0, 100 + kSlop, 100 - kSlop, 300},
        {K::Up, 0, 100 + kSlop, 100, 700}},
       {{TouchActKind::RightClick, 100 + kSlop, 100}}},
      {"a move cancels the long press, even come back",
       {{K::Down, 0, 100, 100, 0},
        {K::Move, 0, 100 + kSlop + 1, 100, 300},
        {K::Move, 0, 100, 100, 400},
        {K::Up, 0, 100, 100, 700}},
       {}},
      {"a move cancels the tap", {{K::Down, 0, 100, 100, 0}, {K::Up, 0, 100, 140, 200}}, {}},
      {"long press on a button, held past the skip's second",
       {{K::Down, 0, 100, 100, 0, kButton}, {K::Up, 0, 100, 100, kHold + 500}},
       {{TouchActKind::RightClick, 100, 100}}},
      {"a finger moved on its button and lifted there presses it",
       {{K::Down, 0, 90, 90, 0, kButton}, {K::Move, 0, 150, 110, 100}, {K::Up, 0, 170, 115, 200}},
       {{TouchActKind::LeftClick, 170, 115}}},
      {"however long it took",
       {{K::Down, 0, 90, 90, 0, kButton}, {K::Up, 0, 170, 115, kHold + 500}},
       {{TouchActKind::LeftClick, 170, 115}}},
      {"lifted off its button, nothing",
       {{K::Down, 0, 90, 90, 0, kButton}, {K::Move, 0, 170, 115, 100}, {K::Up, 0, 190, 115, 200}},
       {}},
      {"a swipe from a button stays a swipe",
       {{K::Down, 0, 100, 85, 0, kButton}, {K::Up, 0, 100, 85 + kSwipe, 150}},
       {{TouchActKind::WheelUp, 100, 85 + kSwipe}}},
      {"two-finger tap, where the first landed",
       {{K::Down, 0, 100, 100, 0},
        {K::Down, 1, 200, 110, 30},
        {K::Up, 1, 201, 110, 120},
        {K::Up, 0, 100, 101, 150}},
       {{TouchActKind::RightClick, 100, 100}}},
      {"two fingers lifted first-landed first",
       {{K::Down, 0, 100, 100, 0},
        {K::Down, 1, 200, 110, 30},
        {K::Up, 0, 100, 100, 100},
        {K::Up, 1, 200, 110, 130}},
       {{TouchActKind::RightClick, 100, 100}}},
      {"two fingers held long: a right click, no skip",
       {{K::Down, 0, 100, 100, 0},
        {K::Down, 1, 200, 110, 30},
        {K::Up, 1, 200, 110, 2000},
        {K::Up, 0, 100, 100, 2010}},
       {{TouchActKind::RightClick, 100, 100}}},
      {"two fingers, one wanders (a pinch)",
       {{K::Down, 0, 100, 100, 0},
        {K::Down, 1, 200, 110, 30},
        {K::Move, 1, 300, 110, 80},
        {K::Up, 1, 300, 110, 120},
        {K::Up, 0, 100, 100, 150}},
       {}},
      {"swipe down: the wheel up",
       {{K::Down, 0, 400, 200, 0}, {K::Move, 0, 401, 240, 80}, {K::Up, 0, 404, 200 + kSwipe, 150}},
       {{TouchActKind::WheelUp, 404, 200 + kSwipe}}},
      {"swipe up: the wheel down",
       {{K::Down, 0, 400, 400, 0}, {K::Move, 0, 398, 350, 80}, {K::Up, 0, 390, 250, 160}},
       {{TouchActKind::WheelDown, 390, 250}}},
      {"swipe as slow as may be",
       {{K::Down, 0, 400, 400, 0}, {K::Up, 0, 400, 300, kSwipeMs}},
       {{TouchActKind::WheelDown, 400, 300}}},
      {"too short for a swipe",
       {{K::Down, 0, 400, 200, 0}, {K::Up, 0, 400, 200 + kSwipe - 1, 150}},
       {}},
      {"too slow for a swipe", {{K::Down, 0, 400, 200, 0}, {K::Up, 0, 400, 400, kSwipeMs + 1}}, {}},
      {"mostly sideways", {{K::Down, 0, 300, 200, 0}, {K::Up, 0, 400, 280, 150}}, {}},
      {"held still off the buttons: skipping, then nothing",
       {{K::Down, 0, 100, 100, 0}, {K::Up, 0, 100, 100, kHold + 500}},
       {}},
      {"skipping, then wandering and lifted",
       {{K::Down, 0, 100, 100, 0},
        {K::Move, 0, 300, 400, kHold + 100},
        {K::Up, 0, 300, 400, kHold + 150}},
       {}},
      {"a finger that never landed, and one landing twice",
       {{K::Move, 7, 10, 10, 0},
        {K::Up, 7, 10, 10, 10},
        {K::Down, 0, 100, 100, 20},
        {K::Down, 0, 500, 500, 30},
        {K::Up, 0, 100, 100, 90}},
       {{TouchActKind::LeftClick, 100, 100}}},
  };
  // Each case starts from a fresh recogniser.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchRecogniser touch;
    Play(touch, c.steps);
    // Take returns the acts queued since the last Take, here the whole gesture.
    EXPECT_EQ(Clicks(touch.Take()), c.clicks);
    // Every case ends with its fingers lifted, so nothing may stay tracked. The last case also
    // shows that a Move or Up of an unknown finger is ignored and a second Down of a finger
    // already down changes nothing: the lift at (100, 100) is still a tap.
    EXPECT_TRUE(touch.Idle());
  }
}

// The pointer goes where the finger lands and follows a lone finger, so a button
// lights under it before anything is decided.
TEST(TouchRecogniser, ThePointerFollowsALoneFinger) {
  TouchRecogniser touch;
  touch.Down(3, 120, 80, 0, kButton);
  // The Point comes at once on landing, before any tap or press is decided.
  EXPECT_EQ(touch.Take(), (std::vector<TouchAct>{{TouchActKind::Point, 120, 80}}));
  touch.Move(3, 125, 82, 40);
  touch.Move(3, 125, 82, 50);
  // Two moves to the same spot yield a single Point.
  EXPECT_EQ(touch.Take(), (std::vector<TouchAct>{{TouchActKind::Point, 125, 82}}));
  // Once a second finger is down, moves of either finger emit nothing, and the recogniser is not
  // idle until both lift.
  touch.Down(4, 300, 300, 60);
  touch.Move(3, 130, 90, 70);
  EXPECT_TRUE(touch.Take().empty());  // two fingers move nothing
  EXPECT_FALSE(touch.Idle());
}

TEST(TouchRecogniser, AFingerHeldStillOffTheButtonsSkipsUntilItLifts) {
  using K = Kind;
  // Skipping needs a lone finger that landed off buttons and sliders and stayed within the slop
  // until kHold ms. Once started, moving or adding a finger does not stop it; only lifting does.
  struct Case {
    const char* name;
    std::vector<FingerStep> steps;
    uint32_t at;
    bool skipping;
  } cases[] = {
      {"not yet", {{K::Down, 0, 100, 100, 0}}, kHold - 1, false},
      {"from the second on", {{K::Down, 0, 100, 100, 0}}, kHold, true},
      {"long after", {{K::Down, 0, 100, 100, 0}}, kHold * 10, true},
      {"on a button", {{K::Down, 0, 100, 100, 0, kButton}}, kHold * 2, false},
      {"on a slider", {{K::Down, 0, 100, 300, 0, kSlider}}, kHold * 2, false},
      {"wandered before the second",
       {{K::Down, 0, 100, 100, 0}, {K::Move, 0, 160, 100, kHold - 100}},
       kHold + 100,
       false},
      {"wandered after the second goes on skipping",
       {{K::Down, 0, 100, 100, 0}, {K::Move, 0, 160, 100, kHold + 100}},
       kHold + 200,
       true},
      {"a second finger before the second",
       {{K::Down, 0, 100, 100, 0}, {K::Down, 1, 200, 100, 300}},
       kHold * 2,
       false},
      {"a second finger after the second",
       {{K::Down, 0, 100, 100, 0}, {K::Down, 1, 200, 100, kHold + 10}},
       kHold * 2,
       true},
      {"lifted",
       {{K::Down, 0, 100, 100, 0}, {K::Up, 0, 100, 100, kHold + 300}},
       kHold + 400,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TouchRecogniser touch;
    Play(touch, c.steps);
    // Each query's time is after its case's last step.
    EXPECT_EQ(touch.SkipHeld(c.at), c.skipping);
  }
}

// The window went to the background with a finger on it: nothing is decided, and the
// finger's late lifting is no tap.
TEST(TouchRecogniser, ACancelledGestureEndsWithoutAnAct) {
  TouchRecogniser touch;
  touch.Down(0, 100, 100, 0);
  touch.Take();
  // After Cancel the finger is forgotten, so no skip is held, and its later Up counts as an
  // unknown finger and yields nothing.
  touch.Cancel();
  EXPECT_TRUE(touch.Idle());
  EXPECT_FALSE(touch.SkipHeld(kHold * 2));
  touch.Up(0, 100, 100, 50);
  EXPECT_TRUE(touch.Take().empty());
}

// A finger on a slider is the left button held there: pressed where it lands, the
// pointer following it however far and long it goes, released where it lifts; no long
// press, swipe or skip, and other fingers meanwhile change nothing.
TEST(TouchRecogniser, AFingerOnASliderHoldsTheButtonUntilItLifts) {
  using A = TouchActKind;
  TouchRecogniser touch;
  touch.Down(0, 200, 300, 0, kSlider);
  // A press at the landing spot, with no Point before it.
  EXPECT_EQ(touch.Take(), (std::vector<TouchAct>{{A::LeftPress, 200, 300}}));
  touch.Move(0, 260, 302, 100);
  // This second finger's landing, move and lift are all ignored while the slider finger is down.
  touch.Down(1, 500, 100, 150);
  touch.Move(1, 500, 200, 200);
  touch.Up(1, 500, 200, 250);
  touch.Move(0, 120, 380, kHold * 2);
  EXPECT_FALSE(touch.SkipHeld(kHold * 2));
  // Only the slider finger's moves produce Points, and skipping stays off even past kHold.
  EXPECT_EQ(touch.Take(), (std::vector<TouchAct>{{A::Point, 260, 302}, {A::Point, 120, 380}}));
  touch.Up(0, 130, 380, kHold * 2 + 10);
  // The lift gives a last Point at the lift spot, then the release there.
  EXPECT_EQ(touch.Take(),
            (std::vector<TouchAct>{{A::Point, 130, 380}, {A::LeftRelease, 130, 380}}));
  EXPECT_TRUE(touch.Idle());

  // The window lost the finger: the button is let go.
  touch.Down(0, 200, 300, 0, kSlider);
  touch.Move(0, 240, 300, 50);
  // Clears the queue so the next Take shows only what Cancel emits.
  touch.Take();
  touch.Cancel();
  // Cancel releases at the finger's last known spot, so the button is not left pressed.
  EXPECT_EQ(touch.Take(), (std::vector<TouchAct>{{A::LeftRelease, 240, 300}}));
  EXPECT_TRUE(touch.Idle());
}

}  // namespace
}  // namespace vizido
