// pad_test.cpp -- a game controller's buttons as input bits, and its cursor's steps
// between a screen's targets
#include "app/pad.h"

#include <gtest/gtest.h>

namespace vizido {
namespace {

using platform::PadAxis;
using platform::PadButton;

constexpr Place kElsewhere = Place::Story;
constexpr Place kAtAPage = Place::Message;  // a page or a choice waits
constexpr Place kInTheBacklog = Place::Backlog;

TEST(PadRouter, ButtonsLatchTheBitsTheirPlaceGivesThemAndLetThemGoOnRelease) {
  const struct {
    PadButton button;
    Place where;
    uint32_t bit;
  } cases[] = {
      {PadButton::A, kElsewhere, input::kDecide},
      {PadButton::B, kElsewhere, input::kCancel},
      {PadButton::X, kAtAPage, input::kCancel},  // hides the message window
      {PadButton::X, kElsewhere, 0},
      {PadButton::Y, kAtAPage, input::kWheelUp},  // the backlog
      {PadButton::Y, kInTheBacklog, input::kCancel},
      {PadButton::Y, kElsewhere, 0},
      {PadButton::LeftShoulder, kElsewhere, input::kWheelUp},
      {PadButton::RightShoulder, kInTheBacklog, input::kWheelDown},
      {PadButton::Back, kAtAPage, 0},
      {PadButton::DpadDown, kAtAPage, 0},  // the cursor, not a bit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    InputState state;
    PadRouter pad(state);
    EXPECT_EQ(pad.ButtonDown(c.button, c.where), PadAction::None);
    EXPECT_EQ(state.pressed, c.bit);
    EXPECT_EQ(state.held, c.bit);
    pad.ButtonUp(c.button);
    EXPECT_EQ(state.held, 0u);
    EXPECT_EQ(state.pressed, c.bit);  // the latch waits for the engine
  }
}

TEST(PadRouter, StartAsksForTheContextMenu) {
  InputState state;
  PadRouter pad(state);
  EXPECT_EQ(pad.ButtonDown(PadButton::Start, kAtAPage), PadAction::ContextMenu);
  EXPECT_EQ(state.pressed, 0u);
}

TEST(PadRouter, TheLeftTriggerHeldIsCtrlUntilLetGoOrUnplugged) {
  InputState state;
  PadRouter pad(state);
  pad.Axis(PadAxis::LeftTrigger, 3000);
  EXPECT_FALSE(pad.CtrlHeld());
  pad.Axis(PadAxis::LeftTrigger, 32767);
  EXPECT_TRUE(pad.CtrlHeld());
  pad.Axis(PadAxis::RightTrigger, 32767);
  pad.Axis(PadAxis::LeftTrigger, 0);
  EXPECT_FALSE(pad.CtrlHeld());
  pad.Axis(PadAxis::LeftTrigger, 32767);
  pad.ButtonDown(PadButton::A, kElsewhere);
  pad.ReleaseAll();
  EXPECT_FALSE(pad.CtrlHeld());
  EXPECT_EQ(state.held, 0u);
}

TEST(PadRouter, ADpadPressStepsOnceEvenWhenLetGoBeforeTheStepIsTaken) {
  InputState state;
  PadRouter pad(state);
  pad.ButtonDown(PadButton::DpadRight, kElsewhere);
  pad.ButtonUp(PadButton::DpadRight);
  EXPECT_EQ(pad.TakeStep(0), PadDirection::Right);
  EXPECT_FALSE(pad.TakeStep(1000).has_value());
}

TEST(PadRouter, AHeldDirectionRepeatsAfterTheDelay) {
  InputState state;
  PadRouter pad(state);
  pad.Axis(PadAxis::RightY, -20000);  // the right stick, up
  EXPECT_EQ(pad.TakeStep(1000), PadDirection::Up);
  EXPECT_FALSE(pad.TakeStep(1000 + PadRouter::kRepeatDelayMs - 1).has_value());
  EXPECT_EQ(pad.TakeStep(1000 + PadRouter::kRepeatDelayMs), PadDirection::Up);
  EXPECT_FALSE(pad.TakeStep(1000 + PadRouter::kRepeatDelayMs + 1).has_value());
  EXPECT_EQ(pad.TakeStep(1000 + PadRouter::kRepeatDelayMs + PadRouter::kRepeatMs),
            PadDirection::Up);
  // Back in the middle, a lean under the threshold is nothing.
  pad.Axis(PadAxis::RightY, -9000);
  EXPECT_FALSE(pad.TakeStep(5000).has_value());
  pad.Axis(PadAxis::LeftX, 30000);  // the left stick steps too
  EXPECT_EQ(pad.TakeStep(5001), PadDirection::Right);
}

// A column of three buttons above a row of two, as a title menu over a button bar.
const std::vector<PadTarget> kLayout = {
    {500, 100, 200, 40},  // 0
    {500, 160, 200, 40},  // 1
    {500, 220, 200, 40},  // 2
    {100, 500, 60, 30},   // 3
    {200, 500, 60, 30},   // 4
};

TEST(NextPadTarget, StepsToTheNearestInTheDirectionAndRoundsAtTheEnds) {
  const struct {
    int x, y;
    PadDirection direction;
    int expected;
  } cases[] = {
      {0, 0, PadDirection::Down, 0},       // from nowhere: the first
      {0, 0, PadDirection::Up, 4},         // or the last
      {600, 120, PadDirection::Down, 1},   //
      {600, 180, PadDirection::Up, 0},     //
      {600, 240, PadDirection::Down, 4},   // below the column, the nearest across
      {130, 515, PadDirection::Right, 4},  //
      {230, 515, PadDirection::Right, 2},  // the column to the right, its nearest
      {230, 515, PadDirection::Up, 2},     //
      {130, 515, PadDirection::Down, 0},   // round to the top
      {600, 120, PadDirection::Up, 4},     // round to the bottom, the nearest across
      {600, 120, PadDirection::Right, 3},  // round to the far left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(NextPadTarget(kLayout, c.x, c.y, c.direction), c.expected);
  }
  EXPECT_EQ(NextPadTarget({}, 0, 0, PadDirection::Down), -1);
  // The save screen's first row: right from entry 1 is entry 6 beside it, though the
  // page tab up to the right is nearer; down from the tab is still the entry under it.
  const std::vector<PadTarget> save_row = {
      {182, 74, 189, 21}, {494, 22, 53, 33}, {562, 74, 189, 21}};
  EXPECT_EQ(NextPadTarget(save_row, 276, 84, PadDirection::Right), 2);
  EXPECT_EQ(NextPadTarget(save_row, 520, 38, PadDirection::Down), 2);
  // Nothing at either side of a lone column: the cursor stays.
  const std::vector<PadTarget> column(kLayout.begin(), kLayout.begin() + 3);
  EXPECT_EQ(NextPadTarget(column, 600, 180, PadDirection::Left), 1);
}

}  // namespace
}  // namespace vizido
