// dispatch_test.cpp -- statements, the command table, the end of the text
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/sjis.h"
#include "support/container_fixture.h"
#include "support/fake_host.h"

namespace vizido::test {
namespace {

TEST(CommandTable, HoldsEveryWordOnce) {
  std::set<std::string_view> words;
  std::set<CommandFamily> families;
  for (const CommandRow& row : CommandTable()) {
    EXPECT_TRUE(words.insert(row.word).second) << row.word;
    families.insert(row.family);
    EXPECT_EQ(row.args.find_first_not_of("nwposlcmi"), std::string_view::npos) << row.word;
  }
  // Every family is reachable.
  EXPECT_EQ(families.size(), kCommandFamilyCount);
  for (std::string_view word : {"bg", "bg1_", "bg1_fi", "spx_", "se_fo", "ret_noskip", "kaisou_end",
                                "koukando_disp", "\\n", "\\i", "\\k", "@"})
    EXPECT_TRUE(words.count(word)) << word;
  EXPECT_EQ(ModeWord(FindCommand("bg1_")->mode), "FADE_SET");
  EXPECT_EQ(ModeWord(FindCommand("bg1_fi")->mode), "FADE_IN");
  EXPECT_EQ(FindCommand("BGM"), nullptr);
  EXPECT_EQ(FindCommand("@anything")->family, CommandFamily::Label);
  EXPECT_EQ(FindCommand("move_xyset")->args.size(), 6u);
  EXPECT_TRUE(FindCommand("sp1_cf")->undims);
  EXPECT_FALSE(FindCommand("sp3")->undims);
}

// docs/commands.md is made from the rows: each says what it does and names
// every argument word its shape reads.
TEST(CommandTable, DescribesEveryRowForAuthors) {
  for (const CommandRow& row : CommandTable()) {
    EXPECT_FALSE(row.about.empty()) << row.word;
    size_t names = 0;
    for (size_t at = 0; at < row.usage.size();) {
      const size_t end = std::min(row.usage.find(' ', at), row.usage.size());
      EXPECT_GT(end, at) << row.word << ": an empty argument name";
      ++names;
      at = end + 1;
    }
    EXPECT_EQ(names, row.args.size()) << row.word << ": " << row.usage;
  }
}

// A row's shape is what its own handler reads: rows whose mode is fixed read no
// mode word, and names of files, labels and scripts are marked for the check.
TEST(CommandTable, ArgumentShapesMarkTheWordsThatAreEvaluated) {
  const struct {
    std::string_view word, args;
  } cases[] = {
      {"sp", "npw"},
      {"spx_", "pnwww"},
      {"zoom2", "nwwn"},
      {"window", "nnnnnnnnnonn"},
      {"window_sel", "nnnnnnnnnnnonn"},
      {"date_disp", "nnw"},
      {"wait", "w"},
      {"bgm", "sww"},
      {"bgm1", "s"},
      {"bgm_stop", ""},
      {"se", "sw"},
      {"se_fo", ""},
      {"fade", "w"},
      {"fo", ""},
      {"pan", "n"},
      {"vo", "s"},
      {"goto", "l"},
      {"change", "c"},
      {"effect", "wwpp"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindCommand(c.word)->args, c.args) << c.word;
}

TEST(CommandTable, TheInterpreterRunsOnlyItsOwnFamilies) {
  FakeHost host;
  host.Load("none");
  using F = CommandFamily;
  const std::set<CommandFamily> own = {F::SetReadMode, F::Change,          F::Title, F::FlagUpdate,
                                       F::Define,      F::RecollectionEnd, F::Label, F::Goto,
                                       F::Random,      F::ParamCalc,       F::Break};
  for (size_t i = 0; i < kCommandFamilyCount; ++i) {
    auto family = static_cast<CommandFamily>(i);
    EXPECT_EQ(static_cast<bool>(host.engine->HandlerOf(family)), own.count(family) == 1) << i;
  }
}

TEST(Dispatch, StatementsShareLinesAndCommentsEndThem) {
  FakeHost host;
  host.WriteScript("open", "A=1 B=2 ;C=3 D=4\r\nE=5\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  const int32_t* r = host.state->registers;
  EXPECT_EQ(r[0] + r[1] + r[2] + r[3] + r[4], 1 + 2 + 5);
}

TEST(Dispatch, UnknownWordsAreReportedAndTheirArgumentsRunOnTheirOwn) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("BGM A=3\r\nHello world\r\n$テキスト\r\nテキスト B=1\r\nC=2\r\n"));
  EXPECT_EQ(host.Messages(),
            "未定義のコマンド BGM\n未定義のコマンド Hello\n未定義のコマンド "
            "world\n最後まで実行しました ");
  EXPECT_EQ(host.state->registers[0], 3);
  EXPECT_EQ(host.state->registers[1], 0);  // text lines take their whole line
  EXPECT_EQ(host.state->registers[2], 2);
}

// The same error at the same place (script and line) is shown once however often it
// comes (a loop, a line of megabytes), and a place shows eight different errors at
// most; what was not shown is summed up in the report, as a line without a box, when
// the run ends. Another place is shown again.
TEST(Dispatch, AnErrorRepeatedAtOnePlaceIsShownOnceThenCounted) {
  const std::string many_words = [] {
    std::string line = "A=1";
    for (int k = 0; k < 20000; ++k) line += " w" + std::to_string(k);
    return line;
  }();
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> shown;
    const char* summary;
  } cases[] = {
      {"a loop",
       "@top\r\nA+=1\r\nnosuch\r\n[A<500]\r\n{\r\ngoto top\r\n}\r\nnosuch\r\n",
       {"未定義のコマンド nosuch", "未定義のコマンド nosuch", "最後まで実行しました "},
       "open (3)\tスクリプトエラー\\nこの場所のエラー 499 件は表示を省きました\n"},
      // The word is cut at 1023 bytes, and what follows is the next word.
      {"a line of one word without its end",
       "A=1 " + std::string(300000, 'x'),
       {"１行が１０２４文字を超えている ", "トークンが長すぎる ",
        "未定義のコマンド " + std::string(1023, 'x'),
        "未定義のコマンド " + std::string(300000 % 1023, 'x'), "最後まで実行しました "},
       "件は表示を省きました\n"},
      {"a line of many words",
       many_words,
       {"１行が１０２４文字を超えている ", "未定義のコマンド w0", "未定義のコマンド w1",
        "未定義のコマンド w2", "未定義のコマンド w3", "未定義のコマンド w4", "未定義のコマンド w5",
        "未定義のコマンド w6", "最後まで実行しました "},
       "件は表示を省きました\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    const std::string report = host.dir / "r.txt";
    ASSERT_TRUE(host.Reporter().OpenReportFile(report));
    host.WriteScript("open", c.script);
    ASSERT_TRUE(host.Load());
    host.Run(1000000);
    std::string shown;
    for (const std::string& line : c.shown) shown += (shown.empty() ? "" : "\n") + line;
    EXPECT_EQ(host.Messages(), shown);
    host.engine.reset();
    const std::string lines = test::ReadFile(report);
    EXPECT_NE(lines.find(c.summary), std::string::npos) << lines.substr(0, 3000);
  }
}

TEST(Dispatch, UnbuiltCommandsReadOnlyTheArgumentsOnTheirLine) {
  FakeHost host;
  host.WriteScript("open", "bg4_fi a b c d A=1\r\nbg x\r\nB=2\r\nfade_all_out C=3 ;x\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[0], 1);
  EXPECT_EQ(host.state->registers[1], 2);
  EXPECT_EQ(host.state->registers[2], 3);
  EXPECT_EQ(host.Messages(), "最後まで実行しました ");
}

TEST(Dispatch, EndOfTextReportsOnceThenIdles) {
  FakeHost host;
  host.WriteScript("open", "A=1\r\n");
  ASSERT_TRUE(host.Load());
  for (int i = 0; i < 5; ++i) host.engine->Dispatch();
  EXPECT_EQ(host.endsReported, 1);
  EXPECT_EQ(host.dialogs.reports.size(), 1u);
  EXPECT_EQ(host.dialogs.reports[0].caption, "open (2)");
  EXPECT_GE(host.m_clock.Ticks(), 300u);  // each idle pass sleeps 100 ms
  host.engine->RearmEndReport();
  host.engine->Dispatch();
  EXPECT_EQ(host.endsReported, 2);
}

TEST(Dispatch, DebugModeShowsTheLineInTheCaption) {
  FakeHost host;
  host.debugMode = true;
  host.WriteScript("open", "A=1\r\n  B=2 C=3\r\n");
  ASSERT_TRUE(host.Load());
  host.engine->Dispatch();
  host.engine->Dispatch();
  EXPECT_EQ(SjisToUtf8(host.caption), "open (2) : B=2 C=3");
}

TEST(Dispatch, WalkThroughAllScriptsInContainerOrder) {
  FakeHost host;
  host.debug.ignoreBranches = true;
  // Container order: a, open, b; the walk skips "open.scr".
  WriteContainer(host.dir / "scr.dat",
                 {{"a.scr", ToBytes("NA=1\r\n")},
                  {"open.scr", ToBytes("NB=1\r\n")},
                  {"b.scr", ToBytes("NC=1\r\n")}},
                 TableScramble::Plain);
  ASSERT_TRUE(host.archive.Open(host.dir / "scr.dat", TableScramble::Plain));
  ASSERT_TRUE(host.Load("a"));
  host.Run();
  EXPECT_EQ(std::string(NameOf(host.state->scriptName)), "b");
  EXPECT_EQ(host.state->registers[0] + host.state->registers[2], 2);
  EXPECT_EQ(host.state->registers[1], 0);
  EXPECT_EQ(host.Messages(), "最後まで実行しました ");
}

}  // namespace
}  // namespace vizido::test
