// form_host_test.cpp -- forms and the context menu over a headless engine, driven by events
#include "app/form_host.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/engine.h"
#include "base/sjis.h"
#include "render/sprite.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"

namespace vizido {
namespace {

using forms::Control;
using forms::ControlKind;

class TestForm : public forms::Form {
 public:
  explicit TestForm(bool modal) : Form("TTestForm", Utf8ToSjis("テスト"), modal) {
    Add({.name = "TbVol", .kind = ControlKind::Slider, .maximum = 255});
    Add({.name = "CbOn", .kind = ControlKind::Check});
    Add({.name = "EdName", .kind = ControlKind::Edit, .maxBytes = 8});
    Add({.name = "CBox", .kind = ControlKind::Combo, .value = -1, .items = {"a", "b", "c"}});
    Add({.name = "BtOk", .kind = ControlKind::Button});
  }
  int oks = 0, cancels = 0;

 protected:
  void Pressed(Control& control) override {
    if (control.name != "BtOk") return;
    ++oks;
    RequestClose();
  }
  void Cancel() override {
    ++cancels;
    RequestClose();
  }
};

// A window of 30 x 3 cells and a page that waits for a click.
const char* kPageScript =
    "A=A+1\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\nあ\r\nkey\r\n";
// The same page, then B set once the story moved past it.
const std::string kPageScriptForward = std::string(kPageScript) + "B=1\r\n@loop\r\ngoto loop\r\n";

class FormRun : public testing::Test {
 protected:
  Engine& Start(const std::string& events, uint32_t max_ms = 0,
                test::RunMode mode = test::RunMode::Normal) {
    game.WriteEmptyContainer("wav.dat");
    if (!game.Exists("scr/open.scr")) game.WriteScript("open", "@loop\r\ngoto loop\r\n");
    test::RunOptions options;
    options.events = events;
    options.headless.max_ms = max_ms;
    options.mode = mode;
    Engine& engine = run.Start(options);
    EXPECT_EQ(engine.BringUp(), BringUpResult::Running);
    return engine;
  }
  // The report lines of the given kind.
  std::string Lines(const std::string& kind) {
    std::string lines, report = run.Report();
    for (size_t at = 0; at < report.size();) {
      size_t end = report.find('\n', at);
      if (end == std::string::npos) end = report.size();
      std::string line = report.substr(at, end - at);
      if (line.rfind(kind + "\t", 0) == 0) lines += line + "\n";
      at = end + 1;
    }
    return lines;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
};

TEST_F(FormRun, ModalFormTakesEventsUntilItsButtonClosesIt) {
  Engine& engine = Start(
      "100 set TbVol 300\n"
      "110 set CbOn 1\n"
      "120 set EdName あいう abc\n"  // nine bytes: cut at eight, between characters
      "130 set CBox 1\n"
      "140 set CBox x\n"   // not a number: refused
      "150 click\n"        // the game under a modal form gets nothing
      "160 press TbVol\n"  // not a button: refused
      "200 press BtOk\n");
  TestForm form(true);
  engine.ShowForm(form);
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(form.oks, 1);
  EXPECT_GE(run.Ticks(), 200u);
  EXPECT_EQ(form.Find("TbVol")->value, 255);
  EXPECT_EQ(form.Find("CbOn")->value, 1);
  EXPECT_EQ(form.Find("EdName")->text, Utf8ToSjis("あいう a"));
  EXPECT_EQ(form.Find("CBox")->value, 1);
  EXPECT_EQ(engine.Input().pressed, 0u);
  EXPECT_EQ(Lines("form"), "form\tテスト\topen\nform\tテスト\tclose\n");
}

TEST_F(FormRun, EscapeCancelsAModalFormAndARunWithoutInputCancelsIt) {
  {
    Engine& engine = Start("100 key Esc\n");
    TestForm form(true);
    engine.ShowForm(form);
    EXPECT_EQ(form.cancels, 1);
    EXPECT_EQ(engine.Input().pressed, 0u);
  }
  {
    Engine& engine = Start("");
    TestForm form(true);
    engine.ShowForm(form);  // nothing can ever press a button: it must not wait for ever
    EXPECT_EQ(form.cancels, 1);
    EXPECT_FALSE(form.IsOpen());
  }
}

// Escape is every form's cancel: modal or not, from the events file as from the keys.
TEST_F(FormRun, EscapeCancelsTheTopmostFormModalOrNot) {
  for (bool modal : {true, false}) {
    Engine& engine = Start("100 key Esc\n", 1000);
    TestForm form(modal);
    engine.ShowForm(form);
    if (!modal) {
      engine.RunMainLoop();
      engine.IdleUntilClosed();
    }
    EXPECT_EQ(form.cancels, 1) << modal;
    EXPECT_FALSE(form.IsOpen()) << modal;
    EXPECT_EQ(Lines("form"), "form\tテスト\topen\nform\tテスト\tclose\n") << modal;
    run.Stop();  // before the form goes
  }
}

TEST_F(FormRun, EscapeClosesTheOptionsDialogOpenedFromTheMenu) {
  game.WriteScript("open", kPageScriptForward);
  Start("100 menu CmOption\n300 key Esc\n", 1000);
  run.engine->RunMainLoop();
  run.engine->IdleUntilClosed();
  EXPECT_EQ(Lines("form"), "form\t設定\topen\nform\t設定\tclose\n");
}

// The page waits for a click; B is set once the story moved past it.
TEST_F(FormRun, TheStoryMovesForClicksBesideAFormOnlyWhenTheFormLetsItsGameTakeThem) {
  struct Case {
    const char* name;
    bool gameTakesInput;
    int movedOn;  // B after a click, a wheel turn and a key beside the form
  };
  const Case cases[] = {
      {"settings-like", false, 0},
      {"flag-viewer-like", true, 1},
  };
  for (const Case& c : cases) {
    game.WriteScript("open", kPageScriptForward);
    Engine& engine = Start("250 rclick\n300 click\n350 wheeldown\n400 key Enter\n", 1000);
    class Form : public TestForm {
     public:
      explicit Form(bool lets) : TestForm(false), m_lets(lets) {}
      bool GameTakesInput() const override { return m_lets; }

     private:
      bool m_lets;
    } form(c.gameTakesInput);
    engine.ShowForm(form);
    engine.RunMainLoop();
    engine.IdleUntilClosed();
    EXPECT_EQ(engine.MainState().registers[1], c.movedOn) << c.name;
    // The right click beside the settings brings no menu either.
    EXPECT_EQ(Lines("menu").empty(), !c.gameTakesInput) << c.name;
    run.Stop();  // before the form goes
  }
}

TEST_F(FormRun, AClickBesideTheOptionsDialogLeavesThePageAndOneAfterItMovesOn) {
  game.WriteScript("open", kPageScriptForward);
  Engine& engine = Start("100 menu CmOption\n300 click\n400 key Esc\n600 click\n", 1000);
  engine.RunMainLoop();
  engine.IdleUntilClosed();
  EXPECT_EQ(engine.MainState().registers[1], 1);
  EXPECT_EQ(Lines("form"), "form\t設定\topen\nform\t設定\tclose\n");
}

TEST_F(FormRun, FormsStillOpenCloseWithTheWindow) {
  Engine& engine = Start("", 100);
  TestForm form(false);
  engine.ShowForm(form);
  engine.RunMainLoop();
  EXPECT_TRUE(form.IsOpen());
  run.Stop();
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(Lines("form"), "form\tテスト\topen\nform\tテスト\tclose\n");
}

TEST_F(FormRun, ModelessFormStaysOpenWhileTheGameRuns) {
  game.WriteScript("open", "@loop\r\nA=A+1\r\ngoto loop\r\n");
  Engine& engine = Start("300 set TbVol 7\n500 press BtOk\n", 1000);
  TestForm form(false);
  engine.ShowForm(form);
  EXPECT_TRUE(form.IsOpen());  // the caller goes on at once
  engine.RunMainLoop();
  engine.IdleUntilClosed();
  EXPECT_FALSE(form.IsOpen());
  EXPECT_EQ(form.Find("TbVol")->value, 7);
  EXPECT_GT(engine.MainState().registers[0], 10);  // the script ran with the form up
  EXPECT_EQ(Lines("form"), "form\tテスト\topen\nform\tテスト\tclose\n");
}

TEST_F(FormRun, RightClickAtAPageOpensTheMenuInsteadOfCancel) {
  game.WriteScript("open", kPageScript);
  Engine& engine = Start("100 rclick\n200 menu CmHide\n300 rclick\n", 1000);
  engine.RunMainLoop();
  engine.IdleUntilClosed();
  EXPECT_EQ(Lines("menu"),
            "menu\tPopupMenu1\tMnNone CmHide CmQLoad CmQSave CmNext CmPrev CmOption CmDisp "
            "CmTitle CmExit\n"
            "menu\tPopupMenu1\tMnNone CmHide CmQLoad CmQSave CmNext CmPrev CmOption CmDisp "
            "CmTitle CmExit\n"
            "menu\tPopupMenu1\tMnNone CmHide CmOption CmDisp CmTitle CmExit\n");
  // The right clicks latched no Cancel, so the menu alone hid the window.
  EXPECT_FALSE(engine.Script()->FindModule<MessageModule>()->WindowShown(*engine.Script()));
}

TEST_F(FormRun, WithoutTheContextSettingARightClickHidesTheWindow) {
  game.WriteScript("open", kPageScript);
  game.Write("Vizido.ini", "[Key]\nContext=0\n");
  Engine& engine = Start("100 rclick\n", 1000);
  engine.RunMainLoop();
  engine.IdleUntilClosed();
  EXPECT_EQ(Lines("menu"), "");
  EXPECT_FALSE(engine.Script()->FindModule<MessageModule>()->WindowShown(*engine.Script()));
}

TEST_F(FormRun, TitleItemAsksAndYesReturnsToTheTitle) {
  for (platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
    game.WriteScript("open", kPageScript);
    test::RunOptions options;
    options.events = "100 menu CmTitle\n";
    options.headless.max_ms = 1000;
    options.headless.answer = answer;
    std::ostringstream trace;
    options.trace = &trace;
    game.WriteEmptyContainer("wav.dat");
    run.Run(options);
    EXPECT_NE(run.Report().find("question\t確認\tタイトル画面に戻りますか？\n"), std::string::npos);
    // The top script ran once more after a yes, on a cleared state record.
    const std::string lines = trace.str();
    size_t runs = 0;
    for (size_t at = lines.find("A=A+1"); at != std::string::npos; at = lines.find("A=A+1", at + 1))
      ++runs;
    EXPECT_EQ(runs, answer == platform::Answer::Yes ? 2u : 1u) << lines;
    EXPECT_EQ(run.engine->MainState().registers[0], 1);
  }
}

TEST_F(FormRun, ExitItemClosesThroughTheCloseQuestion) {
  game.WriteScript("open", kPageScript);
  test::RunOptions options;
  options.events = "100 menu CmExit\n";
  game.WriteEmptyContainer("wav.dat");
  test::RunResult result = run.Run(options);
  EXPECT_TRUE(result.windowClosed);
  EXPECT_LT(result.endedAt, 200u);
  EXPECT_NE(result.report.find("question\t確認\t本当に終了してもよろしいですか？\n"),
            std::string::npos);
  EXPECT_TRUE(game.Exists("Vizido.ini"));  // closed as the player closes: settings written
}

TEST_F(FormRun, NextChoiceItemSkipsOnPastThePage) {
  game.WriteScript("open", std::string(kPageScript) + "B=1\r\n@loop\r\ngoto loop\r\n");
  Engine& engine = Start("100 menu CmNext\n", 1000);
  engine.RunMainLoop();
  EXPECT_TRUE(engine.Script()->FastForward());
  EXPECT_EQ(engine.MainState().registers[1], 1);
}

TEST_F(FormRun, MenuPicksOnlyWhatTheMenuShows) {
  game.WriteScript("open", kPageScript);
  // Quick load without a quick save does nothing; a debug item outside debug mode is not shown.
  Engine& engine = Start("100 menu CmQLoad\n110 menu CmFlag\n120 menu CmQSave\n", 1000);
  engine.RunMainLoop();
  engine.IdleUntilClosed();
  EXPECT_FALSE(engine.Requests().Pending(Request::QuickLoad));
  EXPECT_FALSE(engine.Requests().Pending(Request::QuickSave));  // taken by the page wait: saved
  EXPECT_TRUE(test::FileExists(game / "Save800.dat"));
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

// The options dialog from the menu: the music bar set and OK write the settings
// file while the game runs on, and the open and close lines are in the report.
TEST_F(FormRun, OptionsFromTheMenuWriteTheSettingsOnOk) {
  game.WriteScript("open", kPageScript);
  test::RunOptions options;
  options.events = "100 menu CmOption\n200 set TsSound 1\n300 set TbBgm 50\n400 press BtOk\n";
  options.headless.max_ms = 1000;
  game.WriteEmptyContainer("wav.dat");
  run.Run(options);
  EXPECT_EQ(Lines("form"), "form\t設定\topen\nform\t設定\tclose\n");
  EXPECT_NE(game.Read("Vizido.ini").find("Bgm=50"), std::string::npos) << game.Read("Vizido.ini");
  EXPECT_EQ(run.engine->GetSettings().volumeBgm, 50);
}

// Cancel puts the music volume back on the setting and on the channel.
TEST_F(FormRun, OptionsCancelRestoresWhatMovedAtOnce) {
  game.WriteScript("open", kPageScript);
  test::RunOptions options;
  options.events = "100 menu CmOption\n200 set TbBgm 10\n300 press BtCansel\n";
  options.headless.max_ms = 1000;
  game.WriteEmptyContainer("wav.dat");
  run.Run(options);
  EXPECT_EQ(run.engine->GetSettings().volumeBgm, 100);
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

// The font dialog held the script until OK; the chosen style reaches the settings
// and the fonts are rebuilt for the text drawn next.
TEST_F(FormRun, FontDialogTakesTheStyleIntoTheSettings) {
  Engine& engine = Start("100 set RbBold 1\n200 press BtOk\n", 2000);
  engine.OpenFontDialog();
  EXPECT_EQ(engine.GetSettings().fontStyle, 1);
  EXPECT_TRUE(engine.Requests().Pending(Request::RebuildFonts));
  EXPECT_EQ(Lines("form"), "form\tフォント\topen\nform\tフォント\tclose\n");
}

}  // namespace
}  // namespace vizido
