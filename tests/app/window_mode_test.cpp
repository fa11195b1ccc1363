// window_mode_test.cpp -- the window/full-screen switch: placement, display mode, check marks
#include "app/window_mode.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine.h"
#include "platform/headless/headless.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

// Each case centres an 800x600 window at half the screen minus half the window with integer
// halves: for 1025x769, 1025/2 = 512 and 512 - 400 = 112, 769/2 = 384 and 384 - 300 = 84. The
// 640x480 case shows that a negative origin is kept as it is.
TEST(WindowMode, CentredWithHalvesTruncatedTowardZero) {
  struct Case {
    int screen_w, screen_h, x, y;
  };
  const Case cases[] = {
      {1920, 1080, 560, 240},
      {1025, 769, 112, 84},  // 512 - 400, 384 - 300
      {800, 600, 0, 0},
      {640, 480, -80, -60},  // a screen smaller than the window
  };
  for (const Case& c : cases) {
    ScreenPoint at = CentredWindow(c.screen_w, c.screen_h, 800, 600);
    // Streaming the screen size names the failing case in the test output.
    EXPECT_EQ(at.x, c.x) << c.screen_w;
    EXPECT_EQ(at.y, c.y) << c.screen_h;
  }
}

// FullScreenMode takes a refresh table, an index into it and a colour depth; an index outside the
// table, and so any index into an empty table, gives nullopt. Index 1 of {60, 75} picks 75 Hz at
// 800x600 with the depth passed in, 16.
TEST(WindowMode, FullScreenModeOnlyFromAChosenEntry) {
  EXPECT_EQ(FullScreenMode({}, 0, 32), std::nullopt);  // no table: the desktop mode stays
  EXPECT_EQ(FullScreenMode({60, 75}, -1, 32), std::nullopt);
  EXPECT_EQ(FullScreenMode({60, 75}, 2, 32), std::nullopt);
  std::optional<platform::DisplayMode> mode = FullScreenMode({60, 75}, 1, 16);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->width, 800);
  EXPECT_EQ(mode->height, 600);
  EXPECT_EQ(mode->bitsPerPixel, 16);
  EXPECT_EQ(mode->refreshHz, 75);
}

class WindowModeRun : public testing::Test {
 protected:
  // The open script jumps back to its own label, so the game never finishes by itself and the
  // run's length is left to max_ms. Events is a list of timed inputs for the headless run, and
  // BringUp must report Running before a test goes on.
  Engine& Start(const std::string& events, uint32_t max_ms = 1000) {
    game.WriteEmptyContainer("wav.dat");
    game.WriteScript("open", "@loop\r\ngoto loop\r\n");
    test::RunOptions options;
    options.events = events;
    options.headless.max_ms = max_ms;
    Engine& engine = run.Start(options);
    EXPECT_EQ(engine.BringUp(), BringUpResult::Running);
    return engine;
  }
  // The cast holds only because the run uses the headless platform; it gives the test queries such
  // as WindowX and SetClientSize.
  platform::HeadlessWindow& Window() {
    return static_cast<platform::HeadlessWindow&>(*run.backend->window);
  }

  // Game must stay declared before run, because run is built from it and members are initialised
  // in declaration order.
  test::GameFolder game;
  test::HeadlessRun run{game};
};

TEST_F(WindowModeRun, FullScreenStartUsesTheChosenRefreshMode) {
  // Window=0 starts the game in full screen, and Refresh=60 is the rate checked on the display
  // mode below.
  game.Write("Vizido.ini", "[Display]\nWindow=0\nRefresh=60\n");
  Engine& engine = Start("");
  EXPECT_TRUE(Window().IsFullscreen());
  ASSERT_TRUE(Window().CurrentDisplayMode());
  EXPECT_EQ(Window().CurrentDisplayMode()->refreshHz, 60);
  // The mode marks are the menu check marks: in full screen the window mark is cleared and full16
  // is set.
  EXPECT_FALSE(engine.ModeMarks().window);
  EXPECT_TRUE(engine.ModeMarks().full16);
}

TEST_F(WindowModeRun, AltEnterInFullScreenReturnsToTheCentredWindowAndTheDesktopMode) {
  game.Write("Vizido.ini", "[Display]\nWindow=0\nRefresh=60\n");
  // Each event line is a time, a kind and a key; Alt is held from 100 to 120 and Enter comes at
  // 110, which together make Alt+Enter.
  Engine& engine = Start("100 keydown Alt\n110 key Enter\n120 keyup Alt\n");
  engine.RunMainLoop();
  EXPECT_FALSE(Window().IsFullscreen());
  // Leaving full screen gives the display back to the desktop mode, so no display mode of the
  // engine's remains set.
  EXPECT_EQ(Window().CurrentDisplayMode(), std::nullopt);
  // On the 1920x1080 headless screen an 800x600 window lands at 560, 240.
  EXPECT_EQ(Window().WindowX(), 1920 / 2 - 400);
  EXPECT_EQ(Window().WindowY(), 1080 / 2 - 300);
  EXPECT_TRUE(engine.ModeMarks().window);
  EXPECT_FALSE(engine.ModeMarks().full16);
  EXPECT_TRUE(engine.Flags().displayToggled);
}

// A window the player made larger comes back at that size, centred, not at the stage's.
TEST_F(WindowModeRun, LeavingFullScreenCentresTheWindowAtTheSizeItHad) {
  // The first Alt+Enter, at 100, goes to full screen; the second, at 200, comes back.
  Engine& engine = Start(
      "100 keydown Alt\n110 key Enter\n120 keyup Alt\n"
      "200 keydown Alt\n210 key Enter\n220 keyup Alt\n");
  // The client size is set before the loop runs, so the return uses 1000x750: x = 960 - 500 = 460
  // and y = 540 - 375 = 165.
  Window().SetClientSize(1000, 750);
  engine.RunMainLoop();
  EXPECT_FALSE(Window().IsFullscreen());
  EXPECT_EQ(Window().WindowX(), 1920 / 2 - 500);
  EXPECT_EQ(Window().WindowY(), 1080 / 2 - 375);
}

TEST_F(WindowModeRun, MenuItemTogglesBothWays) {
  // From the default windowed start, a single CmDisp menu command switches to full screen.
  Engine& engine = Start("100 menu CmDisp\n");
  engine.RunMainLoop();
  EXPECT_TRUE(Window().IsFullscreen());
  EXPECT_FALSE(engine.Windowed());
  EXPECT_TRUE(engine.ModeMarks().full16);
  // Without removing the file, the second run would start in full screen, and its two CmDisp
  // commands would end there instead of in a window.
  std::filesystem::remove(game / "Vizido.ini");  // the close wrote full screen into it
  Engine& again = Start("100 menu CmDisp\n200 menu CmDisp\n");
  again.RunMainLoop();
  EXPECT_FALSE(Window().IsFullscreen());
  EXPECT_TRUE(again.ModeMarks().window);
}

}  // namespace
}  // namespace vizido
