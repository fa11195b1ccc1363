// touch_run_test.cpp -- fingers on a headless engine's pages: taps, long presses and
// two-finger taps, swipes and a finger held to skip, as the touch events of an events file
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/engine.h"
#include "base/sjis.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

// A window of 30 x 3 cells whose text starts at (20, 20) of a surface at (0, 400).
const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

// A finger down at `ms` and up `held` later, where it landed (finger 0).
std::string Press(uint32_t ms, uint32_t held, int x = 400, int y = 200) {
  const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return std::to_string(ms) + " touchdown" + at + std::to_string(ms + held) + " touchup" + at;
}

// A finger drawn from (400, from_y) to (400, to_y) in a tenth of a second.
std::string Swipe(uint32_t ms, int from_y, int to_y) {
  return std::to_string(ms) + " touchdown 400 " + std::to_string(from_y) + "\n" +
         std::to_string(ms + 50) + " touchmove 400 " + std::to_string((from_y + to_y) / 2) + "\n" +
         std::to_string(ms + 100) + " touchup 400 " + std::to_string(to_y) + "\n";
}

class TouchRun : public testing::Test {
 protected:
  void Run(const std::string& utf8_script, const std::string& events, uint32_t max_ms,
           const std::string& settings = "") {
    game.WriteEmptyContainer("wav.dat");
    game.WriteScript("open", "; touch test\r\n" + std::string(kWindow) + utf8_script);
    game.Write("Vizido.ini", settings);
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    trace.str("");
    options.trace = &trace;
    run.Run(options);
    engine = run.engine.get();
  }

  MessageState& Message() {
    return engine->Script()->FindModule<MessageModule>()->StateFor(*engine->Script());
  }
  int A() { return engine->MainState().registers[0]; }
  size_t TimesRan(const std::string& statement) const {
    return test::CountOf(trace.str(), statement);
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  std::ostringstream trace;
};

constexpr const char* kNoContextMenu = "[Key]\nContext=0\n";

// At a page, as the mouse's buttons and wheel would: a tap passes it; a long press, a
// two-finger tap and a right click hide the window (the context menu off) or open the
// menu and keep it; a swipe up passes it, a swipe down keeps it (the backlog is empty).
TEST_F(TouchRun, AtAPageFingersDoWhatTheMouseDoes) {
  const struct {
    const char* name;
    std::string events;
    const char* settings;
    bool advanced, windowShown, menu;
  } cases[] = {
      {"a tap passes the page", Press(300, 80), "", true, true, false},
      {"a long press hides the window", Press(300, 700), kNoContextMenu, false, false, false},
      {"as a right click does", "300 rclick\n", kNoContextMenu, false, false, false},
      {"a long press opens the context menu", Press(300, 700), "", false, true, true},
      {"a two-finger tap hides the window",
       "300 touchdown 300 200\n320 touchdown 500 220 1\n400 touchup 500 220 1\n"
       "410 touchup 300 200\n",
       kNoContextMenu, false, false, false},
      {"a tap brings the hidden window back, a second passes the page",
       Press(300, 700) + Press(1200, 80) + Press(1600, 80), kNoContextMenu, true, true, false},
      {"a swipe up passes the page", Swipe(300, 400, 250), "", true, true, false},
      {"a swipe down keeps it", Swipe(300, 250, 400), "", false, true, false},
      {"a short drag does nothing", Swipe(300, 250, 300), "", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run("あ\r\nret\r\nA=1\r\n", c.events, 2500, c.settings);
    EXPECT_EQ(A(), c.advanced ? 1 : 0);
    EXPECT_EQ(Message().windowShown, c.windowShown);
    EXPECT_EQ(run.Report().find("menu\t") != std::string::npos, c.menu) << run.Report();
  }
}

// A swipe down at the second page opens the backlog (Esc then leaves it, and the page is
// entered again); a swipe up in it turns to the newer page, past the newest it closes.
TEST_F(TouchRun, ASwipeDownOpensTheBacklog) {
  const std::string pages = "いち\r\nret\r\nに\r\nret\r\nC=1\r\n";
  Run(pages, Press(300, 80) + Swipe(800, 250, 400) + "1500 key Esc\n", 2500);
  EXPECT_EQ(TimesRan("open:6: に"), 2u) << trace.str();
  EXPECT_FALSE(engine->Screens().Within(Place::Backlog));
  // Without the swipe Esc hides the window: the page ran once.
  Run(pages, Press(300, 80) + "1500 key Esc\n", 2500);
  EXPECT_EQ(TimesRan("open:6: に"), 1u);
}

// A finger held still on the stage for a second skips the pages as Ctrl does, until it
// lifts; one that wandered, or two fingers, do not.
TEST_F(TouchRun, AFingerHeldOnTheStageSkipsWhileItStays) {
  std::string pages;
  for (int i = 0; i < 100; ++i) pages += "A+=1\r\nあ\r\nret\r\n";
  Run(pages, Press(300, 2000), 5000);
  const int skipped = A();
  EXPECT_GT(skipped, 3);
  EXPECT_LT(skipped, 100);  // it stopped when the finger lifted

  Run(pages, "300 touchdown 400 200\n400 touchmove 400 300\n2300 touchup 400 300\n", 5000);
  EXPECT_EQ(A(), 1);
  Run(pages,
      "300 touchdown 400 200\n350 touchdown 500 200 1\n2300 touchup 500 200 1\n"
      "2300 touchup 400 200\n",
      5000, kNoContextMenu);
  EXPECT_EQ(A(), 1);
}

}  // namespace
}  // namespace vizido
