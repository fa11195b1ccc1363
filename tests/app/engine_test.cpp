// engine_test.cpp -- bring-up, close query and shutdown on a headless engine
#include "app/engine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "app/profile.h"
#include "base/sjis.h"
#include "data/scramble.h"
#include "platform/headless/headless.h"
#include "platform/posix/posix.h"
#include "script/game_state.h"
#include "support/container_fixture.h"
#include "support/test_support.h"

namespace vizido {
namespace {

using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A container with no entries: a 16-byte header.
const std::string kEmptyContainer(16, '\0');

// The top script as a loose file; by default one that runs until closed.
void WriteTopScript(const TempDir& game, const std::string& text = "@loop\r\ngoto loop\r\n") {
  std::filesystem::create_directories(game.Path() / "scr");
  WriteFile(game / "scr/open.scr", "N" + text);
}

struct RunOutcome {
  std::string report;
  std::string settings;
  int frames = 0;
};

RunOutcome RunEngine(const TempDir& game, platform::HeadlessOptions options, bool debug = false,
                     const std::string& events = "") {
  if (!events.empty()) options.events = platform::ParseEvents(events).Value();
  platform::Platform backend = platform::CreateHeadlessPlatform(options);
  platform::Reporter reporter(*backend.dialogs);
  std::string report_path = (game.Path() / "report.txt").string();
  reporter.OpenReportFile(report_path);
  EngineOptions engine_options;
  engine_options.game_dir = game.Path().string();
  engine_options.settings_path = game / "Vizido.ini";
  engine_options.debug_mode = debug;
  RunOutcome run;
  {
    Engine engine(backend, reporter, engine_options);
    engine.Run();
    EXPECT_TRUE(engine.WindowClosed());
    run.frames = static_cast<platform::HeadlessWindow&>(*backend.window).FramesPresented();
  }
  run.report = ReadFile(report_path);
  run.settings =
      FileExists(engine_options.settings_path) ? ReadFile(engine_options.settings_path) : "";
  return run;
}

TEST(BringUp, EmptyFolderWarnsForScriptsAndPicturesThenStopsAtSounds) {
  TempDir game;
  platform::HeadlessOptions options;
  options.max_ms = 2000;
  RunOutcome run = RunEngine(game, options);
  EXPECT_EQ(run.report,
            "message\tver 3.00\tデータファイルが読めません\\nscr.dat\n"
            "message\tver 3.00\tデータファイルが読めません\\ncg.dat\n"
            "fatal\tver 3.00\tデータファイルが読めません\\nwav.dat\n");
  // A failed bring-up closes without the question and writes no settings.
  EXPECT_EQ(run.settings, "");
}

TEST(BringUp, DebugModePassesOverMissingContainers) {
  TempDir game;
  platform::HeadlessOptions options;
  options.max_ms = 500;
  RunOutcome run = RunEngine(game, options, /*debug=*/true);
  // The missing top script is reported by the loader, not as a fatal error;
  // the empty script then runs to its end and the run closes.
  EXPECT_EQ(run.report,
            "script-error\tSCRIPT (487)\tスクリプトエラー\\nオープンできません \\nscr\\open.scr\n"
            "script-error\topen (1)\tスクリプトエラー\\n最後まで実行しました \\n\n"
            "question\t確認\t本当に終了してもよろしいですか？\n");
}

TEST(BringUp, SoundContainerFromTheImageFolderWhenNoDiscIsMounted) {
  TempDir game;
  std::filesystem::create_directory(game.Path() / "image");
  WriteFile(game / "image/wav.dat", kEmptyContainer);
  WriteTopScript(game);
  platform::HeadlessOptions options;
  options.max_ms = 100;
  RunOutcome run = RunEngine(game, options);
  EXPECT_EQ(run.report.find("wav.dat"), std::string::npos);
  EXPECT_NE(run.report.find("question"), std::string::npos);
}

TEST(BringUp, SmallDesktopFailsAfterTheSettingsWereRead) {
  struct {
    platform::DisplayMode desktop;
    bool passes;
  } cases[] = {
      {{800, 600, 16, 60}, true}, {{640, 480, 32, 60}, false}, {{1024, 768, 8, 60}, false}};
  for (const auto& c : cases) {
    TempDir game;
    WriteFile(game / "wav.dat", kEmptyContainer);
    WriteTopScript(game);
    platform::HeadlessOptions options;
    options.max_ms = 100;
    options.desktop = c.desktop;
    RunOutcome run = RunEngine(game, options);
    bool failed =
        run.report.find("fatal\tver 3.00\tデスクトップを 800 × 600 ハイカラー以上にして下さい\n") !=
        std::string::npos;
    EXPECT_EQ(failed, !c.passes) << c.desktop.width << "x" << c.desktop.height;
  }
}

TEST(Close, AcceptedCloseWritesEverySettingWithItsDefault) {
  TempDir game;
  WriteFile(game / "wav.dat", kEmptyContainer);
  WriteFile(game / "Vizido.ini", "[Effect]\nSpeed=20\n[Foreign]\nkeep=1\n");
  WriteTopScript(game);
  platform::HeadlessOptions options;
  options.max_ms = 1000;
  RunOutcome run = RunEngine(game, options);
  ProfileFile settings;
  settings.Parse(run.settings);
  EXPECT_EQ(settings.Get("Effect", "Speed"), "-3");
  EXPECT_EQ(settings.Get("Foreign", "keep"), "1");
  EXPECT_EQ(settings.Get("Display", "Window"), "1");
  EXPECT_EQ(settings.Get("Volume", "Bgm"), "100");
  EXPECT_EQ(settings.Get("User", "Name"), "Dazovu");
  EXPECT_GT(run.frames, 0);
}

TEST(Close, DeclinedCloseKeepsRunningAndWritesNothing) {
  TempDir game;
  WriteFile(game / "wav.dat", kEmptyContainer);
  WriteTopScript(game);
  platform::HeadlessOptions options;
  options.answer = platform::Answer::No;
  // The player closes and declines; the time limit then closes for good.
  options.max_ms = 3000;
  RunOutcome run = RunEngine(game, options, false, "100 close\n");
  EXPECT_EQ(run.report,
            "message\tver 3.00\tデータファイルが読めません\\nscr.dat\n"
            "message\tver 3.00\tデータファイルが読めません\\ncg.dat\n"
            "question\t確認\t本当に終了してもよろしいですか？\n"
            "question\t確認\t本当に終了してもよろしいですか？\n");
  EXPECT_NE(run.settings, "");
}

TEST(Start, QuickSavesSurviveOnlyInDebugMode) {
  for (bool debug : {false, true}) {
    TempDir game;
    WriteFile(game / "Save800.dat", "q");
    WriteFile(game / "Save900.dat", "l");
    WriteFile(game / "Save001.dat", "s");
    platform::HeadlessOptions options;
    options.max_ms = 10;
    RunEngine(game, options, debug);
    EXPECT_EQ(FileExists(game / "Save800.dat"), debug);
    EXPECT_EQ(FileExists(game / "Save900.dat"), debug);
    EXPECT_TRUE(FileExists(game / "Save001.dat"));
  }
}

TEST(MainLoop, InactiveWindowDoesNotRunTheScript) {
  // Deactivated at 0 ms, the script never runs, so the system data is never written.
  for (bool no_active : {false, true}) {
    TempDir game;
    WriteFile(game / "wav.dat", kEmptyContainer);
    WriteTopScript(game, "F1100=1\r\nflag_update\r\n@loop\r\ngoto loop\r\n");
    if (no_active) WriteFile(game / "Vizido.ini", "[System]\nNoActive=1\n");
    platform::HeadlessOptions options;
    options.max_ms = 1000;
    platform::TimedEvent deactivate;
    deactivate.event.type = platform::EventType::Deactivate;
    options.events.push_back(deactivate);
    RunOutcome run = RunEngine(game, options);
    EXPECT_EQ(FileExists(game / "Save000.dat"), no_active);
    EXPECT_LE(run.frames, 1);
  }
}

// A story in two scripts: the top script chains to the next, which sets
// flags, writes the system data and runs off its end.
const char* kTopText = "; the title\r\nF1100=1\r\nvo_sel 1\r\nchange story\r\n";
const char* kStoryText =
    "define 勇気 F1200\r\n勇気=3\r\nA=2+3*4\r\n[A=20&勇気>=3]\r\n{\r\n  F5=300\r\n}\r\n"
    " vo a\r\n vo b\r\nflag_update\r\n";

void CheckStoryRan(const TempDir& game, const RunOutcome& run) {
  EXPECT_EQ(run.report,
            "message\tver 3.00\tデータファイルが読めません\\ncg.dat\n"
            "script-error\tstory (11)\tスクリプトエラー\\n最後まで実行しました \\n\n"
            "question\t確認\t本当に終了してもよろしいですか？\n");
  auto saved = std::make_unique<GameState>();
  ASSERT_EQ(ReadStateRecord(game / "Save000.dat", *saved), RecordReadResult::Ok);
  EXPECT_EQ(NameOf(saved->scriptName), "story");
  EXPECT_EQ(saved->registers[0], 20);
  EXPECT_EQ(saved->flags[5], 255);
  EXPECT_EQ(saved->flags[1100], 1);
  EXPECT_EQ(saved->flags[1200], 3);
  // Both scripts are tracked with two voice lines each, none read yet.
  EXPECT_EQ(ReadFile(game / "SaveXXX.dat"), std::string("scr\\open.scr\0\0\0\xFF", 16) +
                                                std::string("scr\\story.scr\0\0\0\xFF", 17));
}

TEST(ScriptRun, StoryFromLooseFiles) {
  TempDir game;
  WriteFile(game / "wav.dat", kEmptyContainer);
  WriteTopScript(game, Utf8ToSjis(kTopText));
  WriteFile(game / "scr/story.scr", "N" + Utf8ToSjis(kStoryText));
  WriteFile(game / "scr.dat", kEmptyContainer);
  CheckStoryRan(game, RunEngine(game, {}));
}

TEST(ScriptRun, StoryFromAScrambledContainer) {
  TempDir game;
  WriteFile(game / "wav.dat", kEmptyContainer);
  auto scrambled = [](const char* utf8) {
    std::string text = "X" + Utf8ToSjis(utf8);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Scramble(std::span<uint8_t>(bytes).subspan(1));
    return bytes;
  };
  test::WriteContainer(game / "scr.dat",
                       {{"open.scr", scrambled(kTopText)}, {"story.scr", scrambled(kStoryText)}},
                       TableScramble::Scrambled);
  CheckStoryRan(game, RunEngine(game, {}));
}

TEST(ScriptRun, AnErrorThatEndsTheRunClosesWithoutSavingTheReadState) {
  TempDir game;
  WriteFile(game / "wav.dat", kEmptyContainer);
  WriteFile(game / "scr.dat", kEmptyContainer);
  WriteTopScript(game, "vo a\r\ngoto nowhere\r\n");
  RunOutcome run = RunEngine(game, {});
  EXPECT_EQ(
      run.report,
      "message\tver 3.00\tデータファイルが読めません\\ncg.dat\n"
      "script-error\topen (2)\tスクリプトエラー\\nラベルが見つからない nowhere\\ngoto nowhere\n");
  EXPECT_FALSE(FileExists(game / "SaveXXX.dat"));
  EXPECT_EQ(run.settings, "");
}

// The player program itself: exit status and the single-instance guard.
int RunPlayer(const std::string& arguments, const std::string& lock_dir) {
  std::string command = "XDG_RUNTIME_DIR=" + lock_dir + " " VIZIDO_BIN_DIR "/Vizido " + arguments +
                        " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Player, EmptyFolderRunEndsWithStatusZeroAndReports) {
  TempDir game, locks;
  std::string report = game / "r.txt";
  EXPECT_EQ(RunPlayer("--headless --game " + game.Path().string() + " --report " + report +
                          " --max-ms 2000",
                      locks.Path().string()),
            0);
  EXPECT_NE(ReadFile(report).find("fatal\tver 3.00\tデータファイルが読めません\\nwav.dat"),
            std::string::npos);
}

TEST(Player, TraceHasALineForEveryStatement) {
  TempDir game, locks;
  WriteFile(game / "wav.dat", kEmptyContainer);
  WriteFile(game / "scr.dat", kEmptyContainer);
  WriteTopScript(game, Utf8ToSjis("A=1 B=2\r\n; 雨\r\n[A==1]{\r\nC=3\r\n}\r\n"));
  std::string trace = game / "trace.txt";
  EXPECT_EQ(RunPlayer("--headless --game " + game.Path().string() + " --trace " + trace +
                          " --max-ms 1000",
                      locks.Path().string()),
            0);
  EXPECT_EQ(ReadFile(trace),
            "open:1: A=1 B=2\nopen:1: B=2\nopen:2: ; 雨\nopen:3: [A==1]{\nopen:4: C=3\n"
            "open:5: }\n");
}

TEST(Player, SecondInstanceEndsAtOnceWithStatusOne) {
  TempDir game, locks;
  ::setenv("XDG_RUNTIME_DIR", locks.Path().c_str(), 1);
  auto held = platform::InstanceLock::TryAcquire(kInstanceLockName);
  ASSERT_TRUE(held);
  EXPECT_TRUE(platform::InstanceLock::IsHeld(kInstanceLockName));
  std::string report = game / "r.txt";
  EXPECT_EQ(RunPlayer("--headless --game " + game.Path().string() + " --report " + report,
                      locks.Path().string()),
            1);
  EXPECT_FALSE(FileExists(report));  // nothing shown, nothing reported
  held.reset();
  EXPECT_FALSE(platform::InstanceLock::IsHeld(kInstanceLockName));
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(Player, BadOptionsAreExplained) {
  TempDir locks;
  EXPECT_EQ(RunPlayer("--headless --max-ms soon", locks.Path().string()), 2);
  EXPECT_EQ(RunPlayer("--frobnicate", locks.Path().string()), 2);
}

}  // namespace
}  // namespace vizido

#include "render/sprite.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

TEST(DroppedFiles, PicturesGoToTheStageInDebugModeOnly) {
  for (bool debug : {true, false}) {
    TempDir game;
    WriteFile(game / "wav.dat", kEmptyContainer);
    WriteTopScript(game);
    test::BmpSpec bmp;
    bmp.width = 4, bmp.height = 4;
    bmp.values.assign(16, 0x336699);
    WriteFile(game / "dropped.bmp", test::WriteBmp(bmp));
    platform::HeadlessOptions options;
    options.max_ms = 500;
    options.events = platform::ParseEvents("100 drop " + (game / "dropped.bmp") + "\n").Value();
    platform::Platform backend = platform::CreateHeadlessPlatform(options);
    platform::Reporter reporter(*backend.dialogs);
    EngineOptions engine_options{game.Path().string(), game / "Vizido.ini", debug};
    Engine engine(backend, reporter, engine_options);
    engine.Run();
    Sprite* background = engine.SpriteAt(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->IsLoaded(), debug);
    if (debug) EXPECT_EQ(background->GetWidth(), 4);
  }
  EXPECT_FALSE(platform::ParseEvents("10 drop\n"));
}

}  // namespace
}  // namespace vizido
