// input_test.cpp -- mouse and key routing into the held and pressed words
#include "app/input.h"

#include <gtest/gtest.h>

namespace vizido {
namespace {

namespace vk = platform::vk;
using platform::MouseButton;

struct KeyCase {
  int key;
  bool shift;
  bool debug;
  uint32_t expected;  // pressed bits after the key goes down
};

class KeyDownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, LatchesTheRightBit) {
  const KeyCase& c = GetParam();
  InputState state;
  InputRouter router(state, c.debug);
  router.KeyDown(c.key, c.shift, false);
  EXPECT_EQ(state.pressed, c.expected);
  EXPECT_EQ(state.held, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    testing::Values(KeyCase{vk::kReturn, false, false, input::kDecide},
                    KeyCase{vk::kSpace, false, false, input::kDecide},
                    KeyCase{vk::kEscape, false, false, input::kCancel},
                    KeyCase{vk::kUp, false, false, input::kUp},
                    KeyCase{vk::kUp, true, false, input::kUp},  // Shift means nothing outside debug
                    KeyCase{vk::kDown, false, false, input::kDown},
                    KeyCase{vk::kLeft, false, false, input::kLeft},
                    KeyCase{vk::kRight, false, false, input::kRight},
                    KeyCase{vk::kPageUp, false, false, 0}, KeyCase{vk::kHome, false, false, 0},
                    KeyCase{vk::kF1, false, false, 0},
                    KeyCase{vk::kPageUp, false, true, input::kWheelUp},
                    KeyCase{vk::kPageDown, false, true, input::kWheelDown},
                    KeyCase{vk::kEnd, false, true, input::kEnd},
                    KeyCase{vk::kHome, false, true, input::kMiddle},
                    KeyCase{vk::kUp, true, true, input::kShiftUp},
                    KeyCase{vk::kDown, true, true, input::kShiftDown},
                    KeyCase{vk::kUp, false, true, input::kUp},
                    KeyCase{vk::kF1, false, true, input::kF1},
                    KeyCase{vk::kF1, true, true, input::kShiftF1},
                    KeyCase{vk::kF2, true, true, input::kShiftF2}, KeyCase{'Q', false, true, 0}),
    [](const testing::TestParamInfo<KeyCase>& paramInfo) {
      return "Key" + std::to_string(paramInfo.param.key) + (paramInfo.param.shift ? "Shift" : "") +
             (paramInfo.param.debug ? "Debug" : "") + "_" + std::to_string(paramInfo.index);
    });

TEST(InputRouting, DebugLettersAskForActionsWithoutBits) {
  InputState state;
  InputRouter debug(state, true);
  EXPECT_EQ(debug.KeyDown('C', false, false), InputAction::DebugCopyLine);
  EXPECT_EQ(debug.KeyDown('N', false, false), InputAction::DebugNextScript);
  EXPECT_EQ(debug.KeyDown('T', false, false), InputAction::TitleQuestion);
  EXPECT_EQ(state.pressed, 0u);
  InputRouter normal(state, false);
  EXPECT_EQ(normal.KeyDown('C', false, false), InputAction::None);
  // The fast modes answer in both.
  EXPECT_EQ(normal.KeyDown('S', false, false), InputAction::ToggleSkip);
  EXPECT_EQ(debug.KeyDown('A', false, false), InputAction::ToggleAuto);
  EXPECT_EQ(normal.KeyDown('G', false, false), InputAction::NextChoice);
}

TEST(InputRouting, AltEnterOnlyTogglesTheDisplay) {
  InputState state;
  InputRouter router(state, false);
  EXPECT_EQ(router.KeyDown(vk::kReturn, false, true), InputAction::ToggleDisplayMode);
  EXPECT_EQ(state.pressed, 0u);
}

TEST(InputRouting, KeyUpReleasesHeldButKeepsLatch) {
  InputState state;
  InputRouter router(state, true);
  router.KeyDown(vk::kHome, false, false);
  router.KeyUp(vk::kHome);
  EXPECT_FALSE(state.IsHeld(input::kMiddle));
  EXPECT_TRUE(state.WasPressed(input::kMiddle));
  // Shift variants are never released by key-up.
  router.KeyDown(vk::kUp, true, false);
  router.KeyUp(vk::kUp);
  EXPECT_TRUE(state.IsHeld(input::kShiftUp));
  state.Consume();
  EXPECT_EQ(state.pressed, 0u);
  EXPECT_TRUE(state.IsHeld(input::kShiftUp));
}

TEST(InputRouting, MouseButtons) {
  InputState state;
  InputRouter router(state, false);
  ContextMenuConditions conditions;
  router.MouseDown(MouseButton::Left);
  EXPECT_TRUE(state.IsHeld(input::kDecide));
  router.MouseUp(MouseButton::Left, conditions);
  EXPECT_FALSE(state.IsHeld(input::kDecide));
  EXPECT_TRUE(state.WasPressed(input::kDecide));
  router.MouseDown(MouseButton::Middle);
  EXPECT_TRUE(state.IsHeld(input::kMiddle));
  router.MouseDown(MouseButton::Right);
  EXPECT_FALSE(state.WasPressed(input::kCancel));  // the right button acts on release
  router.WheelDown();
  EXPECT_TRUE(state.WasPressed(input::kWheelDown));
}

TEST(InputRouting, RightReleaseIsCancelUnlessTheMenuIsDue) {
  struct Case {
    bool key_context, waiting, backlog, debug;
    bool cancel, menu;
  } cases[] = {
      {true, true, false, false, false, true},   // waiting at a message: the menu opens
      {false, true, false, false, true, false},  // Key/Context off: Cancel
      {true, false, false, false, true, false},  // not waiting: Cancel
      {true, true, true, false, true, false},    // backlog open: Cancel
      {true, false, false, true, true, true},    // debug opens the menu, Cancel still latches
      {false, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    InputState state;
    InputRouter router(state, c.debug);
    ContextMenuConditions conditions{c.key_context, c.waiting, c.backlog, false};
    InputAction action = router.MouseUp(MouseButton::Right, conditions);
    EXPECT_EQ(state.WasPressed(input::kCancel), c.cancel)
        << c.key_context << c.waiting << c.backlog << c.debug;
    EXPECT_FALSE(state.IsHeld(input::kCancel));
    EXPECT_EQ(action == InputAction::ContextMenu, c.menu);
  }
}

}  // namespace
}  // namespace vizido
