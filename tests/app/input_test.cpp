// input_test.cpp -- an event's way: the forms over the game, then the mouse, keys and pad
// into the held and pressed words and the window's actions, by where the player is
#include "app/input.h"

#include <gtest/gtest.h>

#include "support/place_screen.h"
#include "support/recording_dialogs.h"

namespace vizido {
namespace {

namespace vk = platform::vk;
using platform::EventType;
using platform::MouseButton;

using test::PlaceScreen;

// A router over its own input word, screens, forms and settings.
struct Routing {
  explicit Routing(bool debug_mode, Place here = Place::Story) : screen(here), debug(debug_mode) {
    if (here != Place::Story) screens.Set(&screen);
  }
  InputActions Send(EventType type) {
    platform::Event event;
    event.type = type;
    return router.Route(event, 0);
  }
  InputActions Key(int key, bool shift = false, bool alt = false) {
    platform::Event event;
    event.type = EventType::KeyDown;
    event.key = key;
    event.shift = shift;
    event.alt = alt;
    return router.Route(event, 0);
  }
  InputActions KeyUp(int key) {
    platform::Event event;
    event.type = EventType::KeyUp;
    event.key = key;
    return router.Route(event, 0);
  }
  InputActions Mouse(EventType type, MouseButton button, int x = 0, int y = 0) {
    platform::Event event;
    event.type = type;
    event.button = button;
    event.x = x;
    event.y = y;
    return router.Route(event, 0);
  }
  InputActions Pad(platform::PadButton button) {
    platform::Event event;
    event.type = EventType::PadButtonDown;
    event.padButton = button;
    return router.Route(event, 0);
  }

  InputState state;
  PlaceScreen screen;
  ScreenStack screens;
  test::RecordingDialogs dialogs;
  platform::Reporter reporter{dialogs};
  FormHost forms{reporter};
  Settings settings;
  bool debug;
  InputRouter router{state, screens, forms, settings, debug};
};

struct KeyCase {
  int key;
  bool shift;
  bool debug;
  uint32_t expected;  // pressed bits after the key goes down
};

class KeyDownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, LatchesTheRightBit) {
  const KeyCase& c = GetParam();
  Routing routing(c.debug);
  routing.Key(c.key, c.shift);
  EXPECT_EQ(routing.state.pressed, c.expected);
  EXPECT_EQ(routing.state.held, c.expected);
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

using Actions = InputActions;

TEST(InputRouting, DebugLettersAskForActionsWithoutBits) {
  Routing debug(true);
  EXPECT_EQ(debug.Key('C'), Actions{InputAction::DebugCopyLine});
  EXPECT_EQ(debug.Key('N'), Actions{InputAction::DebugNextScript});
  EXPECT_EQ(debug.Key('T'), Actions{InputAction::TitleQuestion});
  EXPECT_EQ(debug.state.pressed, 0u);
  Routing normal(false);
  EXPECT_EQ(normal.Key('C'), Actions{});
  // The fast modes answer in both.
  EXPECT_EQ(normal.Key('S'), Actions{InputAction::ToggleSkip});
  EXPECT_EQ(debug.Key('A'), Actions{InputAction::ToggleAuto});
  EXPECT_EQ(normal.Key('G'), Actions{InputAction::NextChoice});
}

TEST(InputRouting, AltEnterOnlyTogglesTheDisplay) {
  Routing routing(false);
  EXPECT_EQ(routing.Key(vk::kReturn, false, true), Actions{InputAction::ToggleDisplayMode});
  EXPECT_EQ(routing.state.pressed, 0u);
}

TEST(InputRouting, KeyUpReleasesHeldButKeepsLatch) {
  Routing routing(true);
  InputState& state = routing.state;
  routing.Key(vk::kHome);
  routing.KeyUp(vk::kHome);
  EXPECT_FALSE(state.IsHeld(input::kMiddle));
  EXPECT_TRUE(state.WasPressed(input::kMiddle));
  // Shift variants are never released by key-up.
  routing.Key(vk::kUp, true);
  routing.KeyUp(vk::kUp);
  EXPECT_TRUE(state.IsHeld(input::kShiftUp));
  state.Consume();
  EXPECT_EQ(state.pressed, 0u);
  EXPECT_TRUE(state.IsHeld(input::kShiftUp));
}

TEST(InputRouting, MouseButtons) {
  Routing routing(false);
  InputState& state = routing.state;
  routing.Mouse(EventType::MouseDown, MouseButton::Left, 12, 34);
  EXPECT_TRUE(state.IsHeld(input::kDecide));
  EXPECT_EQ(state.mouseX, 12);
  EXPECT_EQ(state.mouseY, 34);
  routing.Mouse(EventType::MouseUp, MouseButton::Left);
  EXPECT_FALSE(state.IsHeld(input::kDecide));
  EXPECT_TRUE(state.WasPressed(input::kDecide));
  routing.Mouse(EventType::MouseDown, MouseButton::Middle);
  EXPECT_TRUE(state.IsHeld(input::kMiddle));
  routing.Mouse(EventType::MouseDown, MouseButton::Right);
  EXPECT_FALSE(state.WasPressed(input::kCancel));  // the right button acts on release
  routing.Send(EventType::WheelDown);
  EXPECT_TRUE(state.WasPressed(input::kWheelDown));
}

// Where the player is comes from the screen that runs: a page or a choice waits (Message),
// the backlog, the save/load and option screens, or no screen at all.
TEST(InputRouting, RightReleaseIsCancelUnlessTheMenuIsDueWhereThePlayerIs) {
  struct Case {
    bool key_context;
    Place here;
    bool debug;
    bool cancel, menu;
  } cases[] = {
      {true, Place::Message, false, false, true},   // waiting at a message: the menu opens
      {false, Place::Message, false, true, false},  // Key/Context off: Cancel
      {true, Place::Story, false, true, false},     // not waiting: Cancel
      {true, Place::Backlog, false, true, false},   // the backlog: Cancel
      {true, Place::SaveLoad, false, true, false},
      {true, Place::Options, false, true, false},  // the option screen's own cancel
      {true, Place::Story, true, true, true},      // debug opens the menu, Cancel still latches
      {false, Place::Story, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key_context << int(c.here) << c.debug);
    Routing routing(c.debug, c.here);
    routing.settings.keyContext = c.key_context;
    const InputActions actions = routing.Mouse(EventType::MouseUp, MouseButton::Right);
    EXPECT_EQ(routing.state.WasPressed(input::kCancel), c.cancel);
    EXPECT_FALSE(routing.state.IsHeld(input::kCancel));
    EXPECT_EQ(actions == Actions{InputAction::ContextMenu}, c.menu);
  }
}

// A screen that runs over another without a place of its own (a question over the
// save/load screen) is where the one below it is.
TEST(InputRouting, AScreenWithoutAPlaceIsWhereTheOneBelowIs) {
  Routing routing(false, Place::Message);
  PlaceScreen question(Place::Outer);
  routing.screens.Set(&question);
  EXPECT_EQ(routing.Mouse(EventType::MouseUp, MouseButton::Right),
            Actions{InputAction::ContextMenu});
  PlaceScreen backlog(Place::Backlog);
  routing.screens.Set(&backlog);
  EXPECT_EQ(routing.Mouse(EventType::MouseUp, MouseButton::Right), Actions{});
}

// Start is the menu's own button: the Key/Context setting is not asked.
TEST(InputRouting, StartOpensTheMenuWhereItIsDue) {
  for (const auto& [here, debug, menu] :
       {std::tuple{Place::Message, false, true}, std::tuple{Place::Backlog, false, false},
        std::tuple{Place::Story, true, true}}) {
    SCOPED_TRACE(testing::Message() << int(here) << debug);
    Routing routing(debug, here);
    routing.settings.keyContext = false;
    const InputActions actions = routing.Pad(platform::PadButton::Start);
    EXPECT_EQ(actions == Actions{InputAction::ContextMenu}, menu);
    EXPECT_EQ(routing.state.pressed, 0u);
  }
}

class Dialog : public forms::Form {
 public:
  explicit Dialog(bool modal) : Form("TDialog", "dialog", modal) {}
  int cancels = 0;
  void Cancel() override { ++cancels; }
};

// Escape cancels the topmost form; a modal form keeps the game's mouse and keys.
TEST(InputRouting, AModalFormHoldsTheGamesInput) {
  Routing routing(false, Place::Message);
  Dialog dialog(true);
  routing.forms.Open(dialog);
  EXPECT_EQ(routing.Key(vk::kEscape), Actions{});
  EXPECT_EQ(dialog.cancels, 1);
  routing.Key(vk::kReturn);
  routing.Mouse(EventType::MouseDown, MouseButton::Left);
  EXPECT_EQ(routing.Mouse(EventType::MouseUp, MouseButton::Right), Actions{});
  EXPECT_EQ(routing.Send(EventType::MenuPick), Actions{});
  EXPECT_EQ(routing.state.pressed, 0u);
  routing.forms.Close(dialog);
  EXPECT_EQ(routing.Send(EventType::MenuPick), Actions{InputAction::MenuPick});
}

}  // namespace
}  // namespace vizido
