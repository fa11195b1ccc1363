// control_test.cpp -- labels, script chaining, definitions, recollections, system data
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/fake_host.h"

namespace vizido::test {
namespace {

TEST(Goto, FirstLabelWinsAndLabelsHideInComments) {
  FakeHost host;
  host.WriteScript("open",
                   "goto x\r\n"
                   "A=1\r\n"
                   "; comment @x\r\n"  // a label behind a blank in a comment
                   "B=1\r\n"
                   "@x\r\n"
                   "C=1\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[0], 0);
  EXPECT_EQ(host.state->registers[1], 1);
  EXPECT_EQ(host.state->registers[2], 1);
}

TEST(Goto, BackwardJumpKeepsTheLineNumber) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("\r\n@top\r\nA+=1\r\n[A=3]\r\n{\r\nNOPE\r\n}\r\ngoto top\r\n", 100));
  ASSERT_FALSE(host.dialogs.reports.empty());
  EXPECT_EQ(host.dialogs.reports[0].caption, "open (6)");
}

TEST(Goto, MissingLabelEndsTheRun) {
  FakeHost host;
  host.WriteScript("open", "goto nowhere\r\nA=1\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.lastResult, Flow::Stop);
  EXPECT_EQ(host.Messages(), "ラベルが見つからない nowhere");
}

TEST(Goto, QuotedWordsAndLongTokensAreScannedLikeStatements) {
  FakeHost host;
  // "@y" inside a quoted word is part of that word; a 1030-byte token is cut at
  // 1023 bytes and its rest "@z" becomes a word of its own.
  ASSERT_TRUE(
      host.RunScript("goto z\r\ndefine q \"a @y\"\r\n" + std::string(1023, 'k') + "@z\r\nA=1\r\n"));
  EXPECT_EQ(host.state->registers[0], 1);
  EXPECT_EQ(host.defines.Find("q"), std::nullopt);  // jumped over the define
}

TEST(Change, ContinuesInTheOtherScriptOrStaysWhenItIsMissing) {
  FakeHost host;
  host.WriteScript("open", "A=1\r\nchange nothere\r\nB=1\r\nchange next\r\nC=1\r\n");
  host.WriteScript("next", "D=A+B\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[2], 0);
  EXPECT_EQ(host.state->registers[3], 2);  // registers carry over
  EXPECT_EQ(std::string(NameOf(host.state->scriptName)), "next");
  EXPECT_EQ(host.Messages(), "ファイルが存在しない scr\\nothere.scr\n最後まで実行しました ");
}

TEST(Title, RestartsTheTopScriptOnAClearedState) {
  FakeHost host;
  host.WriteScript("open", "[F1=1]\r\n{\r\nB=7\r\n}\r\n");
  host.WriteScript("story", "F1=1 A=5\r\ntitle\r\n");
  ASSERT_TRUE(host.Load("story"));
  host.engine->SetAutoMode(true);
  host.Run();
  EXPECT_EQ(std::string(NameOf(host.state->scriptName)), "open");
  EXPECT_EQ(host.state->registers[0], 0);
  EXPECT_EQ(host.state->registers[1], 0);  // F1 was cleared
  EXPECT_FALSE(host.engine->AutoMode());
  EXPECT_EQ(host.stageClears, 1);
}

TEST(Define, ReplacesAndRefusesWhenFull) {
  DefineTable table;
  EXPECT_TRUE(table.Add("a", "1"));
  EXPECT_TRUE(table.Add("a", "2"));
  EXPECT_EQ(table.Count(), 1u);
  EXPECT_EQ(table.Find("a"), "2");
  for (int i = 1; i < 1000; ++i) ASSERT_TRUE(table.Add("n" + std::to_string(i), "v"));
  EXPECT_FALSE(table.Add("a", "3"));  // full, even for a known name
  EXPECT_EQ(table.Find("a"), "2");

  FakeHost host;
  for (int i = 0; i < 1000; ++i) host.cgTable.Add("n" + std::to_string(i), "v");
  ASSERT_TRUE(host.RunScript("def_cg more F1200\r\n"));
  EXPECT_EQ(host.Messages(), "これ以上登録できない more\n最後まで実行しました ");
}

TEST(SmallCommands, RandomParamCalcKaisouEndAndBreak) {
  FakeHost host;
  host.WriteScript("open", "random 0 A=R\r\nparam_calc\r\nkaisou_end\r\nbreak\r\nB=1\r\n");
  host.state->registers['R' - 'A'] = 9;
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[0], 0);
  EXPECT_EQ(host.state->flags[0], 1);
  EXPECT_EQ(host.state->flags[1], 2);
  EXPECT_EQ(host.state->registers[1], 1);
  EXPECT_EQ(host.Messages(), "break コマンドにより停止しました \n最後まで実行しました ");

  for (int i = 0; i < 200; ++i) {
    host.WriteScript("open", "random 6\r\n");
    host.Load();
    host.Run();
    int32_t r = host.state->registers['R' - 'A'];
    ASSERT_TRUE(r >= 0 && r < 6) << r;
  }
}

TEST(SmallCommands, ParamCalcRanksScoresAndKeepsTiesInOrder) {
  struct {
    uint8_t f[5];
    uint8_t first, second;
  } cases[] = {{{0, 0, 0, 0, 0}, 1, 2},
               {{0, 0, 0, 0, 16}, 5, 1},
               {{30, 28, 0, 0, 0}, 1, 2},  // equal scores: lower identity first
               {{10, 20, 30, 1, 2}, 3, 2}};
  for (const auto& c : cases) {
    FakeHost host;
    std::copy(c.f, c.f + 5, host.state->flags + 771);
    ASSERT_TRUE(host.RunScript("param_calc\r\n"));
    EXPECT_EQ(host.state->flags[0], c.first);
    EXPECT_EQ(host.state->flags[1], c.second);
  }
}

TEST(SetReadMode, SetsTheTrackingSwitch) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("set_read_mode 1+1\r\n"));
  EXPECT_EQ(Switches(*host.state).readTrackingOff, 2);
}

TEST(Recollection, RunsOnAPrivateCopyUntilKaisouEnd) {
  FakeHost host;
  host.state->flags[5] = 5;
  host.state->flags[1500] = 1;
  host.state->registers[0] = 9;
  CopyName(host.state->layerName[0], "bg01");
  host.WriteScript("open", "A=1\r\n");
  host.WriteScript(
      "scene", "B=K C=L D=F5 E=F1500 G=F2047 H=F2045\r\nF5=77\r\ntitle\r\nkaisou_end\r\nI=1\r\n");
  ASSERT_TRUE(host.Load());
  GameState before = *host.state;
  host.engine->RunRecollection("scene", 3, Quiet::Yes);
  // The main state is untouched, apart from the background effect switch.
  EXPECT_EQ(std::memcmp(&before, host.state.get(), sizeof before), 0);
  EXPECT_NE(host.Messages().find("Ｔｏｐスクリプトでは無いので title コマンドは使えません"),
            std::string::npos);
}

TEST(Recollection, ChangeEndsItAndTheCopyStartsFromTheMainState) {
  FakeHost host;
  host.state->flags[1500] = 1;
  host.WriteScript("open", "A=1\r\n");
  host.WriteScript(
      "scene",
      "[F1500=1&F5=0&K=1&L=3&F2047=1]\r\n{\r\nflag_update\r\n}\r\nchange open\r\nflag_update\r\n");
  ASSERT_TRUE(host.Load());
  host.state->flags[5] = 5;
  host.engine->RunRecollection("scene", 3, Quiet::Yes);
  GameState saved;
  ASSERT_EQ(ReadStateRecord(host.dir / "Save000.dat", saved), RecordReadResult::Ok);
  EXPECT_EQ(saved.registers['K' - 'A'], 1);
  EXPECT_EQ(saved.registers['L' - 'A'], 3);
  EXPECT_EQ(saved.flags[5], 0);
}

TEST(SystemData, FlagUpdateMergesGlobalFlagsAndKeepsSwitches) {
  FakeHost host;
  host.WriteScript(
      "open", "F1100=1 F1024=0 F2022=1 F5=3\r\nflag_update\r\nF1100=0 F1200=2\r\nflag_update\r\n");
  // The file already holds F1024 and a switch.
  auto file = std::make_unique<GameState>();
  ResetGameState(*file);
  file->flags[1024] = 4;
  file->flags[2030] = 9;
  ASSERT_TRUE(WriteStateRecord(host.dir / "Save000.dat", *file));
  ASSERT_TRUE(host.Load());
  host.Run();
  auto saved = std::make_unique<GameState>();
  ASSERT_EQ(ReadStateRecord(host.dir / "Save000.dat", *saved), RecordReadResult::Ok);
  EXPECT_EQ(saved->flags[1024], 4);  // never cleared
  EXPECT_EQ(saved->flags[1100], 1);  // set in an earlier write
  EXPECT_EQ(saved->flags[1200], 2);
  EXPECT_EQ(saved->flags[2030], 9);  // switches are the file's
  EXPECT_EQ(saved->flags[2022], 0);
  EXPECT_EQ(saved->flags[5], 3);          // the rest is the running game's
  EXPECT_EQ(host.state->flags[1024], 0);  // the running game is not changed
}

// A script that writes the system data without waiting: the first write of a frame is
// made at once, the later ones are gathered into one when the frame has passed (or the
// text ends), with the last flag_update's registers and every global flag any of them saw.
TEST(SystemData, WritesWithinOneFrameAreGatheredIntoOne) {
  FakeHost host;
  host.WriteScript("open",
                   "A=1\r\nflag_update\r\nA=2\r\nF1100=1\r\nflag_update\r\nF1100=0\r\nA=3\r\n"
                   "flag_update\r\nA=4\r\n");
  ASSERT_TRUE(host.Load());
  const std::string path = host.dir / "Save000.dat";
  auto saved = std::make_unique<GameState>();
  host.Run(2);
  ASSERT_EQ(ReadStateRecord(path, *saved), RecordReadResult::Ok);
  EXPECT_EQ(saved->registers[0], 1);

  host.Run(6);  // two more flag_updates in the same frame
  ASSERT_EQ(ReadStateRecord(path, *saved), RecordReadResult::Ok);
  EXPECT_EQ(saved->registers[0], 1);
  EXPECT_EQ(saved->flags[1100], 0);

  host.Clock().Sleep(16);
  host.engine->Pump();  // the next frame
  ASSERT_EQ(ReadStateRecord(path, *saved), RecordReadResult::Ok);
  EXPECT_EQ(saved->registers[0], 3);
  EXPECT_EQ(saved->flags[1100], 1);  // set at the second, cleared before the third
  EXPECT_EQ(host.state->flags[1100], 0);

  // Gathered again, and written when the text ends.
  host.WriteScript("open", "A=5\r\nflag_update\r\nA=6\r\nflag_update\r\nA=7\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  ASSERT_EQ(ReadStateRecord(path, *saved), RecordReadResult::Ok);
  EXPECT_EQ(saved->registers[0], 6);
}

// A hard link to the file stays the same file only while nothing replaces it.
TEST(SystemData, FlagUpdateWritesOnlyWhenTheRecordChanges) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("F1100=1\r\nflag_update\r\n"));
  const std::filesystem::path file = host.dir / "Save000.dat", link = host.dir / "link.dat";
  std::filesystem::create_hard_link(file, link);
  struct Case {
    const char* what;
    int flag;  // -1: none changed
    bool written;
  };
  for (const Case& c : {Case{"nothing changed", -1, false}, Case{"a flag set again", 1100, false},
                        Case{"a game flag", 5, true}, Case{"a global flag", 1300, true}}) {
    SCOPED_TRACE(c.what);
    if (c.flag >= 0) host.state->flags[c.flag] = 1;
    host.Clock().Sleep(16);  // a frame later: written at once, when anything changed
    host.engine->FlagUpdate();
    EXPECT_EQ(!std::filesystem::equivalent(file, link), c.written);
    auto saved = std::make_unique<GameState>();
    ASSERT_EQ(ReadStateRecord(file.string(), *saved), RecordReadResult::Ok);
    EXPECT_EQ(saved->flags[1100], 1);
    if (c.flag >= 0) {
      EXPECT_EQ(saved->flags[c.flag], 1);
    }
    std::filesystem::remove(link);
    std::filesystem::create_hard_link(file, link);
  }
}

TEST(SystemData, SeenPicturesSetTheirFlagInNormalRunsOnly) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("def_cg ev01 F1300\r\ndef_cg bgm02 1301\r\ndef_cg bad Fx\r\n"));
  host.engine->RegisterSeen("ev01");
  host.engine->RegisterSeen("bgm02");
  host.engine->RegisterSeen("bad");
  host.engine->RegisterSeen("unknown");
  EXPECT_EQ(host.state->flags[1300], 1);
  EXPECT_EQ(host.state->flags[1301], 1);
  host.Clock().Sleep(16);
  host.engine->Pump();  // the second write of the frame is made when it has passed
  auto saved = std::make_unique<GameState>();
  ASSERT_EQ(ReadStateRecord(host.dir / "Save000.dat", *saved), RecordReadResult::Ok);
  EXPECT_EQ(saved->flags[1301], 1);

  FakeHost recollection;
  recollection.cgTable.Add("ev01", "F1300");
  recollection.WriteScript("open", "A=1\r\n");
  recollection.engine = std::make_unique<ScriptEngine>(recollection);
  ASSERT_TRUE(recollection.engine->LoadScript("scr\\open.scr", recollection.state.get(),
                                              RunKind::Recollection));
  recollection.engine->RegisterSeen("ev01");
  EXPECT_EQ(recollection.state->flags[1300], 0);
}

TEST(SystemData, DamagedFileIsReportedAndRewritten) {
  FakeHost host;
  WriteFile(host.dir / "Save000.dat", std::string(kGameStateSize, '\x01'));
  ASSERT_TRUE(host.RunScript("F1500=1\r\nflag_update\r\n"));
  ASSERT_GE(host.dialogs.reports.size(), 1u);
  EXPECT_EQ(host.dialogs.reports[0].caption, "System Error");
  EXPECT_EQ(host.dialogs.reports[0].text, "SCRIPT (10011)\nセーブデータが壊れています Save000.dat");
  auto saved = std::make_unique<GameState>();
  EXPECT_EQ(ReadStateRecord(host.dir / "Save000.dat", *saved), RecordReadResult::Ok);
  EXPECT_EQ(saved->flags[1500], 1);
}

TEST(SystemData, ReadingKeepsTheRunningSwitches) {
  FakeHost host;
  auto file = std::make_unique<GameState>();
  ResetGameState(*file);
  file->flags[1300] = 1;
  file->flags[2040] = 5;
  file->registers[0] = 11;
  ASSERT_TRUE(WriteStateRecord(host.dir / "Save000.dat", *file));
  host.state->flags[2040] = 6;
  host.state->flags[10] = 1;
  host.WriteScript("open", "A=1\r\n");
  ASSERT_TRUE(host.Load());
  host.engine->ReadSystemData();
  EXPECT_EQ(host.state->flags[1300], 1);
  EXPECT_EQ(host.state->flags[2040], 6);
  EXPECT_EQ(host.state->flags[10], 0);
  EXPECT_EQ(host.state->registers[0], 11);
}

}  // namespace
}  // namespace vizido::test

namespace vizido::test {
namespace {

TEST(Change, TheFastModesCarryOnIntoTheNextScript) {
  FakeHost host;
  host.WriteScript("open", "change next\r\n");
  host.WriteScript("next", "A=1\r\n");
  ASSERT_TRUE(host.Load());
  host.engine->SetSkipMode(true);
  host.engine->SetAutoMode(true);
  host.Run();
  EXPECT_TRUE(host.engine->SkipMode());
  EXPECT_TRUE(host.engine->AutoMode());
}

}  // namespace
}  // namespace vizido::test
