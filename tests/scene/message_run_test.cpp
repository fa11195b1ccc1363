// message_run_test.cpp -- pages of text on a headless engine driven by scripted input
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine.h"
#include "base/sjis.h"
#include "platform/headless/headless.h"
#include "render/sprite.h"
#include "script/game_state.h"
#include "script/read_tracker.h"
#include "script/script_engine.h"
#include "support/test_support.h"

namespace vizido {
namespace {

using test::TempDir;
using test::WriteFile;

// A window of 30 x 3 cells whose text starts at (20, 20) of a surface at (0, 400).
const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

class MessageRun : public testing::Test {
 protected:
  void Write(const std::string& utf8_script) {
    std::filesystem::create_directories(game.Path() / "scr");
    WriteFile(game / "wav.dat", std::string(16, '\0'));
    WriteFile(game / "scr/open.scr", "N; message test\r\n" + Utf8ToSjis(utf8_script));
  }

  // Runs until the script ends or the time limit; the engine stays for inspection.
  void Run(const std::string& events = "", uint32_t max_ms = 10000, const std::string& settings = "") {
    if (!settings.empty()) WriteFile(game / "Vizido.ini", settings);
    options = platform::HeadlessOptions{};
    options.max_ms = max_ms;
    if (!events.empty()) options.events = platform::ParseEvents(events).Value();
    backend = platform::CreateHeadlessPlatform(options);
    reporter = std::make_unique<platform::Reporter>(*backend.dialogs);
    reporter->OpenReportFile(game / "report.txt");
    EngineOptions engine_options{game.Path().string(), game / "Vizido.ini", false};
    engine = std::make_unique<Engine>(backend, *reporter, engine_options);
    engine->Run();
    ended_at = backend.clock->Ticks();
  }

  MessageState& Message() { return engine->Script()->Message(); }
  std::string Page() { return SjisToUtf8(Message().page); }

  TempDir game;
  platform::HeadlessOptions options;
  platform::Platform backend;
  std::unique_ptr<platform::Reporter> reporter;
  std::unique_ptr<Engine> engine;
  uint32_t ended_at = 0;
};

TEST_F(MessageRun, ConsecutiveTextLinesMakeOnePage) {
  Write(std::string(kWindow) + "あいう\r\nかきく\r\nさしす\r\nkey\r\n");
  Run("500 click\n");
  EXPECT_EQ(Page(), "あいう\nかきく\nさしす");
  EXPECT_EQ(Message().cursorY, 20 + 2 * 32);
  EXPECT_GE(ended_at, 500u);  // key waited for the click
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
  EXPECT_NE(test::ReadFile(game / "report.txt").find("window が定義されていません"), std::string::npos);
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
  engine.reset();
  Run("200 click\n");
  EXPECT_EQ(engine->SpriteAt(34)->TextColour() & 0xFFFFFF, 0x808080u);
}

TEST_F(MessageRun, NameCheckMojiAndWindowOff) {
  Write(std::string(kWindow) + "name_check\r\nmoji 4\r\nA=F2044\r\nmoji 3\r\nB=F2044\r\nwindow_off\r\nC=F2046\r\n"
        "window 7 0 0 0 0 0 0 0 0 NULL 0 0\r\n");
  Run();
  const GameState& state = engine->MainState();
  EXPECT_EQ(state.registers['V' - 'A'], 1);  // the default name
  EXPECT_EQ(state.registers[0], 3);
  EXPECT_EQ(state.registers[1], 0);          // only 2, 4, 6 and 9 change the size
  EXPECT_EQ(state.registers[2], 1);
  EXPECT_NE(test::ReadFile(game / "report.txt").find("現在サポートされていないウィンドウＮｏ．"), std::string::npos);
}

}  // namespace
}  // namespace vizido
