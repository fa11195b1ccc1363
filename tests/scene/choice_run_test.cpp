// choice_run_test.cpp -- choices on a headless engine driven by scripted input
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "scene/choice.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";
// Bars "bar" with a text offset of 8 and a picture offset of 4.
const char* kLook = "window_sel 1 0 0 0 0 0 8 0 0 0 0 bar 0 4\r\n";
constexpr int kTextOffset = 8, kPictureOffset = 4;

// A bar 600 pixels wide in the middle of an 800 x 40 picture, in one colour.
std::vector<uint8_t> BarPsd(uint32_t argb) {
  test::PsdSpec spec;
  spec.width = 800;
  spec.height = 40;
  spec.channels = 4;
  spec.negative_count = true;
  spec.layers.push_back(test::SolidLayer(0, 100, 40, 700, argb));
  return test::WritePsd(spec);
}

class ChoiceRun : public testing::Test {
 protected:
  void Write(const std::string& utf8_script) {
    game.WriteEmptyContainer("wav.dat");
    game.WriteScript("open", "; choice test\r\n" + std::string(kWindow) + utf8_script);
  }
  void WriteBars() {
    game.Write("cg/bar.psd", BarPsd(0xFF304878));
    game.Write("cg/bar_S.psd", BarPsd(0xFFE8B040));
  }

  void Run(const std::string& events = "", uint32_t max_ms = 3000,
           const std::string& settings = "") {
    if (!settings.empty()) game.Write("Vizido.ini", settings);
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.snapshots = snapshots;
    options.mode = mode;
    ended_at = run.Run(options).endedAt;
    engine = run.engine.get();
  }

  ChoiceModule& Choice() { return *engine->Script()->FindModule<ChoiceModule>(); }
  int32_t Register(char name) { return engine->MainState().registers[name - 'A']; }
  Sprite& At(int slot) { return *engine->SpriteAt(slot); }
  std::string Report() { return run.Report(); }
  // Pixels of an option's text that are pure white.
  int WhitePixels(int option) {
    const Texture* picture = At(slot::kChoiceTexts + option).Picture();
    if (!picture) return -1;
    const uint32_t* pixels = picture->FramePixels(0);
    int white = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x)
        white += (pixels[y * picture->Pitch() + x] & 0xFFFFFF) == 0xFFFFFF &&
                 (pixels[y * picture->Pitch() + x] >> 24) != 0;
    return white;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  uint32_t ended_at = 0;
  std::vector<uint32_t> snapshots;
  test::RunMode mode = test::RunMode::Normal;
};

TEST(ChoiceLayout, RowsShareTheChoiceAreaCentredOnTheMiddle) {
  const struct {
    int index, count;
    size_t bytes;
    int x, top;
  } cases[] = {
      {0, 3, 8, 400 - 48, 94},  // spacing 334 / 4 = 83, top 83 + 11
      {1, 3, 8, 400 - 48, 177},
      {2, 3, 8, 400 - 48, 260},
      {0, 1, 2, 400 - 12, 178},  // spacing 167
      {1, 2, 4, 400 - 24, 233},  // spacing 111, top 122
      {9, 10, 20, 400 - 120, 9 * 30 + 41},
  };
  for (const auto& c : cases) {
    const ChoiceRow row = ChoiceRowAt(c.index, c.count, c.bytes);
    EXPECT_EQ(row.textX, c.x) << c.index << " of " << c.count;
    EXPECT_EQ(row.top, c.top) << c.index << " of " << c.count;
  }
}

// A NULL option takes an ordinal but no place: the third line is the second
// option shown, and picking it hands its ordinal + 1 to the script.
TEST_F(ChoiceRun, PickingTheOptionAfterANullGivesItsOrdinal) {
  Write("def_sel いち\r\ndef_sel NULL\r\ndef_sel さん\r\nselect2 1\r\nA=1\r\n");
  // Two options: spacing 111, the second's text at y = 233 (no offset), x from 376.
  Run("300 move 400 243\n400 click\n");
  EXPECT_EQ(Register('S'), 3);
  EXPECT_EQ(Register('A'), 1);
  EXPECT_TRUE(Choice().List().options.empty());
  EXPECT_EQ(Choice().List().nextOrdinal, 0);
  for (int slot : {slot::kChoiceTexts, slot::kChoiceTexts + 1, slot::kChoiceHitAreas})
    EXPECT_FALSE(At(slot).IsLoaded()) << slot;
}

TEST_F(ChoiceRun, ThreeOptionsStandAtTheirRowsWithTheLooksOffsets) {
  WriteBars();
  Write(std::string(kLook) + "def_sel あ\r\ndef_sel いい\r\ndef_sel ううう\r\nselect2 1\r\n");
  Run("", 1000);  // the window closes during the choice, which stays as it was
  ASSERT_EQ(Choice().List().options.size(), 3u);
  const int tops[] = {94, 177, 260};
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    Sprite& text = At(slot::kChoiceTexts + j);
    ASSERT_TRUE(text.IsVisible());
    EXPECT_EQ(text.GetY(), tops[j] + kTextOffset);
    EXPECT_EQ(text.GetX(), 400 - (j + 1) * 2 * 6);
    Sprite& bar = At(slot::kChoiceBars + j);
    ASSERT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetX(), 0);
    EXPECT_EQ(bar.GetY(), tops[j] + kPictureOffset - 2);
    EXPECT_EQ(bar.GetAlpha(), 128);  // Window/Alpha
    EXPECT_EQ(At(slot::kChoiceHitAreas + j).GetY(), tops[j] + kTextOffset);
  }
  EXPECT_TRUE(At(slot::kChoiceHighlight).IsLoaded());
  EXPECT_FALSE(At(slot::kChoiceHighlight).IsVisible());  // nothing hovered
  for (int j = 3; j < slot::kMaxChoices; ++j) EXPECT_FALSE(At(slot::kChoiceBars + j).IsLoaded());
}

TEST_F(ChoiceRun, AnEleventhOptionIsReportedAndTheTenStay) {
  std::string script;
  for (int k = 0; k < 11; ++k) script += "def_sel o" + std::to_string(k) + "\r\n";
  Write(script + "select2 1\r\n");
  Run("", 1000);
  EXPECT_NE(Report().find("選択肢はこれ以上登録できない"), std::string::npos) << Report();
  ASSERT_EQ(Choice().List().options.size(), 10u);
  EXPECT_EQ(Choice().List().options.back().text, "o9");
  EXPECT_EQ(Choice().List().nextOrdinal, 10);
}

TEST_F(ChoiceRun, WindowSelStoresItsValuesAndReportsAnotherWindow) {
  Write(
      "window_sel 2 1 2 3 4 5 6 7 8 9 10 bars 13 14\r\nselect_center_on\r\nA=F2045\r\n"
      "select_center_off\r\nB=F2045\r\n");
  Run("", 1000);
  EXPECT_NE(Report().find("現在サポートされていないウィンドウＮｏ．"), std::string::npos);
  const ChoiceLook& look = engine->MainState().choice;
  EXPECT_EQ(NameOf(look.picture), "bars");
  for (int k = 0; k < 10; ++k) EXPECT_EQ(look.values[k], k + 1);
  EXPECT_EQ(look.TextY(), 6);
  EXPECT_EQ(look.argument13, 13);
  EXPECT_EQ(look.pictureY, 14);
  EXPECT_EQ(Register('A'), 1);
  EXPECT_EQ(Register('B'), 0);
}

// The look lies where saved games keep it: the picture at 3456, the ten values
// from 3520 (the text offset at 3540), the last two at 3560 and 3564.
TEST_F(ChoiceRun, TheLookIsSavedAtItsOffsets) {
  Write("window_sel 1 1 2 3 4 5 6 7 8 9 10 bars 13 14\r\nflag_update\r\n");
  Run("", 1000);
  const std::string bytes = game.Read("Save000.dat");
  ASSERT_EQ(bytes.size(), kGameStateSize);
  auto int_at = [&](size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  };
  EXPECT_EQ(bytes.substr(3456, 5), std::string("bars\0", 5));
  for (int k = 0; k < 10; ++k) EXPECT_EQ(int_at(3520 + 4 * static_cast<size_t>(k)), k + 1);
  EXPECT_EQ(int_at(3540), 6);
  EXPECT_EQ(int_at(3560), 13);
  EXPECT_EQ(int_at(3564), 14);
}

// Keys move the highlight round at both ends; Enter takes the highlighted option.
TEST_F(ChoiceRun, KeysMoveTheHoverWithWrap) {
  const struct {
    const char* name;
    std::vector<const char*> keys;
    int32_t answer;  // register S; 0: nothing taken
  } cases[] = {
      {"down from nothing is the first", {"Down"}, 1},
      {"up from nothing is the last", {"Up"}, 3},
      {"down past the last is the first", {"Down", "Down", "Down", "Down"}, 1},
      {"up past the first is the last", {"Down", "Up"}, 3},
      {"right and left move too", {"Right", "Right", "Left"}, 1},
      {"a hidden window has no hover", {"Down", "Esc", "Enter"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("def_sel あ\r\ndef_sel い\r\ndef_sel う\r\nselect2 1\r\n");
    std::string events;
    int ms = 200;
    for (const char* key : c.keys) events += std::to_string(ms += 100) + " key " + key + "\n";
    events += std::to_string(ms += 100) + " key Enter\n";
    Run(events, 2000);
    EXPECT_EQ(Register('S'), c.answer);
  }
}

// select exchanges two options outside debug mode; with one there is nothing to
// exchange, so it keeps its place and ordinal.
TEST_F(ChoiceRun, SelectWithOneOptionNeverExchanges) {
  Write("def_sel NULL\r\ndef_sel ひとつ\r\nselect 1\r\n");
  // One option: spacing 167, its text at y = 178.
  Run("300 move 400 188\n400 click\n");
  EXPECT_EQ(Register('S'), 2);
}

// select exchanges two options at most (any seed of the generator), and each
// option keeps its ordinal wherever it is shown.
TEST_F(ChoiceRun, SelectExchangesAtMostTwoOptionsWithTheirOrdinals) {
  Write("def_sel あ\r\ndef_sel いい\r\ndef_sel ううう\r\nselect 1\r\n");
  Run("", 1000);
  const std::vector<ChoiceList::Option>& options = Choice().List().options;
  ASSERT_EQ(options.size(), 3u);
  int moved = 0;
  for (int j = 0; j < 3; ++j) {
    const ChoiceList::Option& option = options[static_cast<size_t>(j)];
    EXPECT_EQ(option.text.size(), 2u * static_cast<size_t>(option.ordinal + 1));
    // The label of row j is the text of the option listed there.
    EXPECT_EQ(At(slot::kChoiceTexts + j).GetWidth(), static_cast<int>(option.text.size()) * 12 + 4);
    moved += option.ordinal != j;
  }
  EXPECT_TRUE(moved == 0 || moved == 2) << moved;
}

// In debug mode the options keep the order the script gave them.
TEST_F(ChoiceRun, InDebugModeSelectNeverExchanges) {
  mode = test::RunMode::Debug;
  for (int k = 0; k < 4; ++k) {
    Write("def_sel あ\r\ndef_sel い\r\ndef_sel う\r\nselect 1\r\n");
    // The last of three options: its text at y = 260.
    Run("300 move 400 270\n400 click\n", 1000);
    EXPECT_EQ(Register('S'), 3);
  }
}

TEST_F(ChoiceRun, ATakenOptionIsGreyTheNextTime) {
  const struct {
    const char* settings;
    bool grey;
  } cases[] = {{"", true}, {"[Message]\nSelected=0\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    std::filesystem::remove(game / "SaveXXX.dat");
    Write("@top\r\ndef_sel あ\r\ndef_sel い\r\nselect2 1\r\nA=A+1\r\ngoto top\r\n");
    // Two options at y = 122 and 233: the second is taken, then the choice comes again.
    Run("300 move 400 243\n400 click\n", 1500, c.settings);
    ASSERT_EQ(Register('A'), 1);
    EXPECT_GT(WhitePixels(0), 0);
    if (c.grey)
      EXPECT_EQ(WhitePixels(1), 0);
    else
      EXPECT_GT(WhitePixels(1), 0);
  }
}

// The state at the choice is saved before the answer; going back to the last
// choice brings it again, with the option taken shown grey.
TEST_F(ChoiceRun, TheLastChoiceComesBackWithTheTakenOptionGrey) {
  Write("B=7\r\ndef_sel あ\r\ndef_sel い\r\nselect2 1\r\nB=8\r\nう\r\nkey\r\n");
  Run("300 move 400 243\n400 click\n900 menu CmPrev\n", 2000);
  ASSERT_TRUE(game.Exists("Save900.dat"));
  // Back at the choice: the answer's work is undone and the option stands grey.
  EXPECT_EQ(Register('B'), 7);
  EXPECT_TRUE(At(slot::kChoiceTexts + 1).IsLoaded());
  EXPECT_GT(WhitePixels(0), 0);
  EXPECT_EQ(WhitePixels(1), 0);
}

// The button bar's last-choice button does what the menu item does.
TEST_F(ChoiceRun, TheLastChoiceButtonGoesBackToTheChoice) {
  // The button bar stands at (window x + 332, window y + 34); this button's picture is
  // opaque over its first 40 x 20 pixels.
  test::PsdSpec button;
  button.width = 40;
  button.height = 20;
  button.channels = 4;
  button.negative_count = true;
  button.layers.push_back(test::SolidLayer(0, 0, 20, 40, 0xFF8090A0));
  game.Write("cg/_iPrevSel.psd", test::WritePsd(button));
  Write("B=7\r\ndef_sel あ\r\ndef_sel い\r\nselect2 1\r\nB=8\r\nう\r\nkey\r\n");
  Run("300 move 400 243\n400 click\n900 move 350 444\n1000 click\n", 3000);
  ASSERT_TRUE(game.Exists("Save900.dat"));
  EXPECT_EQ(Register('B'), 7);
  EXPECT_TRUE(At(slot::kChoiceTexts + 1).IsLoaded());
}

// The A key switches auto mode at a choice as at a page, and the auto button (a third
// frame for the mode) shows it at once: on from the page before, then off, then on.
TEST_F(ChoiceRun, TheAKeySwitchesAutoModeAtAChoiceAndItsButtonFollows) {
  test::PsdSpec button;
  button.width = 40;
  button.height = 20;
  button.channels = 4;
  button.negative_count = true;
  for (uint32_t argb : {0xFF5A6EA0u, 0xFF96BEFFu, 0xFFFFA050u})
    button.layers.push_back(test::SolidLayer(0, 0, 20, 40, argb));
  game.Write("cg/_iAuto.psd", test::WritePsd(button));
  Write("あ\r\nret\r\ndef_sel え\r\ndef_sel お\r\nselect2 1\r\nB=1\r\n");
  const struct {
    const char* events;
    bool on;
  } cases[] = {{"200 key A\n", true},
               {"200 key A\n1000 key A\n", false},
               {"200 key A\n1000 key A\n1200 key A\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    // Auto mode passes the page after 100 ms; the choice holds.
    Run(c.events, 1500, "[Skip]\nWait=0\n");
    EXPECT_EQ(Register('B'), 0);
    EXPECT_EQ(engine->Script()->AutoMode(), c.on);
    Sprite& auto_button = At(slot::kFirstButton + 6);
    ASSERT_TRUE(auto_button.IsVisible());
    EXPECT_EQ(auto_button.GetFrame(), c.on ? 2 : 0);
  }
}

TEST_F(ChoiceRun, FastForwardStopsAtAChoice) {
  Write("あ\r\nret\r\nい\r\nret\r\nA=1\r\ndef_sel え\r\ndef_sel お\r\nselect2 1\r\nB=1\r\n");
  // G at the first page skips to the choice even over unread pages.
  Run("200 key g\n", 3000, "[SkipSelect]\nUnread=0\n");
  EXPECT_FALSE(engine->Script()->FastForward());
  EXPECT_EQ(Register('A'), 1);
  EXPECT_EQ(Register('B'), 0);  // the choice waits
  EXPECT_TRUE(At(slot::kChoiceTexts).IsVisible());
  EXPECT_FALSE(At(slot::kFastForwardIndicator).IsVisible());
}

// Skipping to the next choice from a choice stops where it is.
TEST_F(ChoiceRun, SkippingToTheNextChoiceAtAChoiceStaysAtIt) {
  Write("def_sel あ\r\ndef_sel い\r\nselect2 1\r\nA=1\r\n");
  Run("300 key g\n500 move 400 243\n600 click\n", 1500);
  EXPECT_EQ(Register('S'), 2);
  EXPECT_FALSE(engine->Script()->FastForward());
  EXPECT_FALSE(At(slot::kFastForwardIndicator).IsLoaded());
}

TEST_F(ChoiceRun, TheQuestionAndSpeakerShowInTheWindowAndGoAfterwards) {
  Write(
      "window 2 20 370 180 36 0 6 7 1 NULL 0 0\r\n"
      "def_selmes どうする？\r\ndef_selmes2 小春\r\ndef_sel あ\r\ndef_sel い\r\nselect2 1\r\n"
      "F1=1\r\nwait 1\r\n");
  Run("", 1000);
  MessageState& message =
      engine->Script()->FindModule<MessageModule>()->StateFor(*engine->Script());
  EXPECT_EQ(SjisToUtf8(message.page), "どうする？");
  EXPECT_TRUE(At(slot::kMessageText).IsVisible());
  EXPECT_EQ(At(slot::kMessageText).GetX(), 20);
  EXPECT_EQ(At(slot::kMessageText).GetY(), 400 + 20);
  EXPECT_EQ(SjisToUtf8(message.speaker), "小春");

  Run("300 move 400 132\n400 click\n", 1500);
  EXPECT_EQ(Register('S'), 1);
  EXPECT_FALSE(At(slot::kMessageText).IsLoaded());
  EXPECT_FALSE(At(slot::kNameSurface).IsLoaded());
  EXPECT_TRUE(engine->Script()->FindModule<MessageModule>()->StateFor(*engine->Script()).newPage);
}

// Three bars, the cursor on the second: its highlight shows through the bar.
TEST_F(ChoiceRun, SnapshotOfThreeBarsAndTheHighlight) {
  WriteBars();
  Write(std::string(kLook) +
        "def_selmes どこへ行こう？\r\ndef_sel 屋上へ行く\r\ndef_sel 教室に残る\r\n"
        "def_sel 帰る\r\nselect2 1\r\n");
  snapshots = {1000};
  Run("500 move 200 190\n", 1200);
  EXPECT_EQ(Choice().Hovered(), 1);
  RgbaImage image;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(1000), image));
  auto pixel = [&](int x, int y) { return test::PixelAt(image, x, y) & 0xFFFFFF; };
  // Bar rows start 2 pixels above the picture offset: 96, 179, 262.
  const uint32_t plain = pixel(150, 96 + 30), lit = pixel(150, 179 + 30);
  EXPECT_EQ(plain, pixel(150, 262 + 30));
  EXPECT_NE(plain, lit);
  EXPECT_GT(lit >> 16 & 0xFF, plain >> 16 & 0xFF);  // the gold highlight behind it
  EXPECT_EQ(pixel(50, 96 + 30), pixel(50, 50));     // beside the bars the stage is untouched
}

// While a choice waits the menus are refreshed with next choice off; after it they are
// all off until the next page end.
TEST_F(ChoiceRun, TheMenusAroundAChoice) {
  Write("def_sel あ\r\ndef_sel い\r\nselect2 1\r\nwait 2\r\nう\r\nret\r\n");
  const std::string pick = "300 move 400 243\n400 click\n";
  struct Case {
    const char* when;
    std::string events;
    uint32_t maxMs;
    bool quickSave, nextChoice, lastChoice;
  } cases[] = {
      {"during", "", 1000, true, false, false},
      {"after", pick, 1500, false, false, false},
      {"at the next page end", pick, 3500, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Run(c.events, c.maxMs);
    const MainMenuState& menu = *engine->MainMenu();
    EXPECT_EQ(menu.quickSave, c.quickSave);
    EXPECT_EQ(menu.nextChoice, c.nextChoice);
    EXPECT_EQ(menu.lastChoice, c.lastChoice);  // Save900.dat is written by the pick
    EXPECT_FALSE(menu.quickLoad);
  }
}

}  // namespace
}  // namespace vizido
