// demo_run_test.cpp -- the demo game played headless from start to end, then again
// with what the first run read
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/engine.h"
#include "render/sprite.h"
#include "render/texture.h"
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
    trace.str("");
    options.trace = &trace;
    test::RunResult result = run.Run(options);
    engine = run.engine.get();
    ended_at = result.endedAt;
    return result;
  }

  std::string Report() { return run.Report(); }
  std::string ScriptName() { return engine->MainState().scriptName; }
  // Where in the trace a statement first ran, as "SCRIPT:LINE: TEXT"; npos when it never did.
  size_t Ran(const std::string& statement, size_t from = 0) const {
    return trace.str().find("\n" + statement + "\n", from);
  }
  static constexpr const char* kClosedAtTheLimit =
      "question\t確認\t本当に終了してもよろしいですか？\n";
  // The story's last statement: back to the title page.
  static constexpr const char* kBackToTitle = "s04:12: title";

  test::GameFolder game;
  test::HeadlessRun run{game};
  std::ostringstream trace;
  Engine* engine = nullptr;
  uint32_t ended_at = 0;
};

// The pointer rests on the first option of the story's choice, where a click on a
// page still passes it.
constexpr const char* kOnFirstOption = "0 move 400 140\n";

// A click a second lets every page and wait end and takes the first option; the
// whole game takes well under two minutes of virtual time.
std::string Clicks() {
  std::string events = kOnFirstOption;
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

TEST_F(DemoRun, PlaysToItsEndAndReturnsToTheTitle) {
  std::vector<uint32_t> times;
  for (uint32_t ms = 1000; ms <= 40000; ms += 1000) times.push_back(ms);
  std::vector<platform::Snapshot> shots = Run(Clicks(), 120000, times).snapshots;

  // Nothing was reported but the close at the time limit: a finished story goes
  // back to its title page.
  EXPECT_EQ(Report(), kClosedAtTheLimit);
  EXPECT_NE(Ran("s03a:26: F1100=1"), std::string::npos);  // the first ending was reached
  size_t title = Ran(kBackToTitle);
  ASSERT_NE(title, std::string::npos) << trace.str().substr(trace.str().size() - 2000);
  EXPECT_NE(
      Ran("open:1: ; 雨あがりの屋上 ― Vizido のデモゲーム（新しいゲームのひな形でもある）", title),
      std::string::npos);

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
  ASSERT_NE(Ran(kBackToTitle), std::string::npos);

  // The title page again: read, so grey.
  Run("", 3000);
  EXPECT_EQ(engine->SpriteAt(34)->TextColour() & 0xFFFFFF, 0x808080u);

  // Skip mode runs through the whole read story, waiting only at the choice
  // (reached at about 1.4 s), where the click takes the first option again; the
  // title ends it.
  Run(std::string(kOnFirstOption) + "500 key s\n5000 click\n", 30000);
  EXPECT_NE(Ran(kBackToTitle), std::string::npos);
  EXPECT_FALSE(engine->Script()->SkipMode());
  EXPECT_EQ(ScriptName(), "open");
  EXPECT_EQ(Report(), kClosedAtTheLimit);

  // At the choice the option taken before is grey, the other white; the first
  // option is highlighted under the pointer.
  Run(std::string(kOnFirstOption) + "500 key s\n", 4000, {3500});
  ASSERT_NE(Ran("s02:43: select2 1"), std::string::npos);
  auto whitest = [&](int option) {
    const Texture* picture = engine->SpriteAt(180 + option)->Picture();
    uint32_t best = 0;
    for (int y = 0; picture && y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x)
        best = std::max(best, picture->FramePixels(0)[y * picture->Pitch() + x] & 0xFF);
    return best;
  };
  EXPECT_EQ(whitest(0), 0x80u);
  EXPECT_EQ(whitest(1), 0xFFu);
  EXPECT_TRUE(engine->SpriteAt(140)->IsVisible());
}

}  // namespace
}  // namespace vizido
