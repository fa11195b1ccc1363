// live_reload_test.cpp -- a script edited while it runs in debug mode: read again at the
// page it waits on, or refused with a report when the edit broke it
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/engine.h"
#include "base/sjis.h"
#include "platform/headless/headless.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";
// Two pages; B counts the pages begun, C is set once the second is passed.
const std::string kTwoPages =
    std::string(kWindow) +
    "B+=1\r\nいち\r\nret\r\nB+=1\r\nに\r\nret\r\nC=1\r\n@end\r\nwait 1\r\ngoto end\r\n";

class LiveReload : public testing::Test {
 protected:
  void SetUp() override { game.WriteEmptyContainer("wav.dat"); }

  // Runs the script with the events; at `edit_at` virtual ms the script file is written
  // anew with `edited` (nothing when empty).
  void Run(const std::string& events, uint32_t max_ms, test::RunMode mode, uint32_t edit_at = 0,
           const std::string& edited = "") {
    game.WriteScript("open", kTwoPages);
    test::RunOptions options;
    options.events = events;
    options.headless.max_ms = max_ms;
    options.mode = mode;
    trace.str("");
    options.trace = &trace;
    engine = &run.Start(options);
    ASSERT_EQ(engine->BringUp(), BringUpResult::Running);
    auto& clock = static_cast<platform::VirtualClock&>(*run.backend->clock);
    bool written = false;
    clock.SetAdvanceHook([&, edit_at] {
      if (written || edited.empty() || clock.Ticks() < edit_at) return;
      written = true;
      const fs::path file = game.Path() / "scr" / "open.scr";
      const auto before = fs::last_write_time(file);
      game.WriteScript("open", edited);
      // However coarse the file system's clock, the edit is seen as newer.
      fs::last_write_time(file, before + std::chrono::seconds(2));
    });
    engine->RunMainLoop();
    engine->IdleUntilClosed();
    clock.SetAdvanceHook(nullptr);
  }

  size_t TimesRan(const std::string& statement) const {
    return test::CountOf(trace.str(), statement);
  }
  std::string Page() {
    return SjisToUtf8(
        engine->Script()->FindModule<MessageModule>()->StateFor(*engine->Script()).page);
  }
  int32_t Register(char name) { return engine->MainState().registers[name - 'A']; }
  std::string ScriptErrors() {
    std::string lines, report = run.Report();
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("script-error\t", 0) == 0) lines += line + "\n";
    return lines;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  std::ostringstream trace;
  Engine* engine = nullptr;
};

// The second page waits; its text is edited on disk: within a second the page starts
// over at its text in the new script, the registers as they were when its text began.
TEST_F(LiveReload, AnEditedPageStartsOverInTheNewText) {
  std::string edited = kTwoPages;
  edited.replace(edited.find("に"), std::string("に").size(), "さん");
  Run("300 click\n", 4000, test::RunMode::Debug, 1000, edited);
  EXPECT_EQ(Page(), "さん");
  EXPECT_EQ(Register('B'), 2);
  EXPECT_EQ(Register('C'), 0);
  EXPECT_EQ(ScriptErrors(), "");
  EXPECT_EQ(TimesRan(": B+=1\n"), 2u);
  EXPECT_EQ(TimesRan(": さん\n"), 1u);
}

// Outside debug mode the edit waits for the next time the script is loaded.
TEST_F(LiveReload, APlayersRunDoesNotLookAtTheFile) {
  std::string edited = kTwoPages;
  edited.replace(edited.find("に"), std::string("に").size(), "さん");
  Run("300 click\n", 4000, test::RunMode::Normal, 1000, edited);
  EXPECT_EQ(Page(), "に");
  EXPECT_EQ(Register('B'), 2);
}

// The reload event (F5) starts the waiting page over at once in debug mode only, and
// play goes on from there.
TEST_F(LiveReload, TheReloadEventStartsThePageOverInDebugModeOnly) {
  const struct {
    test::RunMode mode;
    size_t page_starts;
  } cases[] = {{test::RunMode::Debug, 3}, {test::RunMode::Normal, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode == test::RunMode::Debug ? "debug" : "normal");
    Run("300 click\n600 reload\n900 key F5\n1200 click\n", 3000, c.mode);
    EXPECT_EQ(TimesRan(": に\n"), c.page_starts);
    EXPECT_EQ(Register('C'), 1);
    EXPECT_EQ(Register('B'), 2);
  }
}

// A slip in the edit: reported with its line and the closest command, and the page
// waits on in the text read before; a click then passes it as before.
TEST_F(LiveReload, ABrokenEditIsReportedAndPlayGoesOnWithTheOldText) {
  std::string edited = kTwoPages;
  edited.replace(edited.find("C=1"), 3, "wiat 1\r\nC=2");
  Run("300 click\n3000 click\n", 4000, test::RunMode::Debug, 1000, edited);
  const std::string errors = ScriptErrors();
  EXPECT_NE(errors.find("scr/open.scr (9)"), std::string::npos) << errors;
  EXPECT_NE(errors.find("did you mean 'wait'"), std::string::npos) << errors;
  // Reported once, though the file stays as it is.
  EXPECT_EQ(errors.find("script-error", 1), std::string::npos) << errors;
  EXPECT_EQ(Register('C'), 1);
  EXPECT_EQ(TimesRan(": B+=1\n"), 2u);
}

}  // namespace
}  // namespace vizido
