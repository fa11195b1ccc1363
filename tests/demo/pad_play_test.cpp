// pad_play_test.cpp -- the demo played with a game controller alone: the title, the
// pages, the choice, a save and a load through the window's buttons, and the ending
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/engine.h"
#include "base/png.h"
#include "demo/demo_game.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

// `button` every second from `from` to `to` (inclusive).
std::string Every(uint32_t from, uint32_t to, const std::string& button) {
  std::string events;
  for (uint32_t ms = from; ms <= to; ms += 1000)
    events += std::to_string(ms) + " pad " + button + "\n";
  return events;
}

// The d-pad lights the first title button and A takes it; A passes thirteen pages; at
// the choice the d-pad lights the first option and A picks it; two pages on, the d-pad
// walks the button bar (log, load, save) and A opens the save screen, where the cursor
// stands on entry 10's card (the save button's place); up four times onto entry 6, and
// A saves it (A also answers the comment form); B leaves. Two pages on, the bar's load
// button opens the load screen, whose entry 6 A loads; A then plays the story to its end.
std::string PadOnlyPlay() {
  return "500 pad dpdown\n600 pad a\n" + Every(2500, 15500, "a") +
         "16000 pad dpdown\n16200 pad a\n" + Every(17500, 18500, "a") +
         "19000 pad dpdown\n19100 pad dpright\n19200 pad dpright\n19300 pad a\n"
         "20100 pad dpup\n20200 pad dpup\n20300 pad dpup\n20400 pad dpup\n20500 pad a\n"
         "21000 pad a\n21500 pad b\n" +
         Every(22500, 23500, "a") +
         "24500 pad dpdown\n24600 pad dpright\n24700 pad a\n"
         "25500 pad dpdown\n25600 pad dpdown\n25700 pad dpright\n26000 pad a\n" +
         Every(27500, 50000, "a");
}

TEST(PadPlay, TheDemoFromTheTitleThroughAChoiceASaveAndALoadToAnEnding) {
  test::GameFolder game;
  ASSERT_TRUE(test::CopyDemoGame(game, {"owari.mid"}))
      << "the demo game is built by the default build";
  test::HeadlessRun run{game};
  test::RunOptions options;
  options.events = PadOnlyPlay();
  options.headless.max_ms = 50000;
  options.snapshots = {16100};
  std::ostringstream trace;
  options.trace = &trace;
  run.Run(options);

  EXPECT_EQ(run.Report(),
            "form\tコメントの入力\topen\nform\tコメントの入力\tclose\n"
            "question\t確認\t本当に終了してもよろしいですか？\n");
  const std::string lines = trace.str();
  auto after = [&](const std::string& statement, size_t from) {
    return lines.find("\n" + statement + "\n", from);
  };
  const size_t choice = after("s02:52: select2 1", 0);
  ASSERT_NE(choice, std::string::npos);
  const size_t first_option = after("s02:57: change s03a", choice);
  ASSERT_NE(first_option, std::string::npos);
  // The page saved, then the page the load screen was opened on, then the saved page again.
  const size_t saved =
      after("s03a:17: 「また雨が降ったら来ればいいさ。今度は、俺から誘うよ」", first_option);
  const size_t load_opened = after("s03a:25: ret", saved);
  const size_t loaded = after("s03a:15: vo min007", load_opened);
  ASSERT_NE(loaded, std::string::npos) << lines.substr(first_option);
  const size_t ending = after("s03a:26: F1100=1", loaded);
  ASSERT_NE(ending, std::string::npos);
  EXPECT_NE(after("open:29: menu", ending), std::string::npos);  // back at the title
  for (const char* file : {"Save006.dat", "Save006s.bmp", "Save006b.bmp"})
    EXPECT_TRUE(test::FileExists(game / file)) << file;

  // At the choice the cursor lit the first option's bar in the warm highlight.
  RgbaImage frame;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(16100), frame));
  const uint32_t lit = test::PixelAt(frame, 250, 32), other = test::PixelAt(frame, 250, 143);
  EXPECT_GT(lit >> 16 & 0xFF, lit & 0xFF) << std::hex << lit;
  EXPECT_GT(other & 0xFF, other >> 16 & 0xFF) << std::hex << other;
}

// The title's third button ("設定") by the d-pad opens the option screen, whose cursor
// stands where the title's button stood (over "フォント").
constexpr const char* kToTheOptionScreen =
    "300 pad dpdown\n400 pad dpdown\n500 pad dpdown\n600 pad a\n";

TEST(PadPlay, TheOptionScreensTabsAndSlidersAnswerThePad) {
  test::GameFolder game;
  ASSERT_TRUE(test::CopyDemoGame(game)) << "the demo game is built by the default build";
  test::HeadlessRun run{game};
  test::RunOptions options;
  options.headless.max_ms = 3000;

  // Left of "フォント" stand the stops of the read-outline slider: A at the rightmost of
  // them moves it off its 128.
  options.events = std::string(kToTheOptionScreen) + "1500 pad dpleft\n1900 pad a\n2500 pad b\n";
  test::RunResult slid = run.Run(options);
  EXPECT_EQ(slid.settings.find("ReadedLumi2=128"), std::string::npos) << slid.settings;
  EXPECT_NE(slid.settings.find("ReadedLumi2="), std::string::npos) << slid.settings;

  // Down to "ゲーム終了", right twice to the third tab, A: the third page, its tab lit.
  options.events = std::string(kToTheOptionScreen) +
                   "1500 pad dpdown\n1700 pad dpright\n1900 pad dpright\n2100 pad a\n";
  options.snapshots = {2600};
  run.Run(options);
  RgbaImage frame;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(2600), frame));
  const uint32_t third = test::PixelAt(frame, 505 + 188 + 20, 40) & 0xFFFFFF,
                 first = test::PixelAt(frame, 505 + 20, 40) & 0xFFFFFF;
  EXPECT_GT(third >> 16 & 0xFF, third & 0xFF) << std::hex << third;
  EXPECT_GT(first & 0xFF, first >> 16 & 0xFF) << std::hex << first;
}

}  // namespace
}  // namespace vizido
