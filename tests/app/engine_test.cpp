// engine_test.cpp -- bring-up, close query and shutdown on a headless engine
#include "app/engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/command_line.h"
#include "app/profile.h"
#include "base/sjis.h"
#include "platform/host.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"
#include "support/container_fixture.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

using test::GameFolder;
using test::RunOptions;
using test::RunResult;

// The top script as a loose file; by default one that runs until closed.
void WriteTopScript(const GameFolder& game, const std::string& utf8 = "@loop\r\ngoto loop\r\n") {
  game.WriteScript("open", utf8);
}

// Every run ends with the window closed.
RunResult RunEngine(const GameFolder& game, const RunOptions& options = {}) {
  RunResult run = test::RunHeadless(game, options);
  EXPECT_TRUE(run.windowClosed);
  return run;
}

RunOptions Limit(uint32_t max_ms, test::RunMode mode = test::RunMode::Normal) {
  RunOptions options;
  options.headless.max_ms = max_ms;
  options.mode = mode;
  return options;
}

// A headless run given its date draws the same numbers every time; another date, others.
TEST(BringUp, TheRandomNumbersFollowTheStartingDate) {
  GameFolder game;
  auto draws = [&](int day) {
    test::HeadlessRun run(game);
    RunOptions options;
    options.headless.local_time = platform::LocalTime{2026, 4, day, 16, 30, 0, 0};
    Engine& engine = run.Start(options);
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(static_cast<uint32_t>(engine.Random()()));
    return drawn;
  };
  EXPECT_EQ(draws(1), draws(1));
  EXPECT_NE(draws(1), draws(2));
}

TEST(BringUp, EmptyFolderWarnsForScriptsAndPicturesThenStopsAtSounds) {
  GameFolder game;
  RunResult run = RunEngine(game, Limit(2000));
  EXPECT_EQ(run.report,
            "message\tver 3.00\tデータファイルが読めません\\nscr.dat\n"
            "message\tver 3.00\tデータファイルが読めません\\ncg.dat\n"
            "fatal\tver 3.00\tデータファイルが読めません\\nwav.dat\n");
  // A failed bring-up closes without the question and writes no settings.
  EXPECT_EQ(run.settings, "");
}

TEST(BringUp, DebugModePassesOverMissingContainers) {
  GameFolder game;
  RunResult run = RunEngine(game, Limit(500, test::RunMode::Debug));
  // The missing top script is reported by the loader, not as a fatal error;
  // the empty script then runs to its end and the run closes.
  EXPECT_EQ(run.report,
            "script-error\tSCRIPT (487)\tスクリプトエラー\\nオープンできません \\nscr\\open.scr\n"
            "script-error\topen (1)\tスクリプトエラー\\n最後まで実行しました \\n\n"
            "question\t確認\t本当に終了してもよろしいですか？\n");
}

TEST(BringUp, SoundContainerFromTheImageFolderWhenNoDiscIsMounted) {
  GameFolder game;
  game.WriteEmptyContainer("image/wav.dat");
  WriteTopScript(game);
  RunResult run = RunEngine(game, Limit(100));
  EXPECT_EQ(run.report.find("wav.dat"), std::string::npos);
  EXPECT_NE(run.report.find("question"), std::string::npos);
}

// A screen smaller than the stage shows it scaled down (it was refused); a screen
// without a size or with too few colours still fails, after the settings were read.
TEST(BringUp, DesktopThatCannotShowTheStageFailsAfterTheSettingsWereRead) {
  struct {
    platform::DisplayMode desktop;
    bool passes;
  } cases[] = {{{800, 600, 16, 60}, true},  {{640, 480, 32, 60}, true}, {{390, 844, 32, 60}, true},
               {{1024, 768, 8, 60}, false}, {{0, 0, 32, 60}, false},    {{640, 0, 32, 60}, false}};
  for (const auto& c : cases) {
    GameFolder game;
    game.WriteEmptyContainer("wav.dat");
    WriteTopScript(game);
    RunOptions options = Limit(100);
    options.headless.desktop = c.desktop;
    RunResult run = RunEngine(game, options);
    bool failed =
        run.report.find("fatal\tver 3.00\tデスクトップを 800 × 600 ハイカラー以上にして下さい\n") !=
        std::string::npos;
    EXPECT_EQ(failed, !c.passes) << c.desktop.width << "x" << c.desktop.height;
  }
}

TEST(Close, AcceptedCloseWritesEverySettingWithItsDefault) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  game.Write("Vizido.ini", "[Effect]\nSpeed=20\n[Foreign]\nkeep=1\n");
  WriteTopScript(game);
  RunResult run = RunEngine(game, Limit(1000));
  ProfileFile settings;
  settings.Parse(run.settings);
  EXPECT_EQ(settings.Get("Effect", "Speed"), "-3");
  EXPECT_EQ(settings.Get("Foreign", "keep"), "1");
  EXPECT_EQ(settings.Get("Display", "Window"), "1");
  EXPECT_EQ(settings.Get("Volume", "Bgm"), "100");
  EXPECT_EQ(settings.Get("User", "Name"), "Dazovu");
  EXPECT_GT(run.frames, 0);
}

// A game names itself and its hero in its data file; its defaults file gives a fresh
// installation its first settings, under what the player's own file says.
TEST(GameOwnSettings, TitleDefaultNameAndTheStartingValuesOfAFreshInstallation) {
  const std::string title = Utf8ToSjis("雨あがりの屋上"), name = Utf8ToSjis("湊");
  for (bool own_file : {false, true}) {
    GameFolder game;
    game.WriteEmptyContainer("wav.dat");
    game.Write("GameData.ini", "[Game]\r\nTitle=" + title + "\r\nDefaultName=" + name + "\r\n");
    game.Write("Default.ini", "[Log]\r\nExit=0\r\n[Skip]\r\nUnread=0\r\n");
    if (own_file) game.Write("Vizido.ini", "[Log]\r\nExit=1\r\n[User]\r\nName=ABC\r\n");
    WriteTopScript(game, "name_check\r\n@loop\r\ngoto loop\r\n");
    test::HeadlessRun run(game);
    run.Run(Limit(500));
    EXPECT_EQ(static_cast<platform::HeadlessWindow&>(*run.backend->window).Caption(), title);
    ProfileFile settings;
    settings.Parse(test::ReadFile(game / "Vizido.ini"));
    EXPECT_EQ(settings.Get("User", "Name"), own_file ? "ABC" : name) << own_file;
    EXPECT_EQ(settings.Get("Log", "Exit"), own_file ? "1" : "0") << own_file;
    EXPECT_EQ(settings.Get("Skip", "Unread"), "0") << own_file;  // the player's file lacks it
    // name_check compares with the game's own default name.
    EXPECT_EQ(run.engine->MainState().registers['V' - 'A'], own_file ? 0 : 1) << own_file;
  }
}

TEST(GameOwnSettings, WithoutTheirKeysTheStockTitleAndName) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  game.Write("GameData.ini", "[Game]\r\nTitle=\r\n");
  WriteTopScript(game);
  test::HeadlessRun run(game);
  run.Run(Limit(200));
  EXPECT_EQ(static_cast<platform::HeadlessWindow&>(*run.backend->window).Caption(), "Vevazevur");
  ProfileFile settings;
  settings.Parse(test::ReadFile(game / "Vizido.ini"));
  EXPECT_EQ(settings.Get("User", "Name"), "Dazovu");
}

TEST(Close, DeclinedCloseKeepsRunningAndWritesNothing) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  WriteTopScript(game);
  // The player closes and declines; the time limit then closes for good.
  RunOptions options = Limit(3000);
  options.headless.answer = platform::Answer::No;
  options.events = "100 close\n";
  RunResult run = RunEngine(game, options);
  EXPECT_EQ(run.report,
            "message\tver 3.00\tデータファイルが読めません\\nscr.dat\n"
            "message\tver 3.00\tデータファイルが読めません\\ncg.dat\n"
            "question\t確認\t本当に終了してもよろしいですか？\n"
            "question\t確認\t本当に終了してもよろしいですか？\n");
  EXPECT_NE(run.settings, "");
}

TEST(Start, QuickSavesSurviveOnlyInDebugMode) {
  for (test::RunMode mode : {test::RunMode::Normal, test::RunMode::Debug}) {
    bool debug = mode == test::RunMode::Debug;
    GameFolder game;
    game.Write("Save800.dat", "q");
    game.Write("Save900.dat", "l");
    game.Write("Save001.dat", "s");
    RunEngine(game, Limit(10, mode));
    EXPECT_EQ(game.Exists("Save800.dat"), debug);
    EXPECT_EQ(game.Exists("Save900.dat"), debug);
    EXPECT_TRUE(game.Exists("Save001.dat"));
  }
}

TEST(Start, TemporariesOfTheEnginesOwnFilesGoOthersStay) {
  GameFolder game;
  for (const char* name :
       {"Save001.dat.tmp", "SAVE012.DAT.TMP", "Save001.dat", "notes.txt.tmp", "Save001.txt.tmp"})
    game.Write(name, "x");
  RunEngine(game, Limit(10));
  EXPECT_FALSE(game.Exists("Save001.dat.tmp"));
  EXPECT_FALSE(game.Exists("SAVE012.DAT.TMP"));
  EXPECT_TRUE(game.Exists("Save001.dat"));
  EXPECT_TRUE(game.Exists("notes.txt.tmp"));
  EXPECT_TRUE(game.Exists("Save001.txt.tmp"));
}

TEST(MainLoop, InactiveWindowDoesNotRunTheScript) {
  // Deactivated at 0 ms, the script never runs, so the system data is never written.
  for (bool no_active : {false, true}) {
    GameFolder game;
    game.WriteEmptyContainer("wav.dat");
    WriteTopScript(game, "F1100=1\r\nflag_update\r\n@loop\r\ngoto loop\r\n");
    if (no_active) game.Write("Vizido.ini", "[System]\nNoActive=1\n");
    RunOptions options = Limit(1000);
    platform::TimedEvent deactivate;
    deactivate.event.type = platform::EventType::Deactivate;
    options.headless.events.push_back(deactivate);
    RunResult run = RunEngine(game, options);
    EXPECT_EQ(game.Exists("Save000.dat"), no_active);
    EXPECT_LE(run.frames, 1);
  }
}

// A script that never waits still lets the time limit end the run, and the system
// data it writes over and over holds the last write when the run ends.
TEST(MainLoop, AWritingLoopThatNeverWaitsEndsAtTheTimeLimit) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  WriteTopScript(game, "@a\r\nA+=1\r\nflag_update\r\ngoto a\r\n");
  RunResult run = RunEngine(game, Limit(1000));
  EXPECT_TRUE(run.windowClosed);
  EXPECT_GE(run.endedAt, 1000u);
  auto saved = std::make_unique<GameState>();
  ASSERT_EQ(ReadStateRecord(game / "Save000.dat", *saved), RecordReadResult::Ok);
  EXPECT_GT(saved->registers[0], 1000);
}

// A story in two scripts: the top script chains to the next, which sets
// flags, writes the system data and runs off its end.
const char* kTopText = "; the title\r\nF1100=1\r\nvo_sel 1\r\nchange story\r\n";
const char* kStoryText =
    "define 勇気 F1200\r\n勇気=3\r\nA=2+3*4\r\n[A=20&勇気>=3]\r\n{\r\n  F5=300\r\n}\r\n"
    " vo a\r\n vo b\r\nflag_update\r\n";

void CheckStoryRan(const GameFolder& game, const RunResult& run) {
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
  EXPECT_EQ(game.Read("SaveXXX.dat"), std::string("scr\\open.scr\0\0\0\xFF", 16) +
                                          std::string("scr\\story.scr\0\0\0\xFF", 17));
}

TEST(ScriptRun, StoryFromLooseFiles) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  WriteTopScript(game, kTopText);
  game.WriteScript("story", kStoryText);
  game.WriteEmptyContainer("scr.dat");
  CheckStoryRan(game, RunEngine(game));
}

TEST(ScriptRun, StoryFromAScrambledContainer) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  auto scrambled = [](const char* utf8) {
    return test::ToBytes(test::ScriptFile(utf8, test::ScriptForm::Scrambled));
  };
  test::WriteContainer(game / "scr.dat",
                       {{"open.scr", scrambled(kTopText)}, {"story.scr", scrambled(kStoryText)}},
                       TableScramble::Scrambled);
  CheckStoryRan(game, RunEngine(game));
}

TEST(ScriptRun, AnErrorThatEndsTheRunClosesWithoutSavingTheReadState) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  game.WriteEmptyContainer("scr.dat");
  WriteTopScript(game, "vo a\r\ngoto nowhere\r\n");
  RunResult run = RunEngine(game);
  EXPECT_EQ(
      run.report,
      "message\tver 3.00\tデータファイルが読めません\\ncg.dat\n"
      "script-error\topen (2)\tスクリプトエラー\\nラベルが見つからない nowhere\\ngoto nowhere\n");
  EXPECT_FALSE(game.Exists("SaveXXX.dat"));
  EXPECT_EQ(run.settings, "");
}

// A damaged read-marks file is said once at start; the close writes back what was valid.
TEST(ScriptRun, DamagedReadMarksAreReportedOnceAndWrittenBackValid) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  WriteTopScript(game);
  game.Write("SaveXXX.dat", std::string("scr\\open.scr\0\x01\x7F\xFF", 16) +
                                std::string("scr\\\x01\x02\0\x01\xFF", 9) +
                                std::string("scr\\open.scr\0\x00\x00\x01\xFF", 17));
  RunResult run = RunEngine(game, Limit(1000));
  const std::string said = "READ (4510)\\nセーブデータが壊れています SaveXXX.dat";
  const size_t first = run.report.find(said);
  EXPECT_NE(first, std::string::npos) << run.report;
  EXPECT_EQ(run.report.find(said, first + 1), std::string::npos) << run.report;
  EXPECT_EQ(game.Read("SaveXXX.dat"), std::string("scr\\open.scr\0\x01\0\x01\xFF", 17));
}

// The player program itself: exit status and the single-instance guard.
test::ProgramRun RunPlayerProgram(const std::vector<std::string>& arguments,
                                  const test::TempDir& locks) {
  return test::RunProgram(VIZIDO_BIN_DIR "/Vizido", arguments, locks,
                          {"XDG_RUNTIME_DIR=" + locks.Path().string()});
}

int RunPlayer(const std::vector<std::string>& arguments, const test::TempDir& locks) {
  return RunPlayerProgram(arguments, locks).status;
}

// A game whose top script runs `top` and then loops.
void WriteRunnableGame(const GameFolder& game, const std::string& top) {
  game.WriteEmptyContainer("wav.dat");
  game.WriteEmptyContainer("scr.dat");
  WriteTopScript(game, top + "@loop\r\nwait 100\r\ngoto loop\r\n");
}

TEST(Player, ExitStatusTellsHowTheRunEnded) {
  GameFolder fatal, script_error;
  WriteRunnableGame(script_error, "nosuchcommand\r\n");
  test::TempDir locks;
  auto run = [&](const GameFolder& game, std::vector<std::string> extra) {
    std::vector<std::string> arguments{"--headless", "--game",       game.Path().string(),
                                       "--report",   game / "r.txt", "--max-ms",
                                       "2000"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunPlayer(arguments, locks);
  };
  // The empty folder ends with a fatal report.
  EXPECT_EQ(run(fatal, {}), kExitFatal);
  EXPECT_NE(fatal.Read("r.txt").find("fatal\tver 3.00\tデータファイルが読めません\\nwav.dat"),
            std::string::npos);
  // A script error ends nothing, unless the run is strict.
  EXPECT_EQ(run(script_error, {}), kExitNormal);
  EXPECT_NE(script_error.Read("r.txt").find("script-error"), std::string::npos);
  EXPECT_EQ(run(script_error, {"--strict"}), kExitErrorsReported);
}

// SIGTERM and SIGINT are nobody closing the window: the player ends as a confirmed
// close does (resume slot, read marks, settings written; status 0) without asking,
// in a window (SDL, here its dummy video driver) as headless, with a box open, and
// when a second signal follows the first.
TEST(Player, TerminationSignalsEndTheRunAsAConfirmedClose) {
  const struct {
    const char* name;
    bool headless;
    const char* story;  // before the loop that runs until the end
    const char* signals;
  } cases[] = {
      {"headless", true, "", "TERM"},
      {"window", false, "", "TERM"},
      {"window, Ctrl+C", false, "", "INT"},
      {"window, a second signal", false, "", "TERM TERM"},
      {"window, a box open", false, "nosuchcommand\r\n", "TERM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolder game;
    WriteRunnableGame(game, "change story\r\n");
    game.WriteEmptyContainer("cg.dat");  // a window would ask about it first
    // flag_update writes the system data: the story has begun when it is there.
    game.WriteScript("story", "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nflag_update\r\n" +
                                  std::string(c.story) +
                                  "あ\r\n@loop\r\nwait 100\r\ngoto loop\r\n");
    test::TempDir locks;
    const std::string player = VIZIDO_BIN_DIR "/Vizido";
    std::string command = "'" + player + "' --game '" + game.Path().string() + "' --report '" +
                          (game / "r.txt") + "'" + (c.headless ? " --headless" : "") +
                          " & p=$!; i=0; while [ ! -e '" + (game / "Save000.dat") +
                          "' ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done;";
    std::istringstream signals(c.signals);
    for (std::string signal; signals >> signal;) command += " kill -" + signal + " $p;";
    command += " wait $p";
    // The outer timeout only keeps a player that never ends from holding the tests.
    test::ProgramRun run = test::RunProgram(
        "/usr/bin/timeout", {"-s", "KILL", "60", "/bin/sh", "-c", command}, locks,
        {"XDG_RUNTIME_DIR=" + locks.Path().string(), "XDG_CONFIG_HOME=" + locks.Path().string(),
         "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.status, kExitNormal) << run.err;
    for (const char* file : {"Vizido.ini", "SaveXXX.dat", "Save700.dat"})
      EXPECT_TRUE(game.Exists(file)) << file;
    EXPECT_EQ(game.Read("r.txt").find("question"), std::string::npos) << game.Read("r.txt");
  }
}

TEST(Player, TraceHasALineForEveryStatement) {
  GameFolder game;
  test::TempDir locks;
  game.WriteEmptyContainer("wav.dat");
  game.WriteEmptyContainer("scr.dat");
  WriteTopScript(game, "A=1 B=2\r\n; 雨\r\n[A==1]{\r\nC=3\r\n}\r\n");
  std::string trace = game / "trace.txt";
  EXPECT_EQ(RunPlayer({"--headless", "--game", game.Path().string(), "--trace", trace, "--max-ms",
                       "1000"},
                      locks),
            0);
  EXPECT_EQ(game.Read("trace.txt"),
            "open:1: A=1 B=2\nopen:1: B=2\nopen:2: ; 雨\nopen:3: [A==1]{\nopen:4: C=3\n"
            "open:5: }\n");
}

// A headless run holds its game folder; the window holds the player as a whole.
TEST(Player, SecondInstanceOfAGameEndsAtOnceNamingTheLock) {
  GameFolder game, other;
  WriteRunnableGame(game, "");
  WriteRunnableGame(other, "");
  test::TempDir locks;
  ::setenv("XDG_RUNTIME_DIR", locks.Path().c_str(), 1);
  const std::string name = InstanceLockName(true, game.Path().string());
  auto held = platform::InstanceLock::TryAcquire(name);
  ASSERT_TRUE(held);
  EXPECT_TRUE(platform::InstanceLock::IsHeld(name));
  test::ProgramRun second = RunPlayerProgram(
      {"--headless", "--game", game.Path().string(), "--report", game / "r.txt"}, locks);
  EXPECT_EQ(second.status, kExitAnotherInstance);
  EXPECT_EQ(second.err, "Vizido: another instance is running (it holds " +
                            platform::InstanceLock::PathFor(name) + ")\n");
  EXPECT_FALSE(game.Exists("r.txt"));  // nothing shown, nothing reported
  // Another game folder runs beside it.
  EXPECT_EQ(RunPlayer({"--headless", "--game", other.Path().string(), "--max-ms", "500"}, locks),
            kExitNormal);
  held.reset();
  EXPECT_FALSE(platform::InstanceLock::IsHeld(name));
  ::unsetenv("XDG_RUNTIME_DIR");
}

// The kernel drops a killed player's lock: the next start runs.
TEST(Player, AKilledPlayerLeavesNoLockBehind) {
  GameFolder game;
  WriteRunnableGame(game, "");
  test::TempDir locks;
  ::setenv("XDG_RUNTIME_DIR", locks.Path().c_str(), 1);
  const std::string name = InstanceLockName(true, game.Path().string());
  const std::string program = VIZIDO_BIN_DIR "/Vizido", folder = game.Path().string();
  pid_t player = ::fork();
  ASSERT_GE(player, 0);
  if (player == 0) {
    ::execl(program.c_str(), program.c_str(), "--headless", "--game", folder.c_str(), "--max-ms",
            "2000000000", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  for (int tries = 0; tries < 1000 && !platform::InstanceLock::IsHeld(name); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(platform::InstanceLock::IsHeld(name));
  ::kill(player, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(player, &status, 0), player);
  EXPECT_FALSE(platform::InstanceLock::IsHeld(name));
  EXPECT_EQ(RunPlayer({"--headless", "--game", folder, "--max-ms", "500"}, locks), kExitNormal);
  ::unsetenv("XDG_RUNTIME_DIR");
}

// What was read is written within seconds, not only at the end of the run: a player
// killed while a page waits still has that page read the next time.
TEST(Player, AKilledPlayerKeepsThePagesItRead) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  game.WriteEmptyContainer("scr.dat");
  WriteTopScript(game,
                 "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n"
                 "a\r\nret\r\nb\r\nret\r\n");
  test::TempDir locks;
  ::setenv("XDG_RUNTIME_DIR", locks.Path().c_str(), 1);
  const std::string program = VIZIDO_BIN_DIR "/Vizido", folder = game.Path().string();
  const std::string events = game / "events.txt";
  test::WriteFile(events, std::string("300 click\n"));
  pid_t player = ::fork();
  ASSERT_GE(player, 0);
  if (player == 0) {
    ::execl(program.c_str(), program.c_str(), "--headless", "--game", folder.c_str(), "--events",
            events.c_str(), "--max-ms", "2000000000", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string file = game / "SaveXXX.dat";
  for (int tries = 0; tries < 2000 && !test::FileExists(file); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a write under way ends
  ::kill(player, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(player, &status, 0), player);
  ::unsetenv("XDG_RUNTIME_DIR");
  ReadTracker tracker;
  ASSERT_TRUE(tracker.Load(file));
  EXPECT_TRUE(tracker.WasRead(PageMarksName("scr\\open.scr"), 0));
}

TEST(Player, BadOptionsAreExplained) {
  test::TempDir locks;
  EXPECT_EQ(RunPlayer({"--headless", "--max-ms", "soon"}, locks), kExitCannotStart);
  EXPECT_EQ(RunPlayer({"--frobnicate"}, locks), kExitCannotStart);
  EXPECT_EQ(RunPlayer({"--headless", "--date", "2007-02-30T09:05:00"}, locks), kExitCannotStart);
  // An events file that is a folder, or not there, is no input at all: it is named.
  GameFolder game;
  WriteRunnableGame(game, "");
  for (const std::string& events : {locks.Path().string(), locks / "none.txt"}) {
    test::ProgramRun run =
        RunPlayerProgram({"--headless", "--game", game.Path().string(), "--events", events}, locks);
    EXPECT_EQ(run.status, kExitCannotStart) << events;
    EXPECT_NE(run.err.find(events), std::string::npos) << run.err;
  }
}

TEST(Player, DateSetsTheHeadlessClocksLocalDate) {
  auto line = ParseCommandLine({"--headless", "--date", "2007-03-02T09:05:00"});
  ASSERT_TRUE(line);
  ASSERT_TRUE(line.Value().local_time);
  EXPECT_EQ(line.Value().local_time->year, 2007);
  EXPECT_EQ(line.Value().local_time->day, 2);
  EXPECT_EQ(line.Value().local_time->minute, 5);
  EXPECT_FALSE(ParseCommandLine({"--date"}));
  EXPECT_FALSE(ParseCommandLine({}).Value().local_time);
}

// A script that only goes back to the title reloads itself at every statement;
// each load is work that moves a headless run's clock, so its time limit comes
// after as many loads as milliseconds, not a hundred times as many.
TEST(Player, ReloadingLoopReachesTheTimeLimit) {
  GameFolder game;
  game.WriteEmptyContainer("wav.dat");
  game.WriteEmptyContainer("scr.dat");
  WriteTopScript(game, "title\r\n");
  test::HeadlessRun run(game);
  RunOptions options = Limit(300);
  options.report = test::ReportFile::None;
  run.Run(options);
  ASSERT_NE(run.engine->Script(), nullptr);
  EXPECT_LE(run.engine->Script()->Loads(), 310u);
  EXPECT_GE(run.Ticks(), 300u);
}

}  // namespace
}  // namespace vizido

#include "render/sprite.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

TEST(DroppedFiles, PicturesGoToTheStageInDebugModeOnly) {
  for (test::RunMode mode : {test::RunMode::Debug, test::RunMode::Normal}) {
    GameFolder game;
    game.WriteEmptyContainer("wav.dat");
    WriteTopScript(game);
    game.Write("dropped.bmp", test::SolidBmp(4, 4, 0x336699));
    RunOptions options = Limit(500, mode);
    options.events = "100 drop " + (game / "dropped.bmp") + "\n";
    options.report = test::ReportFile::None;
    test::HeadlessRun run(game);
    run.Run(options);
    Sprite* background = run.engine->SpriteAt(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->IsLoaded(), mode == test::RunMode::Debug);
    if (mode == test::RunMode::Debug) {
      EXPECT_EQ(background->GetWidth(), 4);
    }
  }
  EXPECT_FALSE(platform::ParseEvents("10 drop\n"));
}

}  // namespace
}  // namespace vizido
