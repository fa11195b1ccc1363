// demo_run_test.cpp -- the demo game played headless from start to end, then again
// with what the first run read
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine.h"
#include "render/sprite.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VIZIDO_BIN_DIR) / ".." / "demo";

class DemoRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kDemo / "scr.dat")) << "the demo game is built by the default build";
    for (const char* file : {"scr.dat", "cg.dat", "cg2.dat", "wav.dat", "GameData.ini"})
      fs::copy_file(kDemo / file, game / file);
  }

  test::RunResult Run(const std::string& events, uint32_t max_ms,
                      std::vector<uint32_t> snapshots = {}) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.snapshots = std::move(snapshots);
    test::RunResult result = run.Run(options);
    engine = run.engine.get();
    ended_at = result.endedAt;
    return result;
  }

  std::string Report() { return run.Report(); }
  std::string ScriptName() { return engine->MainState().scriptName; }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  uint32_t ended_at = 0;
};

// A click a second lets every page and wait end; the whole game takes well under
// two minutes of virtual time.
std::string Clicks() {
  std::string events;
  for (int ms = 1500; ms < 120000; ms += 1000) events += std::to_string(ms) + " click\n";
  return events;
}

struct Frame {
  RgbaImage image;
  uint32_t At(int x, int y) const { return test::PixelAt(image, x, y) & 0xFFFFFF; }
  // Pixels near white in the text rows of the window.
  int TextPixels() const {
    int count = 0;
    for (int y = 470; y < 570; ++y)
      for (int x = 60; x < 740; ++x) count += (At(x, y) & 0xF0F0F0) == 0xF0F0F0;
    return count;
  }
};

TEST_F(DemoRun, PlaysToItsEndAndShowsWindowTextAndCharacters) {
  std::vector<uint32_t> times;
  for (uint32_t ms = 1000; ms <= 40000; ms += 1000) times.push_back(ms);
  std::vector<platform::Snapshot> shots = Run(Clicks(), 120000, times).snapshots;

  // The only script report is the one that says the story ran to its end.
  std::string report = Report();
  EXPECT_EQ(report.find("fatal"), std::string::npos) << report;
  EXPECT_EQ(report.find("system-error"), std::string::npos) << report;
  size_t end = report.find("最後まで実行しました");
  ASSERT_NE(end, std::string::npos) << report;
  EXPECT_EQ(report.find("script-error"), report.rfind("script-error", end)) << report;
  EXPECT_EQ(report.find("script-error", end), std::string::npos) << report;
  EXPECT_EQ(ScriptName(), "s04");
  EXPECT_LT(ended_at, 120000u);
  EXPECT_EQ(engine->MainState().flags[1100], 1);  // the first ending was reached

  // Some frame shows the window (its frame's gold stud comes from the patch
  // container), a page of text, and a character's face.
  bool window = false, text = false, together = false;
  for (const auto& shot : shots) {
    Frame frame;
    if (!ReadPngRgba(shot.path, frame.image)) continue;
    bool has_window = frame.At(20, 436) == 0xFFE6A0 || (frame.At(20, 436) & 0xF0E0A0) == 0xF0E0A0;
    bool has_text = frame.TextPixels() > 400;
    // Skin of a face at the left or the right standard position.
    bool has_character = frame.At(210, 260) == 0xFBE3D2 || frame.At(590, 260) == 0xFBE3D2 ||
                         frame.At(400, 260) == 0xFBE3D2;
    window |= has_window;
    text |= has_text;
    together |= has_window && has_text && has_character;
  }
  EXPECT_TRUE(window);
  EXPECT_TRUE(text);
  EXPECT_TRUE(together);
}

TEST_F(DemoRun, SecondRunShowsReadTextGreyAndSkipsToTheEnd) {
  Run(Clicks(), 120000);
  ASSERT_EQ(ScriptName(), "s04");

  // The first page again: read, so grey.
  Run("", 3000);
  EXPECT_EQ(engine->SpriteAt(34)->TextColour() & 0xFFFFFF, 0x808080u);

  // Skip mode runs through the whole read story without a click. (The global
  // flag of the first ending reaches a new game only through the title menu,
  // so this run takes the same road.)
  Run("500 key s\n", 30000);
  EXPECT_EQ(ScriptName(), "s04");
  EXPECT_TRUE(engine->Script()->SkipMode());
  EXPECT_NE(Report().find("最後まで実行しました"), std::string::npos);
  EXPECT_LT(ended_at, 30000u);
}

}  // namespace
}  // namespace vizido
