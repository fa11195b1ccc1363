// title_menu_test.cpp -- the title menu, the affection bar and the date on a headless
// engine driven by scripted input
#include "screens/title_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "scene/system_commands.h"
#include "screens/title_screen.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

// Tests for the title menu, the date text and the affection bar, each run on a headless engine. A
// TitleRun test first writes a game folder: a background and five button pictures, plus the "open"
// script through Write. It then sets the snapshot times, the mode and the local time, and calls
// Run with timed input lines such as "300 move x y". Run replaces the engine pointer, so Title(),
// State() and the snapshot pixels are read only after it. TitleMenu item stepping and FormatDate
// are also checked directly, without an engine.
constexpr uint32_t kNormal = 0xFF404040, kLit = 0xFFE8C030;
// Each button's drawing within its 288 x 333 picture placed at (512, 267): a band
// 40 high, 160 wide, one under the other; the picture is transparent elsewhere.
constexpr int kButtonTop[5] = {0, 50, 100, 150, 200};
constexpr int kButtonWidth = 160, kButtonHeight = 40;

// Builds a 288 x 333 button picture with two layers covering the same band, rows top to bottom and
// columns 0 to 160: the first layer in kNormal and the second in kLit. Everything else in the
// picture stays transparent, which the hit tests rely on.
std::vector<uint8_t> ButtonPsd(int top, int bottom) {
  test::PsdSpec spec;
  spec.width = 288;
  spec.height = 333;
  spec.channels = 4;
  spec.negative_count = true;
  spec.layers.push_back(test::SolidLayer(top, 0, bottom, kButtonWidth, kNormal));
  spec.layers.push_back(test::SolidLayer(top, 0, bottom, kButtonWidth, kLit));
  return test::WritePsd(spec);
}

// The centre of a button's band on the stage.
std::string MoveOnto(int item, int ms) {
  // For item 0 at 300 ms this gives "300 move 592 287": x is 512 + 160 / 2 and y is 267 + 0 + 40 /
  // 2.
  return std::to_string(ms) + " move " + std::to_string(512 + kButtonWidth / 2) + " " +
         std::to_string(267 + kButtonTop[item] + kButtonHeight / 2) + "\n";
}

class TitleRun : public testing::Test {
 protected:
  void SetUp() override {
    game.WriteEmptyContainer("wav.dat");
    game.Write("cg/_MnBack.bmp", test::SolidBmp(800, 600, 0x203050));
    // substr(3) drops the first three characters of each title::kButtons entry to get the file
    // name under cg/. A test can then overwrite one button, as the overlap test does with
    // cg/_MnEnd.psd.
    for (int i = 0; i < 5; ++i)
      game.Write("cg/" + std::string(title::kButtons[i].substr(3)),
                 ButtonPsd(kButtonTop[i], kButtonTop[i] + kButtonHeight));
  }
  void Write(const std::string& utf8_script) { game.WriteScript("open", utf8_script); }

  // The options are copied from the fixture's fields at call time, so snapshots, mode and
  // local_time must be set before Run. max_ms caps the headless clock, and Run can be called again
  // on the same folder to start a fresh engine.
  void Run(const std::string& events = "", uint32_t max_ms = 3000) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.headless.local_time = local_time;
    options.events = events;
    options.snapshots = snapshots;
    options.mode = mode;
    run.Run(options);
    engine = run.engine.get();
  }

  TitleMenuModule& Title() { return *engine->Script()->FindModule<TitleMenuModule>(); }
  GameState& State() { return engine->MainState(); }
  std::string Report() { return run.Report(); }
  // Returns 0 when the snapshot PNG can't be read. The alpha byte is masked off, so callers
  // compare 0xRRGGBB values.
  uint32_t SnapshotPixel(uint32_t ms, int x, int y) {
    RgbaImage image;
    if (!ReadPngRgba(run.SnapshotPath(ms), image)) return 0;
    return test::PixelAt(image, x, y) & 0xFFFFFF;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  std::vector<uint32_t> snapshots;
  std::optional<platform::LocalTime> local_time;
  test::RunMode mode = test::RunMode::Normal;
};

// While the extras are locked, one step down from load lands on options. Stepping past exit wraps
// to start, and kNone enters at start going down or at exit going up.
TEST(TitleItems, UpAndDownGoRoundAndPassOverALockedExtrasItem) {
  const struct {
    int from, by;
    bool extras;
    int to;
  } cases[] = {
      {title::kLoad, 1, false, title::kOptions}, {title::kOptions, -1, false, title::kLoad},
      {title::kLoad, 1, true, title::kExtras},   {title::kExit, 1, false, title::kStart},
      {title::kStart, -1, false, title::kExit},  {title::kNone, 1, false, title::kStart},
      {title::kNone, -1, false, title::kExit},
  };
  for (const auto& c : cases)
    EXPECT_EQ(title::StepItem(c.from, c.by, c.extras), c.to) << c.from << " by " << c.by;
}

// The pointer rests on load from 300 ms and Down is pressed at 800 ms. By 1500 ms only options is
// lit. The locked extras band shows the 0x203050 background because no button is drawn there.
TEST_F(TitleRun, KeyDownFromLoadGoesToOptionsWithTheExtrasLocked) {
  Write("menu\r\n");
  snapshots = {1500};
  Run(MoveOnto(title::kLoad, 300) + "800 key Down\n");
  EXPECT_EQ(Title().highlighted, title::kOptions);
  EXPECT_FALSE(Title().extrasUnlocked);
  // The options button lit, load and the missing extras not.
  EXPECT_EQ(SnapshotPixel(1500, 600, 267 + kButtonTop[title::kOptions] + 5), kLit & 0xFFFFFF);
  // x = 600 lies inside every band (512 to 672), and +5 rows puts the sample just inside the top
  // of the band.
  EXPECT_EQ(SnapshotPixel(1500, 600, 267 + kButtonTop[title::kLoad] + 5), kNormal & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(1500, 600, 267 + kButtonTop[title::kExtras] + 5), 0x203050u);
}

TEST_F(TitleRun, TheExtrasItemShowsWithFlag2000) {
  Write("F2000=1\r\nmenu\r\n");
  Run(MoveOnto(title::kLoad, 300) + "800 key Down\n");
  EXPECT_TRUE(Title().extrasUnlocked);
  EXPECT_EQ(Title().highlighted, title::kExtras);
}

// In Debug mode the "menu CmOmake" event at 300 ms unlocks the extras with no flag set. Down from
// load at 1000 ms then reaches extras, and extras is lit in the 1500 ms snapshot.
TEST_F(TitleRun, TheDebugSwitchShowsTheExtrasItemAtOnce) {
  Write("menu\r\n");
  mode = test::RunMode::Debug;
  snapshots = {1500};
  Run("300 menu CmOmake\n" + MoveOnto(title::kLoad, 900) + "1000 key Down\n");
  EXPECT_TRUE(Title().extrasUnlocked);
  EXPECT_EQ(Title().highlighted, title::kExtras);
  EXPECT_EQ(SnapshotPixel(1500, 600, 267 + kButtonTop[title::kExtras] + 5), kLit & 0xFFFFFF);
}

TEST_F(TitleRun, TheMouseOverATransparentPartOfAButtonHighlightsNothing) {
  Write("menu\r\n");
  // Inside the start button's picture, right of its drawing.
  Run(MoveOnto(title::kStart, 300) + "600 move 700 277\n");
  EXPECT_EQ(Title().highlighted, title::kNone);
}

TEST_F(TitleRun, OfTwoOverlappingButtonsTheHigherIndexWins) {
  // The exit button's drawing covers the options button's.
  game.Write("cg/_MnEnd.psd", ButtonPsd(kButtonTop[title::kOptions], kButtonTop[title::kExit]));
  Write("menu\r\n");
  Run(MoveOnto(title::kOptions, 300));
  EXPECT_EQ(Title().highlighted, title::kExit);
}

// A finger lights a button while it is on it and presses it when it lifts on it, having
// moved there or not; lifted off it, nothing. Once it lifted nothing stays lit, as no
// pointer is left there (a long press, a right click, leaves the menu up).
TEST_F(TitleRun, AFingerLightsAButtonAndPressesItWhereItLiftsOnIt) {
  // The x offsets in the cases are from the button's left edge: 80 and 140 fall inside its
  // 160-wide band and 200 falls outside it. Every case is sampled at left + 150.
  const int left = 512, middle = 267 + kButtonTop[title::kStart] + kButtonHeight / 2;
  auto on_start = [&](const char* word, uint32_t ms, int x) {
    return std::to_string(ms) + " " + word + " " + std::to_string(left + x) + " " +
           std::to_string(middle) + "\n";
  };
  const struct {
    const char* name;
    std::string events;
    bool started;
  } cases[] = {
      {"a tap", on_start("touchdown", 300, 80) + on_start("touchup", 400, 80), true},
      {"moved along the button",
       on_start("touchdown", 300, 20) + on_start("touchmove", 350, 80) +
           on_start("touchup", 400, 140),
       true},
      {"moved along it slowly (no long press)",
       on_start("touchdown", 300, 20) + on_start("touchmove", 700, 80) +
           on_start("touchup", 1100, 140),
       true},
      {"slid off it", on_start("touchdown", 300, 80) + on_start("touchup", 400, 200), false},
      {"a long press", on_start("touchdown", 300, 80) + on_start("touchup", 1100, 80), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The script is rewritten each round, and C=C+1 runs only once the menu has returned after
    // start was pressed. A C of 1 therefore means started.
    Write("menu\r\nC=C+1\r\n");
    // Only the cases that do not start are sampled at 1500 ms, where the menu must still be up
    // with the button back to normal.
    snapshots = c.started ? std::vector<uint32_t>{350} : std::vector<uint32_t>{350, 1500};
    Run(c.events, 2000);
    // Registers are indexed from 'A', so 'C' - 'A' selects register 2.
    EXPECT_EQ(State().registers['C' - 'A'], c.started ? 1 : 0);
    EXPECT_EQ(SnapshotPixel(350, left + 150, middle), kLit & 0xFFFFFF);
    if (c.started) continue;
    EXPECT_EQ(Title().highlighted, title::kNone);
    EXPECT_EQ(SnapshotPixel(1500, left + 150, middle), kNormal & 0xFFFFFF);
  }
}

TEST_F(TitleRun, StartClearsTheGameButKeepsTheGlobalFlags) {
  // Start is expected to zero F10, F1023 and register B, keep F1500 and F2030, and delete the
  // resume slot Save700.dat.
  Write("F10=7 F1023=2 F1500=3 F2030=4 B=9\r\nmenu\r\nC=C+1\r\n");
  game.Write("Save700.dat", std::string("resume"));
  Run(MoveOnto(title::kStart, 300) + "500 click\n");
  const GameState& s = State();
  EXPECT_EQ(s.flags[10], 0);
  EXPECT_EQ(s.flags[1023], 0);
  EXPECT_EQ(s.flags[1500], 3);
  EXPECT_EQ(s.flags[2030], 4);
  EXPECT_EQ(s.registers['B' - 'A'], 0);
  EXPECT_EQ(s.registers['C' - 'A'], 1);  // the script went on after the menu
  EXPECT_STREQ(s.scriptName, "open");
  EXPECT_FALSE(game.Exists("Save700.dat"));
  EXPECT_FALSE(engine->Screens().Within(Place::TitleMenu));
}

TEST_F(TitleRun, TheMenuRunsOnTheSystemDataWithTheRunningSwitches) {
  // Save000.dat is written with F1100 = 1, switch F2030 = 9 and register A = 5. After start, F1100
  // comes from the file and F2030 keeps the running 4 rather than the file's 9.
  auto saved = std::make_unique<GameState>();
  ResetGameState(*saved);
  saved->flags[1100] = 1;
  saved->flags[2030] = 9;
  saved->registers[0] = 5;
  ASSERT_TRUE(WriteStateRecord(game / "Save000.dat", *saved));
  Write("F2030=4\r\nmenu\r\n");
  Run(MoveOnto(title::kStart, 300) + "500 click\n");
  EXPECT_EQ(State().flags[1100], 1);
  EXPECT_EQ(State().flags[2030], 4);
  EXPECT_EQ(State().registers[0], 0);  // start cleared what the file held
}

TEST_F(TitleRun, ADamagedSystemDataFileIsReportedAndReadAsEmpty) {
  // A Save000.dat of kGameStateSize bytes, all 0x01, counts as damaged. The F1500 = 1 set by the
  // script before the menu is gone afterwards, which shows the system data read in as empty
  // replaced it.
  game.Write("Save000.dat", std::string(kGameStateSize, '\x01'));
  Write("F1500=1\r\nmenu\r\n");
  Run(MoveOnto(title::kStart, 300) + "500 click\n");
  EXPECT_NE(Report().find("system-error\tSystem Error\tSCRIPT (136)\\nセーブデータが壊れています "
                          "Save000.dat"),
            std::string::npos)
      << Report();
  EXPECT_EQ(State().flags[1500], 0);
}

TEST_F(TitleRun, FlagUpdateNeverClearsAGlobalFlagNorChangesTheSwitchesInTheFile) {
  // First game: F1100 and a switch; the second clears F1100 and changes the switch.
  Write(
      "F1100=1 F2046=1\r\nflag_update\r\nmenu\r\nF1100=0 F1200=1 F2046=0 F2030=7\r\n"
      "flag_update\r\n");
  Run(MoveOnto(title::kStart, 300) + "500 click\n");
  auto file = std::make_unique<GameState>();
  ASSERT_EQ(ReadStateRecord(game / "Save000.dat", *file), RecordReadResult::Ok);
  EXPECT_EQ(file->flags[1100], 1);
  EXPECT_EQ(file->flags[1200], 1);
  EXPECT_EQ(file->flags[2046], 0);  // as the first write found it: no file, no switches
  EXPECT_EQ(file->flags[2030], 0);
}

TEST_F(TitleRun, ExitAsksTheCloseQuestion) {
  Write("menu\r\nA=1\r\n");
  // Register A staying 0 shows that choosing exit never returned from menu into the rest of the
  // script.
  Run(MoveOnto(title::kExit, 300) + "500 click\n", 0);
  EXPECT_NE(Report().find("question\t確認\t本当に終了してもよろしいですか？"), std::string::npos);
  EXPECT_EQ(State().registers[0], 0);
  EXPECT_LT(run.Ticks(), 2000u);
}

// The system data may name a story script; quitting at the title still writes no
// resume slot, and the screen is cleared.
TEST_F(TitleRun, ClosingAtTheTitleWritesNoResumeSlot) {
  auto saved = std::make_unique<GameState>();
  ResetGameState(*saved);
  CopyName(saved->scriptName, "s01");
  ASSERT_TRUE(WriteStateRecord(game / "Save000.dat", *saved));
  game.WriteScript("s01", "A=1\r\n");
  Write("menu\r\n");
  // No input is given during the 1000 ms run, and the close question shows up in the report
  // anyway. The s01 script named in the system data is written, but no Save700.dat may appear.
  Run("", 1000);
  EXPECT_NE(Report().find("question\t確認"), std::string::npos);
  EXPECT_FALSE(game.Exists("Save700.dat"));
  EXPECT_FALSE(engine->SpriteAt(title::kBackgroundSlot)->IsLoaded());
  EXPECT_FALSE(engine->Screens().Within(Place::TitleMenu));
}

// The expected text shows %y and %Y both give the four-digit year, and %m, %M, %d and %D give
// unpadded numbers. %h, %n and %S are padded to two digits: 9 h becomes ０９. Unknown codes such as
// %q and %z are dropped, and a lone % is kept.
TEST(DateText, DigitsAreFullWidthAndOtherBytesStay) {
  const platform::LocalTime t{
      .year = 2007, .month = 3, .day = 2, .hour = 9, .minute = 5, .second = 7};
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"%y/%m/%d %h:%n", "２００７/３/２ ０９:０５"},
      {"%Y年%M月%D日%S秒", "２００７年３月２日０７秒"},
      {"%q%z!", "!"},
      {"%", "%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SjisToUtf8(FormatDate(Utf8ToSjis(c.format), t)), c.text) << c.format;
  // Bounded, and never half a character.
  std::string long_format;
  // 400 "%y" codes would give 400 x 4 full-width digits of 2 bytes each, which is 3200 bytes. The
  // output must stay within kDateTextSize - 1 and at an even length.
  for (int i = 0; i < 400; ++i) long_format += "%y";
  const std::string text = FormatDate(long_format, t);
  EXPECT_LE(text.size(), kDateTextSize - 1);
  EXPECT_EQ(text.size() % 2, 0u);
}

TEST_F(TitleRun, DateDispPrintsTheHeadlessClocksDate) {
  local_time = platform::LocalTime{.year = 2007, .month = 3, .day = 2, .hour = 9, .minute = 5};
  Write("window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\ndate_disp 100 200 %y/%m/%d\r\nA=1\r\n");
  snapshots = {500};
  Run("1000 click\n", 3000);
  EXPECT_EQ(State().registers[0], 1);  // the click ended the wait
  RgbaImage image;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(500), image));
  int white = 0;
  // The box is 100 x 28 pixels from (100, 200). More than 50 white pixels there shows the date
  // text was drawn.
  for (int y = 200; y < 228; ++y)
    for (int x = 100; x < 100 + 12 * 8 + 4; ++x)
      white += (test::PixelAt(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(white, 50);
}

// Each of the four name plates has four layers, used as cells: 0 and 1 dark grey, 2 blue, 3
// orange, each placed at its own x range. The close picture fills x 780 to 800. In each gauge
// picture, cell c is 10 * (c / 2 + 1) pixels wide and green when c is odd; cell 5, for example, is
// 30 wide and green.
class AffectionRun : public TitleRun {
 protected:
  void WriteBar() {
    auto plate = [](int left, int right) {
      test::PsdSpec spec;
      spec.width = 800;
      spec.height = 40;
      spec.channels = 4;
      spec.negative_count = true;
      for (uint32_t argb : {0xFF303030u, 0xFF303030u, 0xFF6080C0u, 0xFFE0A040u})
        spec.layers.push_back(test::SolidLayer(4, left, 36, right, argb));
      return test::WritePsd(spec);
    };
    game.Write("cg/_KoNa.psd", plate(10, 90));
    game.Write("cg/_KoCu.psd", plate(210, 290));
    game.Write("cg/_KoYu.psd", plate(400, 480));
    game.Write("cg/_KoSh.psd", plate(595, 675));
    test::PsdSpec close;
    close.width = 800;
    close.height = 40;
    close.channels = 4;
    close.negative_count = true;
    close.layers.push_back(test::SolidLayer(0, 780, 40, 800, 0xFF802020));
    game.Write("cg/_KoClose.psd", test::WritePsd(close));
    for (const char* name : {"cg/_KoPara.psd", "cg/_KoPara2.psd"}) {
      test::PsdSpec gauge;
      gauge.width = 100;
      gauge.height = 16;
      gauge.channels = 4;
      gauge.negative_count = true;
      for (int cell = 0; cell < 10; ++cell)
        gauge.layers.push_back(
            test::SolidLayer(4, 0, 12, 10 * (cell / 2 + 1), cell % 2 ? 0xFF40C040u : 0xFFF0F040u));
      game.Write(name, test::WritePsd(gauge));
    }
  }
};

TEST_F(AffectionRun, NothingIsDrawnWithF100Zero) {
  WriteBar();
  // F101 is set but F100 is not. Both the plate sample and the close-button sample must stay black
  // (0).
  Write("F101=3\r\nkoukando_disp 1\r\nwait 1\r\n");
  snapshots = {800};
  Run("", 1500);
  EXPECT_EQ(SnapshotPixel(800, 50, 20), 0u);
  EXPECT_EQ(SnapshotPixel(800, 790, 20), 0u);
}

TEST_F(AffectionRun, TheBarShowsPlatesAndGauges) {
  WriteBar();
  Write("F100=1 F101=3 F102=1 F104=5\r\nkoukando_disp 2\r\nwait 1\r\n");
  snapshots = {800};
  Run("", 1500);
  // Character 2 is the focus: its plate at cell 3, the others at cell 0.
  EXPECT_EQ(SnapshotPixel(800, 250, 20), 0xE0A040u);
  EXPECT_EQ(SnapshotPixel(800, 50, 10), 0x303030u);
  // Character 1's gauge: cell 2 x 3 - 2 + 1 = 5, 30 pixels wide at (98, 16).
  EXPECT_EQ(SnapshotPixel(800, 98 + 25, 24), 0x40C040u);
  // x = 98 + 35 is past the gauge's 30-pixel cell, so the pixel there stays black.
  EXPECT_EQ(SnapshotPixel(800, 98 + 35, 24), 0u);
  EXPECT_EQ(SnapshotPixel(800, 790, 20), 0x802020u);
}

TEST_F(AffectionRun, APageEndDrawsTheBarAgainWithNoCharacterNamed) {
  WriteBar();
  Write(
      "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\nF100=1 F101=3\r\n"
      "あ\r\nret\r\nwait 1\r\n");
  snapshots = {300, 1200};
  Run("600 click\n", 2000);
  // Before the click at 600 ms the page has not ended, and no bar is drawn yet.
  EXPECT_EQ(SnapshotPixel(300, 50, 20), 0u);
  // Every plate in focus at cell 2, at the setting's alpha 128 over black.
  const uint32_t plate = SnapshotPixel(1200, 50, 20);
  // Blue 0x6080C0 at alpha 128 over black gives 0x60 * 128 / 255 = 0x30, 0x80 to 0x40 and 0xC0 to
  // 0x60.
  EXPECT_EQ(plate, 0x304060u) << std::hex << plate;
}

// Three short pictures: each shows when the one before nears its end, and the
// sequence ends by itself once the third has played; a missing picture ends it too.
TEST_F(TitleRun, TheSkySequencePlaysItsThreePicturesAndEnds) {
  for (int i = 1; i <= 3; ++i) {
    test::PsdSpec sky;
    sky.width = 800;
    sky.height = 72;
    sky.channels = 4;
    sky.negative_count = true;
    for (int frame = 0; frame < 10; ++frame)
      sky.layers.push_back(test::SolidLayer(0, 0, 72, 800, 0xFF4080C0u + uint32_t(frame)));
    game.Write("cg/BlueSky" + std::to_string(i) + ".psd", test::WritePsd(sky));
  }
  Write("blue_sky\r\nA=1\r\nblue_sky\r\nB=1\r\n");
  Run("", 5000);
  EXPECT_EQ(State().registers[0], 1);
  EXPECT_EQ(State().registers[1], 1);
  // A run of under 4000 ms with A and B both set shows that both blue_sky calls ended on their
  // own. Slots 10, 12 and 14 must all be hidden by then.
  for (int slot : {10, 12, 14}) EXPECT_FALSE(engine->SpriteAt(slot)->IsVisible()) << slot;
  EXPECT_LT(run.Ticks(), 4000u);

  // The second Run reuses the same folder and script, now without the middle picture. B still
  // reaching 1 shows the sequence ends when a picture is missing.
  std::filesystem::remove(game / "cg/BlueSky2.psd");
  Run("", 5000);
  EXPECT_EQ(State().registers[1], 1);
}

}  // namespace
}  // namespace vizido
