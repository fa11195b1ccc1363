// author_walkthrough_test.cpp -- what a new author does with the template: a game with a
// background, a sound and a line of their own, checked, played with an edit taken up
// while it runs, and packed into containers that play the same
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "demo/demo_game.h"
#include "platform/headless/headless.h"
#include "scene/message.h"
#include "script/check.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoStage = fs::path(VIZIDO_BIN_DIR) / ".." / "demo-stage";
const fs::path kTemplateScripts = fs::path(VIZIDO_SOURCE_DIR) / "demo" / "scr";

// The garden's green, as the picture is drawn; a pixel of the stage above the window.
constexpr uint32_t kGarden = 0x3C9A48;
constexpr int kSkyX = 400, kSkyY = 120;

// At the title, the down key lights "start" and the enter key takes it.
constexpr const char* kStart = "500 key Down\n600 key Enter\n";

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

class AuthorWalkthrough : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(test::kDemo / "scr.dat"))
        << "the demo game is built by the default build";
  }

  // Plays `folder` from the title; at `edit_at` ms, s01.txt is written with `edited`.
  test::RunResult Play(const test::GameFolder& folder, test::RunMode mode, uint32_t max_ms,
                       uint32_t snapshot_at, uint32_t edit_at = 0, const std::string& edited = "") {
    run = std::make_unique<test::HeadlessRun>(folder);
    test::RunOptions options;
    options.events = kStart;
    options.headless.max_ms = max_ms;
    options.snapshots = {snapshot_at};
    options.mode = mode;
    trace.str("");
    options.trace = &trace;
    Engine& engine = run->Start(options);
    EXPECT_EQ(engine.BringUp(), BringUpResult::Running);
    auto& clock = static_cast<platform::VirtualClock&>(*run->backend->clock);
    bool written = false;
    if (!edited.empty())
      clock.SetAdvanceHook([&] {
        if (written || clock.Ticks() < edit_at) return;
        written = true;
        const fs::path file = folder.Path() / "scr" / "s01.txt";
        const auto before = fs::last_write_time(file);
        folder.Write("scr/s01.txt", edited);
        fs::last_write_time(file, before + std::chrono::seconds(2));
      });
    engine.RunMainLoop();
    engine.IdleUntilClosed();
    clock.SetAdvanceHook(nullptr);
    test::RunResult result;
    result.report = run->Report();
    return result;
  }

  std::string Page() {
    ScriptEngine& script = *run->engine->Script();
    return SjisToUtf8(script.FindModule<MessageModule>()->StateFor(script).page);
  }
  uint32_t SnapshotPixel(uint32_t ms) {
    RgbaImage image;
    if (!ReadPngRgba(run->SnapshotPath(ms), image)) return 0;
    return test::PixelAt(image, kSkyX, kSkyY) & 0xFFFFFF;
  }

  test::GameFolder game;
  std::unique_ptr<test::HeadlessRun> run;
  std::ostringstream trace;
};

TEST_F(AuthorWalkthrough, FromTheTemplateToAPackedGame) {
  // 1. The template: the demo as built, its scripts beside it as text to edit, and no
  //    opening movie in the new game.
  ASSERT_TRUE(test::CopyDemoGame(game, {"owari.mid"}))
      << "the demo game is built by the default build";
  fs::copy(kTemplateScripts, game.Path() / "scr");
  std::string open = test::ReadFile(game / "scr/open.txt");
  Replace(open, "movie opening", "; no opening movie");
  game.Write("scr/open.txt", open);

  // 2. A background of 1000 x 600 as PNG, a sound as plain Ogg Vorbis, and a line of
  //    dialogue in the first chapter that shows them.
  std::vector<uint32_t> garden(1000 * 600, 0xFF000000u | kGarden);
  fs::create_directories(game.Path() / "cg");
  ASSERT_TRUE(WritePngBgra(game / "cg/bg_garden.png", garden.data(), 1000, 600));
  const std::vector<uint8_t> bird =
      test::VorbisStream(test::Sine(22050, 1, 44100, 880, 8000), 1, 44100);
  game.Write("wav/se_bird.ogg", bird);
  std::string s01 = test::ReadFile(game / "scr/s01.txt");
  Replace(s01, "bg1_fi bg_room\n", "bg1 bg_garden\nse2 se_bird\nmsg2 小春\n「庭に来たよ」\nret\n");
  game.Write("scr/s01.txt", s01);

  // 3. The check finds nothing.
  CheckResult check = CheckGame(game.Path().string());
  for (const CheckProblem& problem : check.problems) ADD_FAILURE() << FormatProblem(problem);
  EXPECT_EQ(FormatSummary(check).find("no problems"), FormatSummary(check).size() - 12)
      << FormatSummary(check);

  // 4. Played in debug mode: the new page shows on the garden; the line is edited while
  //    it waits and the page shows the edit without a restart.
  std::string edited = s01;
  Replace(edited, "「庭に来たよ」", "「庭に着いたよ」");
  test::RunResult played = Play(game, test::RunMode::Debug, 6000, 2500, 3000, edited);
  EXPECT_EQ(Page(), "「庭に着いたよ」") << trace.str().substr(0, 3000);
  EXPECT_EQ(SnapshotPixel(2500), kGarden);
  EXPECT_EQ(played.report.find("script-error"), std::string::npos) << played.report;
  EXPECT_NE(trace.str().find("s01:4: se2 se_bird\n"), std::string::npos);

  // 5. Packed as the build packs the demo: the template's stage with the author's
  //    scripts, picture and sound; the packed game plays the edited line with no loose
  //    file beside it.
  test::GameFolder stage, packed;
  fs::copy(kDemoStage, stage.Path(), fs::copy_options::recursive);
  fs::remove_all(stage.Path() / "scr");
  fs::copy(game.Path() / "scr", stage.Path() / "scr");
  fs::copy_file(game / "cg/bg_garden.png", stage / "cg/bg_garden.png");
  fs::copy_file(game / "wav/se_bird.ogg", stage / "wav/se_bird.ogg");
  test::ProgramRun arc =
      test::RunProgram(std::string(VIZIDO_BIN_DIR) + "/vizido-arc",
                       {"build", packed.Path().string(), stage.Path().string()}, stage);
  ASSERT_EQ(arc.status, 0) << arc.err;
  for (const char* file : {"GameData.ini", "owari.mid"}) fs::copy_file(game / file, packed / file);
  EXPECT_FALSE(fs::exists(packed.Path() / "scr"));
  EXPECT_TRUE(CheckGame(packed.Path().string()).problems.empty());
  test::RunResult replayed = Play(packed, test::RunMode::Normal, 3000, 2500);
  EXPECT_EQ(Page(), "「庭に着いたよ」");
  EXPECT_EQ(SnapshotPixel(2500), kGarden);
  EXPECT_EQ(replayed.report.find("script-error"), std::string::npos) << replayed.report;
}

}  // namespace
}  // namespace vizido
