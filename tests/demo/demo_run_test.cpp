// demo_run_test.cpp -- the demo game played headless from its title to the end, then
// again with what the first play left in the system data and the read marks
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/engine.h"
#include "demo/demo_game.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

class DemoRun : public testing::Test {
 protected:
  void SetUp() override {
    // The last page's MIDI piece comes along; the opening movie only where a test asks.
    ASSERT_TRUE(test::CopyDemoGame(game, {"owari.mid"}))
        << "the demo game is built by the default build";
  }

  test::RunResult Run(const std::string& events, uint32_t max_ms,
                      std::vector<uint32_t> snapshots = {}) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.snapshots = std::move(snapshots);
    trace.str("");
    options.trace = &trace;
    options.mode = mode;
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
  // The story's last statement: back to the title screen.
  static constexpr const char* kBackToTitle = "s04:15: title";
  static constexpr const char* kTitleMenu = "open:29: menu";

  test::GameFolder game;
  test::HeadlessRun run{game};
  test::RunMode mode = test::RunMode::Normal;
  std::ostringstream trace;
  Engine* engine = nullptr;
  uint32_t ended_at = 0;
};

// At the title, the down key lights "start" and the enter key takes it.
constexpr const char* kStart = "500 key Down\n600 key Enter\n";
// Then the pointer rests on the first option of the story's choice (at the top of the
// stage, above the faces), where a click on a page still passes it, and off every title
// button.
constexpr const char* kOnFirstOption = "1500 move 400 30\n";

// Start, then a click a second lets every page and wait end and takes the first
// option; the first play ends at the title again within 30 s of virtual time.
std::string Clicks(uint32_t until = 120000) {
  std::string events = std::string(kStart) + kOnFirstOption;
  for (uint32_t ms = 2500; ms < until; ms += 1000) events += std::to_string(ms) + " click\n";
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
  // back to its title screen, where the clicks off its buttons do nothing.
  EXPECT_EQ(Report(), kClosedAtTheLimit);
  EXPECT_NE(Ran("s03a:26: F1100=1"), std::string::npos);  // the first ending was reached
  size_t title = Ran(kBackToTitle);
  ASSERT_NE(title, std::string::npos) << trace.str().substr(trace.str().size() - 2000);
  EXPECT_NE(Ran(kTitleMenu, title), std::string::npos);
  EXPECT_EQ(Ran("s01:1: ; 第一話　放課後の教室", title), std::string::npos);

  // Some frame shows the window (the gold stud at the left end of its frame, the button
  // bar's tray, comes from the patch container), a page of text, and a character's face.
  bool window = false, text = false, together = false;
  for (const auto& shot : shots) {
    Frame frame;
    if (!ReadPngRgba(shot.path, frame.image)) continue;
    bool has_window = frame.At(318, 446) == 0xFFE6A0 || (frame.At(318, 446) & 0xF0E0A0) == 0xF0E0A0;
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

// The title screen shows its background and the lit start button.
TEST_F(DemoRun, OpensOnTheTitleScreen) {
  Run("300 move 620 295\n", 1000, {800});
  EXPECT_EQ(Report(), kClosedAtTheLimit);
  Frame frame;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(800), frame.image));
  // The lit "start" button is orange-yellow, "load" under it dark blue.
  const uint32_t lit = frame.At(530, 285), load = frame.At(530, 350);
  EXPECT_GT(lit >> 16 & 0xFF, 0xE0u) << std::hex << lit;
  EXPECT_LT(load >> 16 & 0xFF, 0x80u) << std::hex << load;
}

// The title's "設定" opens the option screen; its tabs show the three pages, each
// lighting its own tab in the warm colour of the page shown.
TEST_F(DemoRun, TheOptionScreenShowsItsThreePages) {
  const int tab_x[3] = {505 + 20, 505 + 94 + 20, 505 + 188 + 20};
  std::string events = "300 move 630 480\n400 click\n";
  for (int page = 2; page <= 3; ++page) {
    const uint32_t at = 1000 * static_cast<uint32_t>(page);
    events += std::to_string(at) + " move " + std::to_string(tab_x[page - 1]) + " 36\n" +
              std::to_string(at + 20) + " click\n" + std::to_string(at + 200) + " move 400 590\n";
  }
  const uint32_t shown[3] = {900, 2900, 3500};
  Run(events, 3600, {shown[0], shown[1], shown[2]});
  EXPECT_EQ(Report(), kClosedAtTheLimit);
  std::vector<Frame> pages(3);
  for (int page = 0; page < 3; ++page) {
    ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(shown[page]), pages[static_cast<size_t>(page)].image));
    for (int tab = 0; tab < 3; ++tab) {
      const uint32_t pixel = pages[static_cast<size_t>(page)].At(tab_x[tab], 40);
      const uint32_t red = pixel >> 16 & 0xFF, blue = pixel & 0xFF;
      if (tab == page) {
        EXPECT_GT(red, blue) << "page " << page + 1 << " tab " << tab + 1;
      } else {
        EXPECT_GT(blue, red) << "page " << page + 1 << " tab " << tab + 1;
      }
    }
  }
  // The headings differ from page to page.
  int differing = 0;
  for (int x = 36; x < 300; ++x) differing += pages[0].At(x, 32) != pages[2].At(x, 32);
  EXPECT_GT(differing, 20);
  // Page 3 names three characters; the third has no sample voices, so no buttons.
  Frame& third = pages[2];
  EXPECT_NE(third.At(494 + 20, 96 + 14), third.At(494 + 20, 96 + 2 * 46 + 14));
  // Closed at the limit: the title is back under the screen's slots.
  EXPECT_FALSE(engine->SpriteAt(230)->IsLoaded());
}

// Title, start, the first ending, the title again, start: the global flag the first
// ending wrote into the system data takes the second play to the other ending.
TEST_F(DemoRun, ASecondPlayReachesTheOtherEndingThroughTheGlobalFlag) {
  Run(Clicks(100000) + "35000 key Down\n35100 key Enter\n", 100000);
  EXPECT_EQ(Report(), kClosedAtTheLimit);
  const size_t first = Ran("s03a:26: F1100=1");
  ASSERT_NE(first, std::string::npos);
  const size_t title = Ran(kBackToTitle, first);
  ASSERT_NE(title, std::string::npos);
  const size_t menu = Ran(kTitleMenu, title);
  ASSERT_NE(menu, std::string::npos);
  const size_t second = Ran("s02:42: change s03b", menu);
  ASSERT_NE(second, std::string::npos) << trace.str().substr(menu, 3000);
  EXPECT_EQ(Ran("s02:52: select2 1", menu), std::string::npos);  // no choice the second time
  EXPECT_NE(Ran(kBackToTitle, second), std::string::npos);
}

// A new run of the player: the title reads the system data, and skip mode runs
// through the text read before and stops at Koharu's line that only the global flag
// shows, never read.
TEST_F(DemoRun, ANewRunSkipsWhatWasReadAndStopsAtTheLineTheFlagBrings) {
  Run(Clicks(), 40000);
  ASSERT_NE(Ran(kBackToTitle), std::string::npos);

  Run(std::string(kStart) + "1500 key s\n", 30000);
  EXPECT_NE(Ran("s02:37: [F1100=1]"), std::string::npos);
  EXPECT_EQ(Ran("s02:42: change s03b"), std::string::npos);
  EXPECT_FALSE(engine->Script()->SkipMode());
  EXPECT_EQ(ScriptName(), "s02");
}

// The first ending unlocks the extras: the gallery shows the pictures the play showed
// (the sunset route: the roof, not the stars; the third cell holds both), and a replay
// of the sunset ending runs and comes back to its list.
TEST_F(DemoRun, TheFirstEndingOpensTheExtrasWithWhatWasSeen) {
  constexpr int kCellX[3] = {250, 380, 510}, kCellY = 120;
  constexpr uint32_t kLockedTile = 0x20284A;
  std::string events = Clicks(34000) + "35000 move 636 419\n35300 click\n" +
                       "37000 move 532 28\n37200 click\n38000 move 570 165\n38200 click\n" +
                       "38500 move 400 540\n";
  // The replay's pages pass with clicks off the list's cells and buttons.
  for (uint32_t ms = 39000; ms < 64000; ms += 1000) events += std::to_string(ms) + " click\n";
  Run(events, 67000, {36500, 37800, 41000, 66000});
  EXPECT_EQ(Report(), kClosedAtTheLimit);
  const size_t menu = Ran(kTitleMenu, Ran(kBackToTitle));
  ASSERT_NE(menu, std::string::npos);
  EXPECT_EQ(engine->MainState().flags[2000], 1);

  Frame gallery, list, replay, back;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(36500), gallery.image));
  EXPECT_NE(gallery.At(kCellX[0] + 10, kCellY + 80), kLockedTile);  // the roof after the rain
  EXPECT_EQ(gallery.At(kCellX[1] + 10, kCellY + 80), kLockedTile);  // the stars: never seen
  EXPECT_NE(gallery.At(kCellX[2] + 10, kCellY + 80), kLockedTile);

  const size_t replayed = Ran("s03a:2: fade_all_out", menu);
  ASSERT_NE(replayed, std::string::npos) << trace.str().substr(menu, 3000);
  EXPECT_EQ(Ran("s04:2: bgm_fo", replayed), std::string::npos);  // change ends a replay
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(37800), list.image));
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(41000), replay.image));
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(66000), back.image));
  EXPECT_NE(replay.At(100, 300), list.At(100, 300));
  EXPECT_EQ(back.At(100, 300), list.At(100, 300));
  EXPECT_EQ(back.At(kCellX[2] + 10, kCellY + 80), list.At(kCellX[2] + 10, kCellY + 80));
}

// A replay chosen before any game was started in this run writes in the window the
// title's state defines (the debug switch unlocks the extras).
TEST_F(DemoRun, AReplayStraightFromTheTitleHasItsWindow) {
  mode = test::RunMode::Debug;
  std::string events = "300 menu CmOmake\n1000 move 636 419\n1200 click\n" +
                       std::string("3000 move 532 28\n3200 click\n4000 move 310 165\n4200 click\n");
  Run(events, 9000);
  ASSERT_NE(Ran("s01:2: bgm1 bgm_day", Ran(kTitleMenu)), std::string::npos) << trace.str();
  EXPECT_EQ(Report().find("script-error"), std::string::npos) << Report();
}

// With its movie file the game opens on the movie (a rooftop after the rain, the
// fence dark along the bottom); a click ends it and the title menu follows.
TEST_F(DemoRun, TheOpeningMoviePlaysBeforeTheTitleUntilAClick) {
  fs::copy_file(test::kDemo / "opening.mpg", game / "opening.mpg");
  Run("2000 click\n", 3500, {1000, 3000});
  EXPECT_EQ(Report(), kClosedAtTheLimit);
  EXPECT_NE(Ran(kTitleMenu, Ran("open:23: movie opening ; オープニングムービー（ゲームフォルダの "
                                "opening.mpg、クリックで飛ばせる）")),
            std::string::npos)
      << trace.str();
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 12) return false;
    return true;
  };
  Frame movie, title;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(1000), movie.image));
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(3000), title.image));
  EXPECT_TRUE(near(movie.At(402, 580), 0x1C2230)) << std::hex << movie.At(402, 580);
  EXPECT_FALSE(near(title.At(402, 580), 0x1C2230)) << std::hex << title.At(402, 580);
}

// The demo's two guide voice sets speak when the title's light moves onto "start":
// with the music off that is all there is to hear, and without the guide voice
// nothing is heard.
TEST_F(DemoRun, TheGuideVoiceSetsSpeakOnTheTitlesButtons) {
  const struct {
    const char* voice;
    bool heard;
  } cases[] = {{"", true}, {"GuideNo=1\r\n", true}, {"Guide=0\r\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voice);
    game.Write(test::kSettingsFile, std::string("[Volume]\r\nBgmOn=0\r\n[Voice]\r\n") + c.voice);
    test::RunOptions options;
    options.headless.max_ms = 1500;
    options.headless.audio_out = game / "out.wav";
    options.events = "500 key Down\n";
    run.Run(options);
    run.Stop();
    const std::vector<uint8_t> bytes = test::ReadBytes(game / "out.wav");
    ASSERT_GT(bytes.size(), 44u);
    const std::vector<int16_t> samples =
        test::Samples(std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
    auto rms = [&](uint32_t from_ms, uint32_t to_ms) {
      const size_t from = size_t(from_ms) * 441 / 10 * 2, to = size_t(to_ms) * 441 / 10 * 2;
      if (to > samples.size()) return -1.0;
      return test::Rms(
          std::vector<int16_t>(samples.begin() + long(from), samples.begin() + long(to)));
    };
    EXPECT_LT(rms(100, 480), 1.0);
    if (c.heard) {
      EXPECT_GT(rms(520, 1000), 50.0);
    } else {
      EXPECT_LT(rms(520, 1000), 1.0);
    }
  }
}

}  // namespace
}  // namespace vizido
