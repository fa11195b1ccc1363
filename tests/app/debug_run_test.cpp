// debug_run_test.cpp -- the script authors' tools on a headless engine, driven by events
#include <gtest/gtest.h>

#include "app/engine.h"
#include "app/engine_debug.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "platform/headless/headless.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"
#include "support/container_fixture.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

using test::RunMode;

// Each test writes its script, then starts a headless run of it with timed events; Start can be
// called again in the same test for a further run on the same folder.
class DebugRun : public testing::Test {
 protected:
  // Events are lines of a time in milliseconds followed by an action, such as "100 key F"; the run
  // stops at max_ms, and debug mode is the default.
  Engine& Start(const std::string& events, uint32_t max_ms, RunMode mode = RunMode::Debug) {
    game.WriteEmptyContainer("wav.dat");
    // Unless the test wrote its own, the default script waits 10 ms at a time forever, so the
    // engine stays running until max_ms.
    if (!game.Exists("scr/open.scr"))
      game.WriteScript("open", "@loop\r\nwait 0.01\r\ngoto loop\r\n");
    test::RunOptions options;
    options.events = events;
    options.headless.max_ms = max_ms;
    options.mode = mode;
    Engine& engine = run.Start(options);
    // A bring-up failure is recorded, but the engine is still returned.
    EXPECT_EQ(engine.BringUp(), BringUpResult::Running);
    return engine;
  }
  // Used where the test checks what is left once the run is over, such as the clipboard, launched
  // programs or report lines.
  void RunToTheEnd(Engine& engine) {
    engine.RunMainLoop();
    engine.IdleUntilClosed();
  }
  // The report lines of the given kind.
  std::string Lines(const std::string& kind) {
    // Keeps only the report lines that begin with the kind and a tab, each ending in '\n'; a last
    // line with no newline is kept as well.
    std::string lines, report = run.Report();
    for (size_t at = 0; at < report.size();) {
      size_t end = report.find('\n', at);
      if (end == std::string::npos) end = report.size();
      std::string line = report.substr(at, end - at);
      // The tab makes this a whole-kind match, so "form" does not also take a kind that merely
      // begins with it.
      if (line.rfind(kind + "\t", 0) == 0) lines += line + "\n";
      at = end + 1;
    }
    return lines;
  }
  // The cast relies on the run's system being the headless one.
  platform::HeadlessSystem& System() {
    return static_cast<platform::HeadlessSystem&>(*run.backend->system);
  }
  MessageState& Message(Engine& engine) {
    return engine.Script()->FindModule<MessageModule>()->StateFor(*engine.Script());
  }
  // Gives nullptr when no open form has that name.
  static const forms::Form* OpenForm(const Engine& engine, std::string_view name) {
    for (const forms::Form* form : engine.OpenForms().Forms())
      if (form->Name() == name) return form;
    return nullptr;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
};

// The cell of flag `number` on the flag viewer's first page.
std::string FlagCell(const forms::Form& form, int number) {
  // Row 1 + number / 10 skips the header, and passing number % 10 + 1 tabs skips the label cell,
  // e.g. flag 5 is in row 1 after six tabs; only flags 0-99 are on the first page.
  std::string row = form.Find("SgFlag")->items[static_cast<size_t>(1 + number / 10)];
  size_t at = 0;
  for (int column = 0; column <= number % 10; ++column) at = row.find('\t', at) + 1;
  return row.substr(at, row.find('\t', at) - at);
}

// The script sets F5 only after 0.2 s and then counts loop passes in A, while F is pressed at 100
// ms.
TEST_F(DebugRun, KeyFOpensTheFlagViewerInDebugModeOnlyAndTheGameRunsOn) {
  game.WriteScript("open", "wait 0.2\r\nF5=3\r\n@loop\r\nA=A+1\r\nwait 0.01\r\ngoto loop\r\n");
  for (RunMode mode : {RunMode::Normal, RunMode::Debug}) {
    Engine& engine = Start("100 key F\n", 1000, mode);
    engine.RunMainLoop();
    const forms::Form* viewer = OpenForm(engine, "TFlagForm");
    // Each pass waits 10 ms, so more than 20 passes by 1 s means the script kept running with the
    // viewer open.
    EXPECT_GT(engine.MainState().registers[0], 20);  // the script ran with the viewer up
    if (mode == RunMode::Normal) {
      EXPECT_EQ(viewer, nullptr);
      EXPECT_EQ(Lines("form"), "");
      continue;
    }
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->Modal());
    // Opened at 100 ms, before the assignment: what it shows came with the assignment.
    EXPECT_EQ(FlagCell(*viewer, 5), "   3");
    EXPECT_EQ(Lines("form"), "form\tフラグ\topen\n");
  }
}

// C at 1.5 s; normal mode must leave the clipboard and the report untouched.
TEST_F(DebugRun, KeyCPutsTheRunningLineAndTheRecentLinesOnTheClipboard) {
  game.WriteScript("open", "A=1 B=2\r\n@loop\r\nwait 1\r\ngoto loop\r\n");
  for (RunMode mode : {RunMode::Normal, RunMode::Debug}) {
    Engine& engine = Start("1500 key C\n", 2500, mode);
    RunToTheEnd(engine);
    if (mode == RunMode::Normal) {
      EXPECT_EQ(Lines("clipboard"), "");
      EXPECT_EQ(System().ClipboardText(), "");
      continue;
    }
    // At 1.5 s the second pass waits on line 3.
    const std::string expected =
        "open (3)\r\nA=1 B=2\r\n@loop\r\nwait 1\r\ngoto loop\r\nwait 1\r\n";
    // The clipboard holds "open (3)" and then the recent lines in run order, joined with CR LF;
    // the report line shows the same text with CR and LF escaped.
    EXPECT_EQ(System().ClipboardText(), expected);
    EXPECT_EQ(Lines("clipboard"),
              "clipboard\t\topen (3)\\r\\nA=1 B=2\\r\\n@loop\\r\\nwait 1\\r\\ngoto "
              "loop\\r\\nwait 1\\r\\n\n");
  }
}

// Three pages of text, with B and C set between them, so registers 1 and 2 show how far a skip
// got.
const char* kPages =
    "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\n"  // 1
    "auto_ret_off\r\n"                                // 2
    "あ\r\n"                                          // 3
    "ret\r\n"                                         // 4
    "B=1\r\n"                                         // 5
    "い\r\n"                                          // 6
    "ret\r\n"                                         // 7
    "C=1\r\n"                                         // 8
    "う\r\n"                                          // 9
    "ret\r\n";                                        // 10

// Skipping stops at unread text unless the options say otherwise.
constexpr const char* kSkipUnread = "[SkipSelect]\r\nUnread=0\r\n";

// J opens the jump form; text, zero and a Cancel each open and close it without moving, as the
// report's six form lines show.
TEST_F(DebugRun, JumpSkipsToThePageAtItsLineAndAnythingButAPositiveNumberDoesNothing) {
  game.WriteScript("open", kPages);
  game.Write(test::kSettingsFile, kSkipUnread);
  Engine& engine = Start(
      "100 key J\n110 set EdJump abc\n120 press BtOk\n"
      "200 key J\n210 set EdJump 0\n220 press BtOk\n"
      "300 key J\n310 set EdJump 7\n320 press BtCancel\n",
      1000);
  engine.RunMainLoop();
  // B is register 1 and is set only after the first page, so 0 means no skip happened.
  EXPECT_EQ(engine.MainState().registers[1], 0);  // still at the first page
  EXPECT_EQ(Lines("form"),
            "form\tスキップ先\topen\nform\tスキップ先\tclose\n"
            "form\tスキップ先\topen\nform\tスキップ先\tclose\n"
            "form\tスキップ先\topen\nform\tスキップ先\tclose\n");

  Engine& jumping = Start("100 key J\n110 set EdJump 7\n120 press BtOk\n", 1000);
  jumping.RunMainLoop();
  // The page of line 4 was passed over; the skip ended at the page of line 7.
  EXPECT_EQ(jumping.MainState().registers[1], 1);
  EXPECT_EQ(jumping.MainState().registers[2], 0);
  EXPECT_FALSE(jumping.Script()->FastForward());
  EXPECT_EQ(Message(jumping).jumpTargetLine, 0);
  EXPECT_EQ(Message(jumping).page, Utf8ToSjis("い"));
}

// N skips through every page, so D (register 3) is set; fast-forward stays on, with 32000 as the
// target line.
TEST_F(DebugRun, KeyNSkipsToTheNextScript) {
  game.Write(test::kSettingsFile, kSkipUnread);
  game.WriteScript("open", std::string(kPages) + "D=1\r\n@loop\r\nwait 0.01\r\ngoto loop\r\n");
  Engine& engine = Start("100 key N\n", 1000);
  engine.RunMainLoop();
  EXPECT_EQ(engine.MainState().registers[3], 1);  // every page passed over
  EXPECT_TRUE(engine.Script()->FastForward());
  EXPECT_EQ(Message(engine).jumpTargetLine, 32000);
}

// CmDebugSelect is picked twice, so automatic choice ends off, while the other two switches end
// on.
TEST_F(DebugRun, DebugSwitchesToggleAndTheMenuChecksThem) {
  // Branch-ignore last: with it the loop's jump is passed over and the script ends.
  Engine& engine = Start(
      "100 menu CmDebugSelect\n110 menu CmOmake\n120 menu CmDebugSelect\n130 menu CmDebugRoot\n",
      500);
  RunToTheEnd(engine);
  EXPECT_TRUE(engine.Debug().ignoreBranches);
  EXPECT_FALSE(engine.Debug().autoSelect);
  EXPECT_TRUE(engine.Debug().extrasAll);
  // The menu is prepared again so that its check marks reflect the switches.
  engine.PopUpContextMenu(0, 0, "MnNone");
  EXPECT_TRUE(engine.Menu().Find("CmDebugRoot")->checked);
  EXPECT_FALSE(engine.Menu().Find("CmDebugSelect")->checked);
  EXPECT_TRUE(engine.Menu().Find("CmOmake")->checked);
}

// The names are set on the state before the run; after T and its confirmation question, every name
// is empty and automatic choice is off.
TEST_F(DebugRun, ReturnToTheTitleClearsAutomaticChoiceAndTheNamesTheFormShows) {
  Engine& engine = Start("100 menu CmDebugSelect\n200 key T\n", 1000);
  GameState& state = engine.MainState();
  CopyName(state.layerName[0], "bg_room");
  CopyName(state.layerName[4], "sp_four");
  CopyName(state.musicName, "bgm_day");
  CopyName(state.channel2Name, "se_door");
  CopyName(state.voiceName, "v001");
  RunToTheEnd(engine);
  EXPECT_NE(run.Report().find("question\t確認\tタイトル画面に戻りますか"), std::string::npos);
  EXPECT_FALSE(engine.Debug().autoSelect);
  for (std::string_view name :
       {NameOf(state.layerName[0]), NameOf(state.layerName[4]), NameOf(state.musicName),
        NameOf(state.channel2Name), NameOf(state.voiceName)})
    EXPECT_EQ(name, "");
}

TEST_F(DebugRun, EditorStartsWithTheTemplatesArgumentsOrReportsThatItCannot) {
  game.WriteScript("open", "A=1\r\n@loop\r\nwait 0.01\r\ngoto loop\r\n");
  game.Write(test::kSettingsFile,
             "[Editor]\r\nPath=/bin/true\r\nScr Path=/src/\r\n"
             "Jump Option=%d %s\r\n");
  Engine& engine = Start(
      "100 key E\n"
      "200 key D\n210 set EdJumpOption +%d \"%s\"\n220 press BtEdJump\n"
      "300 menu CmEditor\n",
      500);
  RunToTheEnd(engine);
  using Launched = platform::HeadlessSystem::Launched;
  const std::vector<Launched>& launched = System().LaunchedPrograms();
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_EQ(launched[0].program, "/bin/true");
  EXPECT_EQ(launched[0].args, (std::vector<std::string>{"3", "/src/open.scr"}));
  EXPECT_EQ(launched[1].args, (std::vector<std::string>{"+3", "/src/open.scr"}));
  EXPECT_EQ(launched[2].args, launched[1].args);
  EXPECT_EQ(Lines("message"), "");
  // The form's fields are the settings file's Editor section.
  EXPECT_NE(run.Report().find("form\tデバッグ\tclose"), std::string::npos);
  // The run is stopped before the settings file is read, and the edited jump option is found saved
  // there.
  run.Stop();
  EXPECT_NE(game.Read(test::kSettingsFile).find("Jump Option=+%d \"%s\""), std::string::npos);

  // An editor path that cannot start gives a start-error message line instead of a launch.
  game.Write(test::kSettingsFile, "[Editor]\r\nPath=/nonexistent/editor\r\n");
  RunToTheEnd(Start("100 key E\n", 500));
  EXPECT_EQ(Lines("message"), "message\tver 3.00\t起動エラー\n");
}

// The same story is in a loose script and, scrambled, as early.scr in the container, so the
// search's source shows in the file name it reports.
TEST_F(DebugRun, UnreadSearchReadsLooseScriptsWhenThereAreAnyElseTheContainer) {
  const std::string story = "msg\r\nvo v1\r\nあ\r\nret\r\nvo v2\r\nい\r\nret\r\n";
  test::WriteContainer(
      game / "scr.dat",
      {{"open.scr", test::ToBytes(test::ScriptFile("@loop\r\nwait 0.01\r\ngoto loop\r\n"))},
       {"early.scr", test::ToBytes(test::ScriptFile(story, test::ScriptForm::Scrambled))}},
      TableScramble::Scrambled);
  game.WriteScript("story", story);
  Engine& engine = Start("", 100);
  EngineDebugHost host(engine);
  // Registering the script gives the tracker read marks for it; until one is marked, the first
  // block is reported unread.
  engine.Tracker().AddScript("scr\\story.scr");
  EXPECT_EQ(SjisToUtf8(host.UnreadSearch()),
            "ここが未読です\nscr\\story.scr 0x6 (6) バイト\nvo v1\nあ\nret\n");
  // Marking block 0 read moves the search on to the next block.
  engine.Tracker().IsRead("scr\\story.scr", 0, ReadTracker::Mark::Yes);
  EXPECT_EQ(SjisToUtf8(host.UnreadSearch()),
            "ここが未読です\nscr\\story.scr 0x16 (22) バイト\nvo v2\nい\nret\n");
  engine.Tracker().IsRead("scr\\story.scr", 1, ReadTracker::Mark::Yes);
  EXPECT_EQ(SjisToUtf8(host.UnreadSearch()), "未読は見つかりませんでした\n");

  // Without loose scripts the container is searched, descrambled.
  std::filesystem::remove_all(game.Path() / "scr");
  // With the loose folder gone, the search reads the container and descrambles it.
  EXPECT_EQ(SjisToUtf8(host.UnreadSearch()),
            "ここが未読です\nscr\\early.scr 0x6 (6) バイト\nvo v1\nあ\nret\n");
}

// ReportError is called directly, outside the event list, once headless and once with the window
// flag off.
TEST_F(DebugRun, ScriptErrorsShowInTheRunningLineFormWhereThereIsAWindow) {
  Engine& engine = Start("100 press BtClose\n", 1000);
  // A headless run answers the report by policy: a report line and no form.
  engine.Script()->ReportError(text::kUndefinedCommand, "xyz");
  EXPECT_EQ(Lines("form"), "");
  // With a window the report line is kept and the form shows the report until closed.
  // (Another word: the same error from the same place is shown once.)
  run.backend->headless = false;
  engine.Script()->ReportError(text::kUndefinedCommand, "abc");
  run.backend->headless = true;
  // The call with a window returned only after time reached the 100 ms close press, so the form
  // was up until then.
  EXPECT_GE(run.Ticks(), 100u);
  auto error = [](const std::string& word) {
    return "script-error\topen (1)\tスクリプトエラー\\n未定義のコマンド " + word + "\\n\n";
  };
  // Both errors leave a report line, with the report's newlines escaped, even though only the
  // second opened the form.
  EXPECT_EQ(Lines("script-error"), error("xyz") + error("abc"));
  EXPECT_EQ(Lines("form"), "form\tデバッグ\topen\nform\tデバッグ\tclose\n");
}

}  // namespace
}  // namespace vizido
