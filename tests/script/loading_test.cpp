// loading_test.cpp -- loading scripts, the marker and scrambling, the word and line readers
#include <gtest/gtest.h>

#include "support/container_fixture.h"
#include "support/fake_host.h"

namespace vizido::test {
namespace {

TEST(Loading, FirstByteIsAMarkerAndNeverScript) {
  FakeHost host;
  WriteFile(host.dir / "scr/open.scr", "ZA=5\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[0], 5);
  EXPECT_EQ(host.state->registers['Z' - 'A'], 0);
}

TEST(Loading, ScrambledScriptRunsLikeThePlainOne) {
  FakeHost host;
  host.WriteScript("open", "A=7\r\nB=A*3\r\n", ScriptForm::Scrambled);
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[1], 21);
  EXPECT_EQ(host.engine->ByteAt(0), 'N');

  WriteFile(host.dir / "scr/open.scr", "X");  // the marker alone
  ASSERT_TRUE(host.Load());
  EXPECT_EQ(host.engine->Size(), 1);
}

TEST(Loading, FailuresAreReportedWithTheirNumbers) {
  FakeHost host;
  EXPECT_FALSE(host.Load("missing"));
  WriteFile(host.dir / "scr/empty.scr", "");
  EXPECT_FALSE(host.Load("empty"));
  EXPECT_EQ(host.ReportTexts(),
            (std::vector<std::string>{
                "SCRIPT (487)|スクリプトエラー\nオープンできません \nscr\\missing.scr",
                "SCRIPT (494)|スクリプトエラー\nサイズがおかしい \nscr\\empty.scr"}));
  // A failed load leaves an empty text: the next statement is the end.
  host.Run();
  EXPECT_EQ(host.endsReported, 1);
}

TEST(Loading, ScriptsComeFromTheContainerWhenNotLoose) {
  FakeHost host;
  WriteContainer(host.dir / "scr.dat", {{"open.scr", ToBytes(ScriptFile("A=42\r\n"))}},
                 TableScramble::Plain);
  ASSERT_TRUE(host.archive.Open(host.dir / "scr.dat", TableScramble::Plain));
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[0], 42);
}

// An author's "scr\NAME.txt": UTF-8, any line ends, no marker byte; read only when
// no "scr\NAME.scr" lies beside it, but before the containers.
TEST(Loading, Utf8TextScriptsStandInForMissingScrFiles) {
  FakeHost host;
  WriteContainer(host.dir / "scr.dat", {{"open.scr", ToBytes(ScriptFile("A=1\r\n"))}},
                 TableScramble::Plain);
  ASSERT_TRUE(host.archive.Open(host.dir / "scr.dat", TableScramble::Plain));
  // A byte-order mark, a bare CR and an LF end the lines; the define's name is Japanese.
  WriteFile(host.dir / "scr/open.txt",
            "\xEF\xBB\xBF"
            "define 雨 F7\rA=2\n雨=3\r\nB=4");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[0], 2);
  EXPECT_EQ(host.state->flags[7], 3);
  EXPECT_EQ(host.state->registers[1], 4);
  for (const std::string& report : host.ReportTexts())
    EXPECT_EQ(report.find("Shift-JIS"), std::string::npos) << report;
  EXPECT_TRUE(host.engine->ScriptExists("scr\\open.scr"));

  WriteFile(host.dir / "scr/open.scr", ScriptFile("A=5\r\n"));
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[0], 5);
}

TEST(Loading, ACharacterWithoutShiftJisFormIsReportedWithItsLine) {
  FakeHost host;
  WriteFile(host.dir / "scr/open.txt", "A=1\nB=2 ; \xE2\x98\x82 umbrella\nC=3\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[2], 3);  // the rest of the script still runs
  ASSERT_FALSE(host.ReportTexts().empty());
  EXPECT_EQ(host.ReportTexts().front(),
            "open (2)|スクリプトエラー\nShift-JISにない文字があります \nscr\\open.txt");
}

TEST(Readers, WordsFitTheirBufferOrAreCut) {
  FakeHost host;
  std::string fits(63, 'a'), too_long(64, 'b');
  ASSERT_TRUE(host.RunScript("define " + fits + " 1\r\ndefine " + too_long + " 2\r\n"));
  EXPECT_EQ(host.defines.Find(fits), "1");
  // Cut to 63 bytes; the last "b" became the value and "2" a statement of its own.
  EXPECT_EQ(host.defines.Find(std::string(63, 'b')), "b");
  EXPECT_EQ(host.Messages(), "トークンが長すぎる \n未定義のコマンド 2\n最後まで実行しました ");
}

TEST(Readers, QuotedWordsKeepBlanksAndLoseTheirQuotes) {
  FakeHost host;
  ASSERT_TRUE(host.RunScript("define \"a b\" \"x y\" A=1\r\n"));
  EXPECT_EQ(host.defines.Find("a b"), "x y");
  EXPECT_EQ(host.state->registers[0], 1);
}

TEST(Readers, LineFeedsCountLinesAndCarriageReturnsDoNot) {
  struct {
    const char* text;
    int line;
  } cases[] = {{"\n\nNOPE", 3}, {"\r\rNOPE", 1}, {"\r\n\r\nNOPE", 3}, {"A=1 NOPE", 1}};
  for (const auto& c : cases) {
    FakeHost host;
    ASSERT_TRUE(host.RunScript(c.text));
    ASSERT_FALSE(host.dialogs.reports.empty());
    EXPECT_EQ(host.dialogs.reports[0].caption, "open (" + std::to_string(c.line) + ")") << c.text;
  }
}

TEST(Readers, LongLineIsReportedAndCut) {
  FakeHost host;
  host.WriteScript("open", "A=1 ;" + std::string(1100, 'x') + "\r\nB=2\r\n");
  ASSERT_TRUE(host.Load());
  host.Run();
  EXPECT_EQ(host.state->registers[1], 2);
  // Reported for the line of "A=1" (once: the comment statement on it is the same
  // error at the same place), then the comment's word, which is too long as well.
  ASSERT_EQ(host.dialogs.reports.size(), 3u);
  EXPECT_NE(host.dialogs.reports[1].text.find("トークンが長すぎる"), std::string::npos);
  EXPECT_NE(host.dialogs.reports[0].text.find("１行が１０２４文字を超えている"), std::string::npos);
  std::string line_text =
      host.dialogs.reports[0].text.substr(host.dialogs.reports[0].text.rfind('\n') + 1);
  EXPECT_EQ(line_text.size(), 1023u);
}

TEST(Prescan, NumbersVoiceLinesAsWordsOnly) {
  FakeHost host;
  // The first "vo" follows the marker byte, not a separator, so it is not
  // counted; "xvo" is no voice; vo_sel 2 takes 0, 1, 2; vox takes 3; a comment
  // hides one; the byte 0xC5 is a lead byte and takes the "v"; the last is 4.
  std::string text = "vo a\r\nxvo b\r\n vo_sel 2\r\n\tvox c\r\n; vo d\r\n";
  WriteFile(host.dir / "scr/open.scr", "N" + text + "\xC5vo_sel 3\r\nvo e\r\n");
  ASSERT_TRUE(host.Load());
  const std::string path = "scr\\open.scr";
  EXPECT_EQ(host.tracker.UsedOf(path), 5);
  int32_t sel = static_cast<int32_t>(1 + text.find("vo_sel"));
  int32_t vox = static_cast<int32_t>(1 + text.find("vox"));
  int32_t last = static_cast<int32_t>(1 + text.size() + std::string("\xC5vo_sel 3\r\n").size());
  EXPECT_EQ(host.tracker.PositionOfVoice(path, 0), sel);
  EXPECT_EQ(host.tracker.PositionOfVoice(path, 1), sel + 7);
  EXPECT_EQ(host.tracker.PositionOfVoice(path, 2), sel + 7);
  EXPECT_EQ(host.tracker.PositionOfVoice(path, 3), vox);
  EXPECT_EQ(host.tracker.PositionOfVoice(path, 4), last);
  EXPECT_EQ(host.tracker.IndexOfVoice(path, vox), 3);
  EXPECT_EQ(host.tracker.PositionOfVoice(path, 5), 1);  // unknown: the start
}

TEST(Prescan, MarkedTextLinesOfAGameInAnotherLanguageHoldNoCommands) {
  // "vo" and "key" are words of the text there, not a voice line and a page end.
  const std::string text = "`The key is vo here\r\n vo a\r\n`and vox b\r\nret\r\n";
  const struct {
    const char* language;
    int voices;
  } cases[] = {{"", 3}, {"en", 1}};
  for (const auto& c : cases) {
    FakeHost host;
    host.data.language = c.language;
    WriteFile(host.dir / "scr/open.scr", "N" + text);
    ASSERT_TRUE(host.Load());
    EXPECT_EQ(host.tracker.UsedOf("scr\\open.scr"), c.voices) << c.language;
  }
}

TEST(Prescan, ReadTrackingOffSkipsIt) {
  FakeHost host;
  Switches(*host.state).readTrackingOff = 1;
  host.WriteScript("open", "vo a\r\n");
  ASSERT_TRUE(host.Load());
  EXPECT_EQ(host.tracker.UsedOf("scr\\open.scr"), -1);
}

}  // namespace
}  // namespace vizido::test
