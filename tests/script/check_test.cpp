// check_test.cpp -- the authoring check over small game folders with seeded mistakes
#include "script/check.h"

#include <gtest/gtest.h>

#include "base/closest_name.h"
#include "support/container_fixture.h"
#include "support/game_folder.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

// A game with the files its scripts name: a background, a sprite (as PNG), a sound,
// and a message window of 10 characters by 2 rows.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("cg/room.bmp", test::SolidBmp(1000, 4, 0x102030));  // wide enough to pan
    game.Write("cg/girl.png", std::string("\x89PNG\r\n\x1A\n", 8));
    game.Write("wav/rain.wav", "RIFF");  // the check looks for files, it decodes none
  }

  // open.txt: the window, then `body`.
  CheckResult CheckOpen(const std::string& body) {
    game.Write("scr/open.txt", "window 0 0 400 800 200 60 72 10 2 NULL 0 0\n" + body);
    return CheckGame(game.Path().string());
  }

  test::GameFolder game;
};

std::string Lines(const CheckResult& result) {
  std::string text;
  for (const CheckProblem& problem : result.problems) text += FormatProblem(problem);
  return text;
}

TEST_F(CheckTest, CleanScriptsFindNothing) {
  EXPECT_EQ(Lines(CheckOpen("define 少女 girl\n"
                            "bg1_fi room\n"
                            "sp1 少女 ; a comment after the arguments\n"
                            "se2 rain wait 1.5\n"
                            "[F1=0&A>=2]\n"
                            "; the block follows\n"
                            "{\n"
                            "F2+=1 A=A*2-1\n"
                            "}\n"
                            "@again\n"
                            "「雨が、やんだ。」\n"
                            "ret\n"
                            "goto again\n")),
            "");
}

TEST_F(CheckTest, ThreeSeededMistakesGiveThreeLines) {
  game.Write("scr/s01.txt",
             "bg1_fi room\n"
             "bgx room\n"        // an undefined command
             "bg1_cf roof\n"     // a picture the game lacks
             "goto nowhere\n");  // a label no script defines
  game.Write("scr/open.txt", "change s01\n");
  EXPECT_EQ(Lines(CheckGame(game.Path().string())),
            "scr/s01.txt:2: undefined command 'bgx'; did you mean 'bg'?\n"
            "scr/s01.txt:3: picture 'roof' not found (cg\\roof.bmp, .psd or .png); did you mean "
            "'room'?\n"
            "scr/s01.txt:4: label 'nowhere' is not in scr/s01.txt\n");
}

// A background narrower than the 1000 pixels it is placed for shows a black band; the
// check says so once per picture, through its define too.
TEST_F(CheckTest, NarrowBackgroundsAreNamedOnce) {
  game.Write("cg/narrow.bmp", test::SolidBmp(800, 4, 0x102030));
  // The check reads no more of a PNG than its header: 999 x 2.
  game.Write("cg/tall.png",
             std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x03\xE7\0\0\0\x02", 24));
  test::PsdSpec layered;
  layered.width = 640;
  game.Write("cg/layered.psd", test::WritePsd(layered));
  EXPECT_EQ(Lines(CheckOpen("define 部屋 narrow\n"
                            "bg1_fi 部屋\n"
                            "bg1 narrow\n"
                            "bg2 tall layered\n"
                            "bg1_fi room\n"
                            "sp1 narrow\n")),  // a sprite may be any width
            "scr/open.txt:3: background 'narrow' is 800 pixels wide: backgrounds stand at x = "
            "-100 and need 1000 to reach the stage's right edge\n"
            "scr/open.txt:5: background 'tall' is 999 pixels wide: backgrounds stand at x = -100 "
            "and need 1000 to reach the stage's right edge\n"
            "scr/open.txt:5: background 'layered' is 640 pixels wide: backgrounds stand at x = "
            "-100 and need 1000 to reach the stage's right edge\n");
}

TEST_F(CheckTest, EachMistakeIsNamedWithItsLine) {
  struct Case {
    const char* body;
    const char* problem;  // the line after "scr/open.txt:"
  };
  const Case cases[] = {
      {"bg1_fi\n", "2: 'bg1_fi' takes 1 argument, the line gives 0"},
      {"bg1_fi room ; the\n", ""},
      {"bg1_fi room extra\n", "2: 'bg1_fi' takes 1 argument; 'extra' is one too many"},
      {"sp1 少女\n", "2: '少女' is not defined"},
      {"sp1 少女\ndefine 少女 girl\n", "2: '少女' is used before its define"},
      {"se2 thunder\n", "2: sound 'thunder' not found (wav\\thunder.wav or .ogg)"},
      {"change s09\n", "2: script 's09' not found (scr\\s09.scr or .txt)"},
      {"movie op\n", "2: movie 'op.mpg' not found"},
      {"window 1 0 0 9 9 0 0 9 9 frame 0 0\n",
       "2: picture 'frame' not found (cg\\frame.bmp, .psd or .png)"},
      {"midi theme\n", "2: MIDI file 'theme.mid' not found"},
      {"moji 2+\n", "2: expression '2+' ends in an operator"},
      {"moji (2)\n", "2: '(2)' is not a number or expression"},
      {"F2048=1\n", "2: flag 'F2048' is beyond F2047"},
      {"Q\n", "2: undefined command 'Q'"},
      // Close to a known name: a typing slip.
      {"wiat 1.5\n", "2: undefined command 'wiat'; did you mean 'wait'?"},
      {"@again\ngoto agian\n", "3: label 'agian' is not in scr/open.txt; did you mean 'again'?"},
      {"change Opne\n", "2: script 'Opne' not found (scr\\Opne.scr or .txt); did you mean 'open'?"},
      {"bg1 gril\n",
       "2: picture 'gril' not found (cg\\gril.bmp, .psd or .png); did you mean 'girl'?"},
      {"bg1 classroom\n", "2: picture 'classroom' not found (cg\\classroom.bmp, .psd or .png)"},
      {"[F1 =1]\n{\n}\n", "2: blank inside the condition"},
      {"[F1=1]\nret\n", "2: the condition is not followed by '{'"},
      {"[F1=]\n{\n}\n", "2: the condition ends in an operator"},
      {"[F1=1]\n{\nret\n", "3: the block opened here is never closed"},
      {"}\n", "2: '}' closes no block"},
      {"「一二三四五六七八九十一二三四五六七八九十一二三」\n",
       "2: the text is longer than the window shows (10 characters x 2 rows)"},
      {"「雨\xE2\x98\x82」\n", "2: a character has no Shift-JIS form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::string expected = *c.problem ? std::string("scr/open.txt:") + c.problem + "\n" : "";
    EXPECT_EQ(Lines(CheckOpen(c.body)), expected);
  }
}

// A backquote begins a line of Latin text in a game that names its language, whatever
// follows it; in a Japanese game it begins a command like any other letter.
TEST_F(CheckTest, MarkedTextLinesAreTextInAGameInAnotherLanguage) {
  const std::string body = "`[Rain] fell = softly.\n`And on.\nret\n";
  EXPECT_EQ(Lines(CheckOpen(body)),
            "scr/open.txt:2: undefined command '`[Rain]'\n"
            "scr/open.txt:3: undefined command '`And'\n");
  game.Write("GameData.ini", "[Text]\nLanguage=en\n");
  EXPECT_EQ(Lines(CheckOpen(body)), "");
  EXPECT_EQ(Lines(CheckOpen("ret `Then text.\n")), "");
}

// Latin text never breaks a line in a Japanese game, so it never fills the window's rows;
// in a game in another language it wraps between words, and a page of it may not fit.
TEST_F(CheckTest, AWrappedPageLongerThanTheWindowIsNamed) {
  const std::string body =
      "`The rain stopped.\nret\n"
      "`The rain stopped at last, and the roof of the school shone like a mirror.\nret\n";
  game.Write("GameData.ini", "[Text]\nLanguage=en\n");
  EXPECT_EQ(Lines(CheckOpen(body)),
            "scr/open.txt:4: the text, wrapped between words, is longer than the window shows "
            "(10 characters x 2 rows)\n");
  game.Write("GameData.ini", "");
  EXPECT_EQ(Lines(CheckOpen("msg \"The rain stopped at last, and the roof of the school shone "
                            "like a mirror.\"\nret\n")),
            "");
}

TEST_F(CheckTest, ContainerScriptsAreWalkedAndNamedByTheirContainer) {
  test::WriteContainer(game / "scr.dat",
                       {{"open.scr", test::ToBytes("Nchange s01\r\n")},
                        {"s01.scr", test::ToBytes("Nbg1 room\r\nbg9 room\r\n")}},
                       TableScramble::Scrambled);
  EXPECT_EQ(Lines(CheckGame(game.Path().string())),
            "scr.dat/s01.scr:2: undefined command 'bg9'; did you mean 'bg'?\n");
  // A loose UTF-8 copy overrides the container's, as it does when playing.
  game.Write("scr/s01.txt", "bg1 room\n");
  EXPECT_EQ(Lines(CheckGame(game.Path().string())), "");
}

TEST_F(CheckTest, ShiftJisScriptsWithoutCrAreNamed) {
  game.Write("scr/open.scr", "Nbg1 room\r\nbg1 room\nret\n");
  EXPECT_EQ(Lines(CheckGame(game.Path().string())),
            "scr/open.scr:2: the line ends without CR: Shift-JIS scripts need CR LF (UTF-8 .txt "
            "scripts take any line ends)\n"
            "scr/open.scr:2: picture 'room\\nret\\n' not found (cg\\room\\nret\\n.bmp, .psd or "
            ".png)\n");
}

TEST_F(CheckTest, AGameWithoutItsTopScriptSaysSo) {
  game.Write("scr/start.txt", "ret\n");
  EXPECT_EQ(Lines(CheckGame(game.Path().string())),
            "scr/open.txt:1: the top script 'open' is missing (scr/open.txt, scr/open.scr or an "
            "entry open.scr in scr.dat)\n");
}

TEST_F(CheckTest, DefinitionsCountInTheOrderScriptsChange) {
  // "a" sorts first but is reached from "open" only after "b" defined the name.
  game.Write("scr/open.txt", "change b\n");
  game.Write("scr/b.txt", "define 少女 girl\nchange a\n");
  game.Write("scr/a.txt", "sp1 少女\n");
  EXPECT_EQ(Lines(CheckGame(game.Path().string())), "");
}

TEST_F(CheckTest, TheSummaryCountsScriptsAndStatements) {
  game.Write("scr/s01.txt", "bg1 room ; a comment is no statement\n[F1=1]\n{\nF2=1\n}\n");
  EXPECT_EQ(FormatSummary(CheckOpen("change s01\n")), "2 scripts, 5 statements, no problems\n");
  EXPECT_EQ(FormatSummary(CheckOpen("bg1 roof\n")), "2 scripts, 5 statements, 1 problem\n");
}

TEST(ClosestName, OnlyCloseNamesAreOffered) {
  const std::vector<std::string> known = {"wait", "wipe", "bg1", "bg2", "bg_room", "s01"};
  const std::pair<const char*, const char*> cases[] = {
      {"wiat", "wait"},         // neighbours swapped
      {"WAIT", "wait"},         // letter case
      {"bgx", "bg1"},           // one letter off; ties go to the first
      {"bg_rooom", "bg_room"},  // one too many
      {"bg_classroom", ""},     // a different name
      {"x", ""},                // one letter is no slip
      {"wait", ""},             // known already
      {"zzzz", ""},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(ClosestName(word, known), expected) << word;
}

}  // namespace
}  // namespace vizido
