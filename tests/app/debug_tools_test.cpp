// debug_tools_test.cpp -- recent lines, clipboard text, editor arguments, unread search
#include "app/debug_tools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "data/archive.h"
#include "support/container_fixture.h"
#include "support/game_folder.h"

namespace vizido::debug {
namespace {

using Args = std::vector<std::string>;

TEST(EditorArguments, TemplateWordsBecomeArgumentsInTheirOrder) {
  // The space in the path shows that a substituted path stays one argument and is never split.
  const std::string script = "/home/me/my game/scr/story.scr";
  struct Case {
    const char* option;
    Args expected;
  } cases[] = {
      {"", {script}},
      {"%d %s", {"57", script}},  // the line first: the order is the template's
      {"+%d %s", {"+57", script}},
      {"%s:%d", {script + ":57"}},
      {"-g %s:%d", {"-g", script + ":57"}},
      {"--line %x  \"%s\"", {"--line", "57", script}},  // any other letter is the line
      {"\"-n%d\" \"\"", {"-n57", ""}},
      {"%s 100%", {script, "100%"}},  // a lone % at the end stays
      {"%%", {"57"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorArguments(c.option, script, 57), c.expected) << c.option;
}

// The path is 1500 bytes and appears twice, so the text must be cut: "-a" and its space take 3
// bytes, the first path gets the remaining kArgumentBytes - 3, and the second path is dropped.
TEST(EditorArguments, LongTextIsCutAtTheLimit) {
  const std::string path(1500, 'p');
  Args args = EditorArguments("-a %s %s", path, 1);
  size_t total = 0;
  // Each argument is counted with one separator byte, so the cut case above totals exactly
  // kArgumentBytes + 1.
  for (const std::string& arg : args) total += arg.size() + 1;
  EXPECT_LE(total, kArgumentBytes + 1);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "-a");
  EXPECT_EQ(args[1], std::string(kArgumentBytes - 3, 'p'));
  // A double-byte character is never split.
  const std::string wide = std::string(kArgumentBytes - 1, 'x') + "\x82\xa0";
  EXPECT_EQ(EditorArguments("", wide, 1), Args{std::string(kArgumentBytes - 1, 'x')});
}

TEST(ClipboardText, LineThenRecentLinesWithCrLf) {
  // A second Add for the same script and line keeps only the first statement's text, so "B=2" does
  // not appear twice.
  RecentLines recent;
  recent.Add("open", 3, "A=1 B=2");
  recent.Add("open", 3, "B=2");  // a second statement of the same line
  recent.Add("open", 4, "goto loop");
  recent.Add("story", 4, "msg");
  EXPECT_EQ(recent.Text(), "A=1 B=2\ngoto loop\nmsg\n");
  // ClipboardText puts "name (line)" first and turns each newline into CRLF.
  EXPECT_EQ(ClipboardText("story", 4, recent.Text()),
            "story (4)\r\nA=1 B=2\r\ngoto loop\r\nmsg\r\n");
  // After thirty more lines, Text starts with "20": only the ten most recent lines are kept,
  // oldest first.
  for (int line = 0; line < 30; ++line) recent.Add("open", 100 + line, std::to_string(line));
  EXPECT_EQ(recent.Text().substr(0, 3), "20\n");  // the last ten
}

TEST(ClipboardText, EachLineAndTheWholeAreCut) {
  const std::string long_line(3000, 'a');
  std::string recent;
  for (int line = 0; line < 5; ++line) recent += long_line + "\n";
  // Five 3000-byte lines: each is cut to kClipboardLineBytes including its CRLF, and the whole
  // text to kClipboardBytes; the 10-byte header puts the first line at offset 10.
  std::string text = ClipboardText("open", 1, recent);
  EXPECT_EQ(text.size(), kClipboardBytes);
  EXPECT_EQ(text.substr(0, 10), "open (1)\r\n");
  EXPECT_EQ(text.substr(10, kClipboardLineBytes),
            std::string(kClipboardLineBytes - 2, 'a') + "\r\n");
}

// A script as the loader keeps it: the marker byte, then the text.
std::string Script(const std::string& utf8) { return "N" + Utf8ToSjis(utf8); }

// FirstUnreadVoice returns the byte offset of the first vo command whose index is unread; vox and
// vo_sel only use up indexes and are never returned.
TEST(UnreadSearch, FindsTheFirstUnreadVoiceNumberedAsTheLoaderNumbersThem) {
  const std::string text =
      "N"
      "; vo commented\r\n"
      "vo v001\r\n" +  // index 0
      Utf8ToSjis("こんにちは") +
      "\r\n"
      "\x81; vo v002\r\n"  // a lead byte takes the ';' with it: index 1
      "vox v003\r\n"       // index 2
      "vo_sel 2\r\n"       // indexes 3, 4, 5
      "avo nothing\r\n"
      "\tvo v004\r\n"  // index 6
      "ret\r\n";
  // Nothing read: the first command.
  std::set<int> read;
  // The set is captured by reference, so each reassignment below changes the answers.
  auto is_read = [&read](int index) { return read.count(index) != 0; };
  EXPECT_EQ(FirstUnreadVoice(text, is_read), static_cast<int32_t>(text.find("vo v001")));
  read = {0};
  EXPECT_EQ(FirstUnreadVoice(text, is_read), static_cast<int32_t>(text.find("vo v002")));
  read = {0, 1};
  EXPECT_EQ(FirstUnreadVoice(text, is_read), static_cast<int32_t>(text.find("vo v004")));
  read = {0, 1, 6};
  EXPECT_EQ(FirstUnreadVoice(text, is_read), std::nullopt);
  std::vector<int> asked;
  // Answering true for every index records which indexes are queried; only the three vo commands
  // are asked.
  FirstUnreadVoice(text, [&asked](int index) {
    asked.push_back(index);
    return true;
  });
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 6}));
  // A voice command as the first word of a script is no command to the loader either.
  EXPECT_EQ(FirstUnreadVoice("Nvo a\r\n", is_read), std::nullopt);
  // Empty text, and text with no line end, give no command.
  EXPECT_EQ(FirstUnreadVoice("", is_read), std::nullopt);
  EXPECT_EQ(FirstUnreadVoice("Nvo", is_read), std::nullopt);
}

TEST(UnreadSearch, MarkedTextLinesAreTextAsTheLoaderReadsThem) {
  const std::string text = "N`I said vo once\r\nvo v001\r\n";
  auto nothing_read = [](int) { return false; };
  // By default the vo inside a backtick line is found; with MarkedText::Yes that line is text and
  // the search reaches vo v001.
  EXPECT_EQ(FirstUnreadVoice(text, nothing_read), static_cast<int32_t>(text.find("vo once")));
  EXPECT_EQ(FirstUnreadVoice(text, nothing_read, MarkedText::Yes),
            static_cast<int32_t>(text.find("vo v001")));
}

TEST(UnreadSearch, ReportNamesTheOffsetAndThreeLines) {
  const std::string text = Script("msg\r\nvo v010\r\nあ\r\nret\r\nend\r\n");
  const auto at = static_cast<int32_t>(text.find("vo v010"));
  // The marker byte plus "msg\r\n" is 6 bytes, so the command starts at offset 6.
  ASSERT_EQ(at, 6);
  EXPECT_EQ(SjisToUtf8(UnreadReport("scr\\story.scr", text, at)),
            "ここが未読です\nscr\\story.scr 0x6 (6) バイト\nvo v010\nあ\nret\n");
  // Near the end there are fewer lines.
  const std::string tail = Script("x\r\nvo 1");
  // "x\r\n" ends at offset 3, so the command is at 4, and only one line follows it.
  EXPECT_EQ(SjisToUtf8(UnreadReport("scr\\t.scr", tail, 4)),
            "ここが未読です\nscr\\t.scr 0x4 (4) バイト\nvo 1\n");
  const std::string big(0x1F40, 'x');
  // The offset is printed in uppercase hex and in decimal: 0x1F3F is 7999.
  EXPECT_NE(SjisToUtf8(UnreadReport("s", big, 0x1F3F)).find("0x1F3F (7999) バイト"),
            std::string::npos);
}

TEST(UnreadSearch, LooseScriptsWinOverTheContainerWhichIsReadInTableOrder) {
  test::GameFolder game;
  test::WriteContainer(
      game / "scr.dat",
      {{"zeta.scr", test::ToBytes(test::ScriptFile("vo z\r\n", test::ScriptForm::Scrambled))},
       {"alpha.scr", test::ToBytes(test::ScriptFile("msg\r\n vo a\r\n"))}},
      TableScramble::Scrambled);
  Archive container;
  ASSERT_TRUE(container.Open(game / "scr.dat", TableScramble::Scrambled));
  // The name and the first two text bytes are kept; returning false continues the walk.
  auto names = [&] {
    std::vector<std::string> seen;
    ForEachScript(game.Path().string(), &container,
                  [&seen](std::string_view name, std::string_view text) {
                    seen.push_back(std::string(name) + "=" + std::string(text.substr(0, 2)));
                    return false;
                  });
    return seen;
  };
  // The container's order, descrambled.
  EXPECT_EQ(names(), (std::vector<std::string>{"scr\\zeta.scr=Nv", "scr\\alpha.scr=Nm"}));
  game.WriteScript("open", "msg\r\n");
  game.WriteScript("beta", "vo b\r\n", test::ScriptForm::Scrambled);
  game.Write("scr/notes.txt", "vo x\r\n");
  // Once loose .scr files exist, only they are listed and the container is not visited; notes.txt
  // is skipped.
  EXPECT_EQ(names(), (std::vector<std::string>{"scr\\beta.scr=Nv", "scr\\open.scr=Nm"}));
  // The walk stops when told to.
  int visited = 0;
  ForEachScript(game.Path().string(), &container, [&visited](std::string_view, std::string_view) {
    ++visited;
    return true;
  });
  // A callback returning true ends the walk after the first script.
  EXPECT_EQ(visited, 1);
}

}  // namespace
}  // namespace vizido::debug
