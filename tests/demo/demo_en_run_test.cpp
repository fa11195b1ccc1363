// demo_en_run_test.cpp -- the demo in English played headless from its title through the
// choice to an ending: every page inside its window, every text of the engine in English
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoEn = fs::path(VIZIDO_BIN_DIR) / ".." / "demo-en";

class DemoEnRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kDemoEn / "scr.dat"))
        << "the English demo is built by the default build";
    for (const char* file :
         {"scr.dat", "cg.dat", "cg2.dat", "wav.dat", "GameData.ini", "owari.mid"})
      fs::copy_file(kDemoEn / file, game / file);
  }

  // Debug mode, so that a page longer than its window is reported as it is typed.
  test::RunResult Run(const std::string& events, uint32_t max_ms) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.mode = test::RunMode::Debug;
    trace.str("");
    options.trace = &trace;
    return run.Run(options);
  }
  size_t Ran(const std::string& statement, size_t from = 0) const {
    return trace.str().find("\n" + statement + "\n", from);
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  std::ostringstream trace;
};

// At the title the down key lights "start" and enter takes it; the pointer rests on the
// choice's first option; a click a second passes every page. The first play ends at the
// title again.
TEST_F(DemoEnRun, PlaysFromTheTitleThroughTheChoiceToTheSunsetEnding) {
  std::string events = "500 key Down\n600 key Enter\n1500 move 400 30\n";
  for (uint32_t ms = 2500; ms < 100000; ms += 1000) events += std::to_string(ms) + " click\n";
  const test::RunResult result = Run(events, 100000);
  // Nothing but the close question at the time limit, and that in English: no page ran
  // over its window, no script error.
  EXPECT_EQ(result.report, "question\tConfirm\tDo you really want to quit?\n");
  const size_t choice = Ran("s02:54: select2 1");
  ASSERT_NE(choice, std::string::npos) << trace.str().substr(0, 3000);
  const size_t ending = Ran("s03a:26: F1100=1", choice);
  ASSERT_NE(ending, std::string::npos);
  const size_t title = Ran("s04:15: title", ending);
  ASSERT_NE(title, std::string::npos);
  EXPECT_NE(Ran("open:30: menu", title), std::string::npos);
  // The pages were English text lines.
  EXPECT_NE(Ran("s03a:24: `Their two shadows stretched long across the wet floor."),
            std::string::npos);
}

// The check wraps each page as the player does: every page of the English demo fits.
TEST_F(DemoEnRun, TheCheckFindsEveryPageInsideItsWindow) {
  fs::copy_file(kDemoEn / "opening.mpg", game / "opening.mpg");
  const test::ProgramRun check = test::RunProgram(
      std::string(VIZIDO_BIN_DIR) + "/Vizido", {"--check", "--game", game.Path().string()}, game);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_TRUE(check.out.ends_with(" statements, no problems\n")) << check.out;
}

}  // namespace
}  // namespace vizido
