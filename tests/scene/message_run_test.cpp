// message_run_test.cpp -- pages of text on a headless engine driven by scripted input
#include <gtest/gtest.h>

#include "app/engine.h"
#include "base/sjis.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

// A window of 30 x 3 cells whose text starts at (20, 20) of a surface at (0, 400).
const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

class MessageRun : public testing::Test {
 protected:
  void Write(const std::string& utf8_script) {
    game.WriteEmptyContainer("wav.dat");
    game.WriteScript("open", "; message test\r\n" + utf8_script);
  }

  // Runs until the script ends or the time limit; the engine stays for inspection.
  void Run(const std::string& events = "", uint32_t max_ms = 10000,
           const std::string& settings = "") {
    if (!settings.empty()) game.Write("Vizido.ini", settings);
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.snapshots = snapshots;
    ended_at = run.Run(options).endedAt;
    engine = run.engine.get();
  }

  MessageState& Message() {
    return engine->Script()->FindModule<MessageModule>()->StateFor(*engine->Script());
  }
  std::string Page() { return SjisToUtf8(Message().page); }
  std::string Report() { return run.Report(); }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  uint32_t ended_at = 0;
  std::vector<uint32_t> snapshots;
};

TEST_F(MessageRun, ConsecutiveTextLinesMakeOnePage) {
  Write(std::string(kWindow) + "あいう\r\nかきく\r\nさしす\r\nkey\r\n");
  Run("500 click\n");
  EXPECT_EQ(Page(), "あいう\nかきく\nさしす");
  EXPECT_EQ(Message().cursorY, 20 + 2 * 32);
  EXPECT_GE(ended_at, 500u);  // key waited for the click
}

// Latin text begins with a letter: a game that names its language marks its text lines
// with a backquote, which the page does not show; a Japanese game reads a command there.
TEST_F(MessageRun, BackquoteLinesAreTextInAGameInAnotherLanguage) {
  const std::string script =
      std::string(kWindow) +
      "`[It] rains = still.\r\n`Softly.\r\nkey\r\nmsg \" And on.\"\r\nkey\r\n";
  Write(script);
  Run("300 click\n600 click\n");
  EXPECT_EQ(Page(), "");
  EXPECT_NE(Report().find("未定義のコマンド `[It]"), std::string::npos) << Report();
  game.Write("GameData.ini", "[Text]\nLanguage=en\n");
  Write(script);
  Run("300 click\n600 click\n");
  EXPECT_EQ(Page(), "[It] rains = still.\nSoftly. And on.");
}

// Latin text that runs past the window's 30 cells: a Japanese game lays it in half
// cells on one line, as the original does; a game in English wraps it between words.
TEST_F(MessageRun, LatinTextWrapsInAGameInAnotherLanguage) {
  const std::string line =
      "msg \"The rain stopped at last, and the roof of the school shone like a mirror under the "
      "evening sky.\"\r\nkey\r\n";
  game.Write("GameData.ini", "[Text]\nLanguage=en\n");
  Write(std::string(kWindow) + line);
  Run("500 click\n");
  EXPECT_EQ(Message().cursorY, 20 + 32);
  EXPECT_LE(Message().cursorX, 20 + 30 * 24);
  game.Write("GameData.ini", "");
  Write(std::string(kWindow) + line);
  Run("500 click\n");
  EXPECT_EQ(Message().cursorY, 20);
}

TEST_F(MessageRun, AutoRetOnMakesRetDoNothing) {
  Write("window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_on\r\nあ\r\nret\r\nい\r\nret\r\n");
  Run();
  EXPECT_EQ(Page(), "あい");  // neither ret waited nor ended the page
  EXPECT_LE(ended_at, 100u);  // only the idle pass after the end report
}

TEST_F(MessageRun, MessageAfterKeyContinuesAtTheCursor) {
  Write(std::string(kWindow) + "あいう\r\nkey\r\nmsg えお\r\nkey\r\n");
  Run("300 click\n600 click\n");
  EXPECT_EQ(Page(), "あいうえお");
  EXPECT_EQ(Message().cursorX, 20 + 5 * 24);
  EXPECT_EQ(Message().cursorY, 20);
}

TEST_F(MessageRun, WindowMustComeFirst) {
  Write("あ\r\n");
  Run();
  EXPECT_NE(Report().find("window が定義されていません"), std::string::npos);
}

// Lines joined into one page still count, so a later report names its own line.
TEST_F(MessageRun, ReportsAfterAParagraphNameTheirLine) {
  Write(std::string(kWindow) + "あ\r\nい\r\nう\r\nkey\r\nbogus\r\n");  // bogus: line 8
  Run("300 click\n", 2000);
  EXPECT_NE(Report().find("script-error\topen (8)\t"), std::string::npos) << Report();
}

// Skipping to a choice in a story that has none never ends by itself: frames
// still come, and Esc ends it; the page wait then takes clicks again.
TEST_F(MessageRun, FastForwardWithoutAChoicePresentsFramesAndEndsOnEsc) {
  Write(std::string(kWindow) + "@loop\r\nあ\r\nret\r\nA=A+1\r\ngoto loop\r\n");
  snapshots = {1000, 1900};
  Run("100 key g\n2000 key Esc\n", 3000);
  for (uint32_t ms : snapshots) EXPECT_TRUE(std::filesystem::exists(run.SnapshotPath(ms))) << ms;
  EXPECT_FALSE(engine->Script()->FastForward());
  const int32_t passed = engine->MainState().registers[0];
  EXPECT_GT(passed, 10);  // many pages went by while skipping
}

// G at the wait of an unread page passes that page; skipping then stops at the
// next unread page, which waits as any page does.
TEST_F(MessageRun, SkipToChoiceAtAnUnreadPageStopsAtTheNextUnreadPage) {
  Write(std::string(kWindow) + "あ\r\nret\r\nA=1\r\nい\r\nret\r\nA=2\r\n");
  Run("1000 key g\n", 3000);
  EXPECT_FALSE(engine->Script()->FastForward());
  EXPECT_EQ(engine->MainState().registers[0], 1);
  EXPECT_EQ(Page(), "い");
  EXPECT_FALSE(engine->SpriteAt(298)->IsVisible());
}

TEST_F(MessageRun, SkipStopsAtTheFirstUnreadPageAndStaysOff) {
  // Pages with voice lines 0, 1 and 2; the first two were read in an earlier run.
  ReadTracker tracker;
  tracker.BeginScript("scr\\open.scr");
  for (int i = 0; i < 3; ++i) tracker.RegisterVoice("scr\\open.scr", i, 0);
  tracker.IsRead("scr\\open.scr", 0, ReadTracker::Mark::Yes);
  tracker.IsRead("scr\\open.scr", 1, ReadTracker::Mark::Yes);
  ASSERT_TRUE(tracker.Save(game / "SaveXXX.dat"));
  Write(std::string(kWindow) +
        "vo a\r\nいち\r\nret\r\nvo b\r\nに\r\nret\r\nvo c\r\nさん\r\nret\r\nF1=1\r\n");
  Run("0 key s\n3000 click\n", 10000);
  EXPECT_FALSE(engine->Script()->SkipMode());
  EXPECT_EQ(engine->MainState().flags[1], 1);
  EXPECT_GE(ended_at, 3000u);  // the unread page waited for the click
}

TEST_F(MessageRun, AutoModeAdvancesAfterItsTime) {
  Write(std::string(kWindow) + "あ\r\nret\r\n");
  Run("0 key a\n", 10000, "[Skip]\nWait=5\nUnread=0\n");
  // 5 x 19 + 100 ms after the wait began, give or take a frame, and the idle
  // pass of 100 ms after the end report.
  EXPECT_GE(ended_at, 195u + 100u);
  EXPECT_LT(ended_at, 195u + 100u + 40u);
}

TEST_F(MessageRun, ReadPagesAreGreyOnTheNextRun) {
  Write(std::string(kWindow) + "; voice lines number the pages\r\nvo a\r\nあ\r\nkey\r\n");
  Run("200 click\n");
  EXPECT_EQ(engine->SpriteAt(34)->TextColour() & 0xFFFFFF, 0xFFFFFFu);
  Run("200 click\n");
  EXPECT_EQ(engine->SpriteAt(34)->TextColour() & 0xFFFFFF, 0x808080u);
}

// No page counts as read before it was shown: narration before and after a
// voiced page has read marks of its own, so a first play shows every page white
// (and skip mode stops at each), and the next play shows every page grey.
TEST_F(MessageRun, EveryPageIsUnreadOnTheFirstPlay) {
  Write(std::string(kWindow) + "あ\r\nret\r\nvo a\r\nい\r\nret\r\nう\r\nret\r\nF1=1\r\n");
  // The text colour of page `page`, reached with a click on each page before it.
  auto colour_of = [&](int page) {
    std::string events;
    for (int k = 1; k <= page; ++k) events += std::to_string(300 * k) + " click\n";
    Run(events, static_cast<uint32_t>(300 * page + 200));
    return engine->SpriteAt(34)->TextColour() & 0xFFFFFF;
  };
  for (int page = 0; page < 3; ++page) EXPECT_EQ(colour_of(page), 0xFFFFFFu) << page;
  Run("300 click\n600 click\n900 click\n", 2000);
  for (int page = 0; page < 3; ++page) EXPECT_EQ(colour_of(page), 0x808080u) << page;

  // Voiced pages keep their voice line's mark; the others have records of their own.
  ReadTracker tracker;
  ASSERT_TRUE(tracker.Load(game / "SaveXXX.dat"));
  EXPECT_TRUE(tracker.IsRead("scr\\open.scr", 0, ReadTracker::Mark::No));
  EXPECT_FALSE(tracker.IsRead("scr\\open.scr", 1, ReadTracker::Mark::No));
  for (int page : {0, 2})
    EXPECT_TRUE(tracker.IsRead(PageMarksName("scr\\open.scr"), page, ReadTracker::Mark::No));
}

TEST_F(MessageRun, NameCheckMojiAndWindowOff) {
  Write(std::string(kWindow) +
        "name_check\r\nmoji 4\r\nA=F2044\r\nmoji 3\r\nB=F2044\r\nwindow_off\r\nC=F2046\r\n"
        "window 7 0 0 0 0 0 0 0 0 NULL 0 0\r\n");
  Run();
  const GameState& state = engine->MainState();
  EXPECT_EQ(state.registers['V' - 'A'], 1);  // the default name
  EXPECT_EQ(state.registers[0], 3);
  EXPECT_EQ(state.registers[1], 0);  // only 2, 4, 6 and 9 change the size
  EXPECT_EQ(state.registers[2], 1);
  EXPECT_NE(Report().find("現在サポートされていないウィンドウＮｏ．"), std::string::npos);
}

}  // namespace
}  // namespace vizido

#include "base/png.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

// A layered picture whose layers are frames: each a solid rectangle in its colour.
std::vector<uint8_t> FramesPsd(int width, int height,
                               const std::vector<std::array<int, 8>>& frames) {
  test::PsdSpec spec;
  spec.width = width;
  spec.height = height;
  spec.channels = 4;
  spec.negative_count = true;
  for (const auto& f : frames) {  // left, top, right, bottom, r, g, b, a
    uint32_t argb =
        uint32_t(f[7]) << 24 | uint32_t(f[4]) << 16 | uint32_t(f[5]) << 8 | uint32_t(f[6]);
    spec.layers.push_back(test::SolidLayer(f[1], f[0], f[3], f[2], argb));
  }
  return test::WritePsd(spec);
}

TEST_F(MessageRun, PageWithNameBoxWaitIconAndButtons) {
  game.Write("cg/win.bmp", test::SolidBmp(760, 170, 0x203050));
  game.Write("cg/win_F.psd", FramesPsd(760, 170, {{0, 0, 760, 4, 200, 200, 230, 255}}));
  game.Write("cg/name.bmp", test::SolidBmp(180, 36, 0x304870));
  game.Write("cg/name_F.psd", FramesPsd(180, 36, {{0, 32, 180, 36, 200, 200, 230, 255}}));
  game.Write(
      "cg/_RetPage.psd",
      FramesPsd(24, 24, {{4, 4, 20, 20, 255, 220, 80, 255}, {6, 6, 18, 18, 255, 220, 80, 255}}));
  // Each button is a square of its own on the bar; the second frame is its highlight.
  const char* buttons[] = {"_iLog",  "_iLoad", "_iSave",   "_iPrevSel", "_iNextSel",
                           "_iSkip", "_iAuto", "_iOption", "_iExit"};
  for (int i = 0; i < 9; ++i) {
    int left = i * 44;
    game.Write("cg/" + std::string(buttons[i]) + ".psd",
               FramesPsd(400, 24,
                         {{left, 0, left + 40, 20, 90, 110, 160, 255},
                          {left, 0, left + 40, 20, 150, 190, 255, 255}}));
  }
  Write(
      "window 0 20 420 760 170 24 40 30 3 win 0 0\r\n"
      "window 2 20 370 180 36 0 6 7 1 name 0 0\r\nauto_ret_off\r\n"
      "msg2 "
      "ソラ\r\n「おはよう。今日は$rあおぞら$"
      "青空がきれいだね」\r\n少女はそう言って、窓の外を指さした。\r\nret\r\n");
  snapshots = {1500};
  // The cursor rests on the skip button, which shows its highlight.
  Run("500 move 592 464\n", 2000, "[Window]\nAlpha=200\n");
  RgbaImage image;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(1500), image));
  auto pixel = [&](int x, int y) { return test::PixelAt(image, x, y) & 0xFFFFFF; };
  EXPECT_EQ(pixel(592, 464), 0x96BEFFu);  // the highlighted skip button
  EXPECT_EQ(pixel(416, 464), 0x5A6EA0u);  // the load button as it is
  EXPECT_EQ(pixel(372, 464), 0x5A6EA0u);  // the log button: the page is in the backlog
  int white = 0;
  for (int y = 440; y < 560; ++y)
    for (int x = 40; x < 760; ++x) white += pixel(x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 500);  // the page's text
}

// A mode button whose picture has a third frame shows it while its mode is on, from the
// moment the mode changes; a two-frame picture stays as it was.
TEST_F(MessageRun, TheAutoButtonShowsItsThirdFrameWhileAutoModeIsOn) {
  const std::vector<std::array<int, 8>> frames = {{0, 0, 40, 20, 90, 110, 160, 255},
                                                  {0, 0, 40, 20, 150, 190, 255, 255},
                                                  {0, 0, 40, 20, 255, 160, 80, 255}};
  game.Write("cg/_iAuto.psd", FramesPsd(40, 20, frames));
  game.Write("cg/_iSkip.psd", FramesPsd(40, 20, {frames[0], frames[1]}));
  Write(std::string(kWindow) + "あ\r\nret\r\nい\r\nret\r\nう\r\nret\r\n");
  snapshots = {400, 900};
  // Auto mode on during the first page (A); its long wait keeps the page up.
  Run("600 key A\n", 1000, "[Skip]\nWait=255\n");
  RgbaImage before, after;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(400), before));
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(900), after));
  // Both pictures stand at the bar's place; the auto button lies over the skip button.
  const int auto_x = 332 + 10, y = 400 + 34 + 10;
  EXPECT_EQ(test::PixelAt(before, auto_x, y) & 0xFFFFFF, 0x5A6EA0u);
  EXPECT_EQ(test::PixelAt(after, auto_x, y) & 0xFFFFFF, 0xFFA050u);
  EXPECT_EQ(engine->SpriteAt(slot::kFirstButton + 5)->GetFrame(), 0);  // skip: two frames
}

// The bar stands with the window while the first page is still typed, in the message
// window as in novel mode, not only once the page waits.
TEST_F(MessageRun, TheButtonBarShowsWhileTheFirstPageIsTyped) {
  game.Write("cg/_iLoad.psd", FramesPsd(40, 20, {{0, 0, 40, 20, 90, 110, 160, 255}}));
  const struct {
    const char* mode;
    int bar_y;
  } cases[] = {{"", 400 + 34}, {"novel_on\r\n", 34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Write(std::string("window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\n"
                      "window 3 0 0 800 600 96 96 25 12 NULL 0 0\r\nauto_ret_off\r\n") +
          c.mode + "あいうえおかきくけこ\r\nret\r\n");
    snapshots = {600};
    // The slowest typing: the ten characters take seconds.
    Run("", 1000, "[Message]\nSpeed=255\n");
    RgbaImage image;
    ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(600), image));
    EXPECT_EQ(test::PixelAt(image, 332 + 10, c.bar_y + 10) & 0xFFFFFF, 0x5A6EA0u);
  }
}

// Leaving novel mode takes the bar from the full-screen page to the window at once,
// not at the next page end.
TEST_F(MessageRun, ButtonBarFollowsTheWindowOutOfNovelMode) {
  game.Write("cg/_iLoad.psd", FramesPsd(40, 20, {{0, 0, 40, 20, 90, 110, 160, 255}}));
  Write(
      "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\n"
      "window 3 0 0 800 600 96 96 25 12 NULL 0 0\r\nauto_ret_off\r\n"
      "novel_on\r\nあ\r\nret\r\nnovel_off\r\nwait 5\r\n");
  Run("500 click\n", 2000);
  Sprite* load = engine->SpriteAt(slot::kFirstButton + 1);
  ASSERT_TRUE(load->IsVisible());
  EXPECT_EQ(load->GetX(), 0 + 332);
  EXPECT_EQ(load->GetY(), 400 + 34);
}

// In novel mode the bar stands at the text area's corner + (332, 34), unless the game
// data keeps it elsewhere ([Window] NovelButtons=X,Y); out of novel mode the data
// changes nothing.
TEST_F(MessageRun, TheGameDataPlacesTheButtonBarInNovelMode) {
  game.Write("cg/_iLoad.psd", FramesPsd(40, 20, {{0, 0, 40, 20, 90, 110, 160, 255}}));
  Write(
      "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\n"
      "window 3 0 0 800 600 96 96 25 12 NULL 0 0\r\nauto_ret_off\r\n"
      "novel_on\r\nあ\r\nret\r\nnovel_off\r\nい\r\nret\r\n");
  struct Case {
    const char* data;
    int novel_x, novel_y;
  };
  for (const Case& c :
       {Case{"", 332, 34}, Case{"[Window]\r\nNovelButtons=300,500\r\n", 300, 500}}) {
    SCOPED_TRACE(c.data);
    game.Write("GameData.ini", c.data);
    Run("", 500);
    Sprite* load = engine->SpriteAt(slot::kFirstButton + 1);
    ASSERT_TRUE(load->IsVisible());
    EXPECT_EQ(load->GetX(), c.novel_x);
    EXPECT_EQ(load->GetY(), c.novel_y);
    Run("500 click\n", 1000);
    EXPECT_EQ(Page(), "い");
    load = engine->SpriteAt(slot::kFirstButton + 1);
    EXPECT_EQ(load->GetX(), 332);
    EXPECT_EQ(load->GetY(), 434);
  }
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

TEST_F(MessageRun, DraggingTheWindowMovesItAndAClickStillAdvances) {
  Write(std::string(kWindow) + "あ\r\nkey\r\nい\r\nkey\r\n");
  // Press on the window, move 30 pixels up, release; then a plain click.
  Run("100 move 400 500\n100 mousedown\n200 move 400 470\n300 mouseup\n500 click\n", 3000);
  EXPECT_EQ(engine->MainState().currentWindow.y, 400 - 30);
  EXPECT_EQ(engine->SpriteAt(33)->GetY(), 400 - 30);
  // The drag did not advance; the click did, and the second key waited to the end.
  EXPECT_EQ(Page(), "あい");
  EXPECT_GE(ended_at, 3000u);
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

TEST_F(MessageRun, AHeadlessRunWithoutInputOrTimeLimitClosesAtTheFirstWait) {
  Write(std::string(kWindow) + "あ\r\nret\r\nA=1\r\n");
  Run("", 0);  // no events, no time limit
  EXPECT_TRUE(engine->WindowClosed());
  EXPECT_EQ(engine->MainState().registers[0], 0);  // the page never advanced
  EXPECT_NE(Report().find("question"), std::string::npos);
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

// Latched input at a page's wait: the first kind that applies is taken, and
// taking it consumes whatever else was latched with it.
TEST_F(MessageRun, PageWaitTakesTheFirstLatchedInputThatApplies) {
  const struct {
    const char* name;
    std::string events;
    bool advanced, windowShown;
  } cases[] = {
      {"wheel down passes the page", "100 wheeldown\n", true, true},
      {"wheel up keeps it", "100 wheelup\n", false, true},
      {"wheel up comes before wheel down", "100 wheelup\n100 wheeldown\n", false, true},
      {"Esc hides the window", "100 key Esc\n", false, false},
      {"a click brings a hidden window back", "100 key Esc\n300 click\n", false, true},
      {"then a click passes the page", "100 key Esc\n300 click\n500 click\n", true, true},
      {"other keys are consumed and keep it", "100 key Down\n", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string(kWindow) + "あ\r\nret\r\nA=1\r\n");
    Run(c.events, 2000);
    EXPECT_EQ(engine->MainState().registers[0], c.advanced ? 1 : 0);
    EXPECT_EQ(Message().windowShown, c.windowShown);
  }
}

}  // namespace
}  // namespace vizido
