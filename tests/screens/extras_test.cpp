// extras_test.cpp -- the extras screens on a headless engine: the gallery's counts and
// digits, the viewer's scrolling, a replay, the music room's sound, and bad data
#include "screens/extras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "render/sprite.h"
#include "screens/extras_screen.h"
#include "screens/title_screen.h"
#include "script/extras_data.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

constexpr uint32_t kTitleBack = 0x203050, kGalleryBack = 0x102030, kListBack = 0x301020;
// Frame j of every extras button is drawn in kFrameColour[j].
constexpr uint32_t kFrameColour[3] = {0xFF404040, 0xFF80C040, 0xFFE0A020};

// A picture of `frames` layers, each a rectangle of its frame's colour.
std::vector<uint8_t> Buttons(int width, int height, int left, int top, int right, int bottom,
                             int frames = 3) {
  test::PsdSpec spec;
  spec.width = width;
  spec.height = height;
  spec.channels = 4;
  spec.negative_count = true;
  for (int f = 0; f < frames; ++f)
    spec.layers.push_back(test::SolidLayer(top, left, bottom, right, kFrameColour[f % 3]));
  return test::WritePsd(spec);
}

uint32_t DigitColour(int d) { return 0xFF000000u | uint32_t(40 + d * 20) << 16 | 0x80; }

// The row's number in its colour: red the low byte, green the high one.
uint32_t RowColour(int row) { return uint32_t(row % 256) << 16 | uint32_t(row / 256) << 8 | 0x40; }

std::string Move(int ms, int x, int y) {
  return std::to_string(ms) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string Click(int ms) { return std::to_string(ms) + " click\n"; }
// The title's extras button, then the tab of screen 1..4.
std::string OpenExtras(int ms) { return Move(ms, 512 + 80, 267 + 100 + 20) + Click(ms + 200); }
std::string Tab(int ms, int tab) {
  return Move(ms, 382 + (tab - 1) * 100 + 45, 20) + Click(ms + 200);
}
std::string OnCell(int ms, int cell) {
  return Move(ms, extras::CellX(cell) + 60, extras::CellY(cell) + 45);
}

class ExtrasRun : public testing::Test {
 protected:
  void SetUp() override {
    game.WriteEmptyContainer("wav.dat");
    game.Write("cg/_MnBack.bmp", test::SolidBmp(800, 600, kTitleBack));
    for (int i = 0; i < 5; ++i)
      game.Write("cg/" + std::string(title::kButtons[i].substr(3)),
                 Buttons(288, 333, 0, i * 50, 160, i * 50 + 40, 2));
    game.Write("cg/_OmCgBack.bmp", test::SolidBmp(800, 600, kGalleryBack));
    game.Write("cg/_OmKsBack.bmp", test::SolidBmp(800, 600, kListBack));
    game.Write("cg/_OmMuBack.bmp", test::SolidBmp(800, 600, kListBack));
    game.Write("cg/_OmVoBack.bmp", test::SolidBmp(800, 600, kListBack));
    const char* tabs[] = {"_Om_Cg", "_Om_Ks", "_Om_Mu", "_Om_Vo"};
    for (int k = 0; k < 4; ++k)
      game.Write("cg/" + std::string(tabs[k]) + ".psd",
                 Buttons(400, 40, k * 100, 0, k * 100 + 90, 30));
    game.Write("cg/_OmCgRet.psd", Buttons(100, 40, 0, 0, 100, 40));
    for (int p = 1; p <= 6; ++p)
      game.Write("cg/_OmCgP" + std::to_string(p) + ".psd",
                 Buttons(300, 24, (p - 1) * 50, 0, (p - 1) * 50 + 48, 24));
    for (const char* arrow : {"_OmCg_Up", "_OmCg_Down", "_OmCg_Left", "_OmCg_Right"})
      game.Write("cg/" + std::string(arrow) + ".psd", Buttons(32, 32, 0, 0, 32, 32));
    test::PsdSpec digits;
    digits.width = 20;
    digits.height = 30;
    digits.channels = 4;
    digits.negative_count = true;
    for (int d = 0; d < 10; ++d)
      digits.layers.push_back(test::SolidLayer(0, 0, 30, 20, DigitColour(d)));
    game.Write("cg/_OmCgNo.psd", test::WritePsd(digits));
    game.Write("cg/_OmCg1.psd", Buttons(800, 600, 0, 0, 800, 600));
    game.Write("cg/_OmKs1.psd", Buttons(800, 600, 0, 0, 800, 600));
    for (int v = 1; v <= 5; ++v)
      game.Write("cg/v" + std::to_string(v) + ".bmp", test::SolidBmp(800, 600, 0x111111 * v));
    game.Write("wav/bgm12.wav", test::PcmWave(std::vector<int16_t>(44100, 0), 1, 44100, true));
  }

  void Data(const std::string& utf8) { game.Write("GameData.ini", Utf8ToSjis(utf8)); }
  // The flags the system data holds, and the title with the extras unlocked.
  void Script(const std::string& flags) {
    game.WriteScript("open", "F2000=1 " + flags + "\r\nflag_update\r\nmenu\r\nA=1\r\n");
  }

  void Run(const std::string& events, uint32_t max_ms) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.snapshots = snapshots;
    options.mode = mode;
    options.trace = trace;
    if (!audio_out.empty()) options.headless.audio_out = audio_out;
    Engine& started = run.Start(options);
    started.Debug().extrasAll = extras_all;
    started.Run();
    engine = &started;
  }

  uint32_t SnapshotPixel(uint32_t ms, int x, int y) {
    RgbaImage image;
    if (!ReadPngRgba(run.SnapshotPath(ms), image)) return 0;
    return test::PixelAt(image, x, y) & 0xFFFFFF;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  std::vector<uint32_t> snapshots;
  test::RunMode mode = test::RunMode::Normal;
  std::ostream* trace = nullptr;
  std::string audio_out;
  bool extras_all = false;  // the debug switch "おまけＡＬＬオン"
};

TEST(ExtrasCounts, AllSeenShowsTheTotalElseTheFraction) {
  const struct {
    int seen, total;
    bool always;
    const char* text;
  } cases[] = {{3, 5, false, "3/5"}, {5, 5, false, "5"}, {0, 5, false, "0/5"}, {5, 5, true, "5/5"}};
  for (const auto& c : cases)
    EXPECT_EQ(extras::CountText(c.seen, c.total, c.always), c.text) << c.seen << "/" << c.total;
}

TEST(ExtrasScroll, EightPixelsAFrameAndNeverBeyondTheEdges) {
  const struct {
    int pos, size, mouse, to;
  } cases[] = {
      {0, 1200, 599, -8},      {-592, 1200, 599, -600}, {-600, 1200, 599, -600},
      {-600, 1200, 0, -592},   {-4, 1200, 50, 0},       {0, 1200, 50, 0},
      {-100, 1200, 300, -100}, {0, 600, 599, 0},        {0, 1200, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extras::ScrollStep(c.pos, c.size, 600, c.mouse), c.to) << c.pos << " " << c.mouse;
  // From the top to the bottom edge of an 800 x 1200 picture in 75 frames.
  int pos = 0, frames = 0;
  for (; pos != -600 && frames < 1000; ++frames) pos = extras::ScrollStep(pos, 1200, 600, 599);
  EXPECT_EQ(frames, 75);
}

// The label in a cell's count slot is 12 pixels a byte plus 4 wide.
TEST_F(ExtrasRun, AGalleryCellCountsTheVariantsSeen) {
  Data("[Gallery1]\nCell0=v1,F1201,v2,F1202,v3,F1203,v4,F1204,v5,F1205\n");
  const struct {
    const char* flags;
    test::RunMode mode;
    const char* text;
  } cases[] = {
      {"F1201=1 F1202=1 F1203=1", test::RunMode::Normal, "3/5"},
      {"F1201=1 F1202=1 F1203=1 F1204=1 F1205=1", test::RunMode::Normal, "5"},
      {"F1201=1 F1202=1 F1203=1 F1204=1 F1205=1", test::RunMode::Debug, "5/5"},
  };
  for (const auto& c : cases) {
    Script(c.flags);
    mode = c.mode;
    snapshots = {1000};
    Run(OpenExtras(300), 1200);
    Sprite* label = engine->SpriteAt(extras::kFirstCountSlot);
    ASSERT_TRUE(label->IsLoaded()) << c.text;
    EXPECT_EQ(label->GetWidth(), int(std::strlen(c.text)) * 12 + 4) << c.text;
    EXPECT_EQ(label->GetX(), extras::CellX(0));
    // The cell shows frame 1 of the sheet: some variant was seen.
    EXPECT_EQ(SnapshotPixel(1000, extras::CellX(0) + 100, extras::CellY(0) + 80),
              kFrameColour[1] & 0xFFFFFF)
        << c.text;
  }
}

TEST_F(ExtrasRun, NothingSeenShowsASingleDigitZeroAtTheRight) {
  Data("[Gallery1]\nCell0=v1,F1201,v2,F1202\n[Gallery3]\nCell5=v3,F1203\n");
  Script("");
  snapshots = {1000};
  Run(OpenExtras(300), 1200);
  EXPECT_EQ(SnapshotPixel(1000, 497 + 5, 538 + 5), DigitColour(0) & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(1000, 466 + 5, 538 + 5), kGalleryBack);
  EXPECT_EQ(SnapshotPixel(1000, 435 + 5, 538 + 5), kGalleryBack);
  // A locked cell shows frame 0.
  EXPECT_EQ(SnapshotPixel(1000, extras::CellX(0) + 100, extras::CellY(0) + 80),
            kFrameColour[0] & 0xFFFFFF);
}

// The wheel (Page Up and Down in debug mode) and the left and right keys turn the
// pages round; the current page's tab shows frame 2.
TEST_F(ExtrasRun, PageKeysGoRoundBothWays) {
  Data("[Gallery1]\nCell0=v1,F1201\n[Gallery6]\nCell0=v2,F1202\n");
  game.Write("cg/_OmCg6.psd", Buttons(800, 600, 0, 0, 800, 600));
  Script("F1201=1");
  snapshots = {700, 1000, 1300, 1600};
  Run(OpenExtras(300) + "800 wheelup\n1100 key Right\n1400 key Left\n", 1800);
  auto tab = [&](uint32_t ms, int page) {
    return SnapshotPixel(ms, 389 + (page - 1) * 50 + 10, 77 + 10);
  };
  const uint32_t current = kFrameColour[2] & 0xFFFFFF, other = kFrameColour[0] & 0xFFFFFF;
  EXPECT_EQ(tab(700, 1), current);
  EXPECT_EQ(tab(1000, 6), current);
  EXPECT_EQ(tab(1000, 1), other);
  EXPECT_EQ(tab(1300, 1), current);
  EXPECT_EQ(tab(1600, 6), current);
}

// The gallery has as many pages as its table reaches: tabs for those alone, and the
// page keys go round them.
TEST_F(ExtrasRun, TheGalleryShowsTabsForItsPagesOnly) {
  Data("[Gallery1]\nCell0=v1,F1201\n[Gallery2]\nCell0=v2,F1202\n");
  game.Write("cg/_OmCg2.psd", Buttons(800, 600, 0, 0, 800, 600));
  Script("F1201=1");
  snapshots = {700, 1000, 1300};
  Run(OpenExtras(300) + "800 key Right\n1100 key Right\n", 1500);
  auto tab = [&](uint32_t ms, int page) {
    return SnapshotPixel(ms, 389 + (page - 1) * 50 + 10, 77 + 10);
  };
  const uint32_t current = kFrameColour[2] & 0xFFFFFF;
  EXPECT_EQ(tab(700, 1), current);
  EXPECT_EQ(tab(700, 3), kGalleryBack);
  EXPECT_EQ(tab(1000, 2), current);
  EXPECT_EQ(tab(1300, 1), current);
  for (int page = 3; page <= 6; ++page)
    EXPECT_FALSE(engine->SpriteAt(140 + page - 1)->IsLoaded()) << page;
}

// The debug switch shows the extras item without F2000 and unlocks every picture.
TEST_F(ExtrasRun, TheDebugSwitchUnlocksEverything) {
  Data("[Gallery1]\nCell0=v1,F1201,v2,F1202\n");
  game.WriteScript("open", "menu\r\nA=1\r\n");
  extras_all = true;
  snapshots = {1000};
  Run(OpenExtras(300), 1200);
  EXPECT_EQ(engine->SpriteAt(extras::kFirstCountSlot)->GetWidth(), 3 * 12 + 4);  // "2/2"
  EXPECT_EQ(SnapshotPixel(1000, extras::CellX(0) + 100, extras::CellY(0) + 80),
            kFrameColour[1] & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(1000, 435 + 5, 538 + 5), DigitColour(1) & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(1000, 466 + 5, 538 + 5), DigitColour(0) & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(1000, 497 + 5, 538 + 5), DigitColour(0) & 0xFFFFFF);
}

TEST_F(ExtrasRun, ThePercentageCountsEveryPage) {
  // Two of three pictures over two pages: 66 %.
  Data("[Gallery1]\nCell0=v1,F1201,v2,F1202\n[Gallery3]\nCell5=v3,F1203\n");
  Script("F1201=1 F1203=1");
  snapshots = {1000};
  Run(OpenExtras(300), 1200);
  EXPECT_EQ(SnapshotPixel(1000, 435 + 5, 538 + 5), kGalleryBack);
  EXPECT_EQ(SnapshotPixel(1000, 466 + 5, 538 + 5), DigitColour(6) & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(1000, 497 + 5, 538 + 5), DigitColour(6) & 0xFFFFFF);
}

// An 800 x 1200 picture whose rows carry their numbers: with the mouse held at the
// bottom it scrolls up to its bottom edge and stops there, the arrows following.
TEST_F(ExtrasRun, TheViewerScrollsATallPictureToItsBottomEdge) {
  test::BmpSpec tall;
  tall.width = 800;
  tall.height = 1200;
  for (int row = 0; row < 1200; ++row) tall.values.insert(tall.values.end(), 800, RowColour(row));
  game.Write("cg/tall.bmp", test::WriteBmp(tall));
  Data("[Gallery1]\nCell1=tall,F1210\n");
  Script("F1210=1");
  snapshots = {1100, 1500, 4000};
  Run(OpenExtras(300) + OnCell(700, 1) + Click(900) + Move(1000, 400, 350) + Move(1200, 400, 599),
      4200);
  auto row_at_top = [&](uint32_t ms) {
    uint32_t rgb = SnapshotPixel(ms, 300, 0);
    return int(rgb >> 16) + 256 * int((rgb >> 8) & 0xFF);
  };
  EXPECT_EQ(row_at_top(1100), 0);
  const int partway = row_at_top(1500);
  EXPECT_GT(partway, 0);
  EXPECT_LT(partway, 600);
  EXPECT_EQ(partway % 8, 0);
  EXPECT_EQ(row_at_top(4000), 600);
  EXPECT_EQ(SnapshotPixel(4000, 300, 599), RowColour(1199));
  // The down arrow shows at the start, the up arrow at the end (in any of their
  // animation's frames); left and right never.
  auto arrow = [](uint32_t rgb) {
    for (uint32_t c : kFrameColour)
      if ((c & 0xFFFFFF) == rgb) return true;
    return false;
  };
  EXPECT_TRUE(arrow(SnapshotPixel(1100, 384 + 4, 568 + 4)));
  EXPECT_EQ(SnapshotPixel(1100, 384 + 4, 4), RowColour(4));
  EXPECT_TRUE(arrow(SnapshotPixel(4000, 384 + 4, 4)));
  EXPECT_EQ(SnapshotPixel(4000, 384 + 4, 568 + 4), RowColour(600 + 568 + 4));
  EXPECT_EQ(SnapshotPixel(4000, 4, 284 + 4), RowColour(600 + 284 + 4));
  EXPECT_EQ(SnapshotPixel(4000, 768 + 4, 284 + 4), RowColour(600 + 284 + 4));
}

// The rooms and the viewer wait for input after each frame that drew nothing new, as the
// title before them does.
TEST_F(ExtrasRun, TheRoomsAndTheViewerRestUntilInput) {
  Data("[Gallery1]\nCell0=v1,F1201\n");
  Script("F1201=1");
  const struct {
    const char* name;
    std::string events;
    uint32_t background;  // at (10, 590)
  } cases[] = {
      {"the gallery", OpenExtras(300), kGalleryBack},
      {"the music room", OpenExtras(300) + Tab(600, extras::kMusicTab), kListBack},
      {"the viewer", OpenExtras(300) + OnCell(700, 0) + Click(900), 0x111111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    snapshots = {3200};
    Run(c.events, 3300);
    EXPECT_EQ(SnapshotPixel(3200, 10, 590), c.background);
    const auto& window = static_cast<platform::HeadlessWindow&>(*run.backend->window);
    ASSERT_GT(window.FramesPresented(), 150);
    EXPECT_LT(window.FramesPresented() - window.Rests(), 30);
  }
}

TEST_F(ExtrasRun, TheViewerShowsTheSeenVariantsInTurnThenTheGalleryAgain) {
  Data("[Gallery1]\nCell0=v1,F1201,v2,F1202,v3,F1203\n");
  Script("F1201=1 F1203=1");
  snapshots = {1000, 1400, 1800};
  Run(OpenExtras(300) + OnCell(700, 0) + Click(900) + Click(1200) + Click(1600), 2000);
  EXPECT_EQ(SnapshotPixel(1000, 10, 590), 0x111111u);
  EXPECT_EQ(SnapshotPixel(1400, 10, 590), 0x333333u);  // v2 was never seen
  EXPECT_EQ(SnapshotPixel(1800, 10, 590), kGalleryBack);
}

// The viewer shows the picture alone on the stage: the message window that the title
// script defined before the menu (which shows it, for the replays' sake) stays hidden
// under the picture.
TEST_F(ExtrasRun, TheViewerShowsThePictureAlone) {
  Data("[Gallery1]\nCell0=v1,F1201\n");
  game.WriteScript("open",
                   "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nF2000=1 F1201=1\r\n"
                   "flag_update\r\nmenu\r\n");
  snapshots = {1000, 1400};
  Run(OpenExtras(300) + OnCell(700, 0) + Click(900) + Click(1200), 1600);
  for (int y : {10, 450, 590}) EXPECT_EQ(SnapshotPixel(1000, 10, y), 0x111111u) << y;
  EXPECT_EQ(SnapshotPixel(1400, 10, 450), kGalleryBack);
}

TEST_F(ExtrasRun, ARecollectionReplaysFromItsLabelAndReturnsToTheList) {
  Data("[Recollection]\nCell0=F1220,1\nCell1=F1221,2,scene,start\nCell2=F1222,2,other\n");
  game.WriteScript("scene", "B=1\r\n@start\r\nC=L\r\nwait 1\r\nkaisou_end\r\nD=1\r\n");
  Script("F1221=1");
  std::ostringstream lines;
  trace = &lines;
  snapshots = {1150, 4500};
  Run(OpenExtras(300) + Tab(600, extras::kRecollectionTab) + OnCell(1000, 1) + Click(1200), 5000);
  const std::string traced = lines.str();
  EXPECT_EQ(traced.find("B=1"), std::string::npos) << traced;
  EXPECT_NE(traced.find("C=L"), std::string::npos) << traced;
  EXPECT_EQ(traced.find("D=1"), std::string::npos) << traced;
  // The list was built again after the replay; the main state saw nothing of it.
  EXPECT_EQ(SnapshotPixel(1150, 5, 300), kListBack);
  EXPECT_EQ(SnapshotPixel(4500, 5, 300), kListBack);
  EXPECT_EQ(SnapshotPixel(4500, extras::CellX(1) + 100, extras::CellY(1) + 80),
            kFrameColour[2] & 0xFFFFFF);  // still under the mouse
  EXPECT_EQ(SnapshotPixel(4500, extras::CellX(2) + 100, extras::CellY(2) + 80),
            kFrameColour[0] & 0xFFFFFF);  // locked
  EXPECT_EQ(engine->MainState().registers['C' - 'A'], 0);
  EXPECT_FALSE(engine->Script()->RecollectionRunning());
}

// The window's exit button, shown only in a replay, ends it at its page wait.
TEST_F(ExtrasRun, TheWindowsExitButtonLeavesAReplay) {
  game.Write("cg/_iExit.psd", Buttons(100, 30, 0, 0, 100, 30, 2));
  Data("[Recollection]\nCell0=F1220,2,scene\n");
  game.WriteScript("scene",
                   "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nあ\r\nret\r\nD=1\r\n"
                   "い\r\nret\r\n");
  Script("F1220=1");
  std::ostringstream lines;
  trace = &lines;
  snapshots = {2000, 3500};
  Run(OpenExtras(300) + Tab(600, extras::kRecollectionTab) + OnCell(1000, 0) + Click(1200) +
          Move(1800, 332 + 50, 434 + 15) + Click(2200),
      4000);
  const std::string traced = lines.str();
  EXPECT_NE(traced.find("ret"), std::string::npos) << traced;
  EXPECT_EQ(traced.find("D=1"), std::string::npos) << traced;
  EXPECT_EQ(SnapshotPixel(2000, 332 + 50, 434 + 15), kFrameColour[1] & 0xFFFFFF);  // lit
  EXPECT_EQ(SnapshotPixel(3500, 5, 300), kListBack);
  EXPECT_FALSE(engine->Requests().Pending(Request::ReturnToMenu));
}

double Rms(const std::string& wave, double from_s, double to_s) {
  double sum = 0;
  size_t n = 0;
  for (size_t at = 44 + 4 * size_t(from_s * 44100);
       at + 4 <= wave.size() && at < 44 + 4 * size_t(to_s * 44100); at += 4) {
    int16_t v;
    std::memcpy(&v, wave.data() + at, 2);
    sum += double(v) * v;
    ++n;
  }
  return n ? std::sqrt(sum / double(n)) : -1.0;
}

TEST_F(ExtrasRun, TheMusicRoomPlaysATrackAndStopsIt) {
  game.Write("wav/tone.wav",
             test::PcmWave(test::Sine(44100 * 6, 1, 44100, 300, 16000), 1, 44100, true));
  game.Write("cg/_OmMu00.psd", Buttons(800, 600, 0, 0, 200, 40));
  game.Write("cg/_OmMuStop.psd", Buttons(100, 40, 0, 0, 100, 40));
  Data("[MusicRoom]\nTrack0=0,0,200,40,F1230,wav\\tone.wav\nTrack1=0,0,10,10,F1231,wav\\no.wav\n");
  Script("F1230=1");
  audio_out = game / "out.wav";
  snapshots = {1400, 2000};
  Run(OpenExtras(300) + Tab(600, extras::kMusicTab) + Move(1200, 17 + 100, 81 + 20) + Click(1500) +
          Move(2600, 352 + 50, 529 + 20) + Click(2800),
      4200);
  run.Stop();
  const std::string heard = test::ReadFile(audio_out);
  EXPECT_LT(Rms(heard, 1.0, 1.45), 30);  // the extras music (silence) stopped, no track yet
  EXPECT_GT(Rms(heard, 1.7, 2.5), 300);
  EXPECT_LT(Rms(heard, 3.4, 4.1), 30);
  // The track's button is cut from its picture and placed by its corner; hovered, then playing.
  EXPECT_EQ(SnapshotPixel(1400, 17 + 199, 81 + 39), kFrameColour[1] & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(2000, 17 + 199, 81 + 39), kFrameColour[2] & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(2000, 17 + 200, 81 + 39), kListBack);
}

// The extras play their own music; the music room stops it and leaving the room
// starts it again.
TEST_F(ExtrasRun, LeavingTheMusicRoomStartsTheExtrasMusicAgain) {
  game.Write("wav/bgm12.wav",
             test::PcmWave(test::Sine(44100 * 8, 1, 44100, 300, 16000), 1, 44100, true));
  Script("");
  audio_out = game / "out.wav";
  Run(OpenExtras(300) + Tab(1500, extras::kMusicTab) + Tab(2500, extras::kGalleryTab), 4000);
  run.Stop();
  const std::string heard = test::ReadFile(audio_out);
  EXPECT_GT(Rms(heard, 0.8, 1.5), 300);
  EXPECT_LT(Rms(heard, 1.9, 2.6), 30);
  EXPECT_GT(Rms(heard, 3.0, 3.8), 300);
}

TEST_F(ExtrasRun, TheVoiceRoomMarksAButtonWhileItsVoicePlays) {
  game.Write("wav/hello.wav", test::PcmWave(test::Sine(44100 / 2, 1, 44100, 300, 16000), 1, 44100));
  game.Write("cg/_OmVoPlay.psd", Buttons(100, 60, 0, 0, 100, 60));
  game.Write("cg/_OmVoStop.psd", Buttons(100, 60, 0, 0, 100, 60));
  Data("[VoiceRoom]\nButton0=385,113,F1240,wav\\hello.wav\nButton1=531,113,F1241,wav\\x.wav\n");
  Script("F1240=1");
  snapshots = {1400, 1700, 2600};
  Run(OpenExtras(300) + Tab(600, extras::kVoiceTab) + Move(1200, 400, 130) + Click(1500) +
          Move(1600, 10, 300),
      3000);
  EXPECT_EQ(SnapshotPixel(1400, 390, 118), kFrameColour[1] & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(1700, 390, 118), kFrameColour[2] & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(2600, 390, 118), kFrameColour[0] & 0xFFFFFF);  // the voice ended
  EXPECT_EQ(SnapshotPixel(2600, 540, 118), kListBack);                   // never heard
}

// The voice room's return stands where the other rooms have it, unless its table puts
// a button there: the stock table's last row takes that corner, and the return goes left.
TEST_F(ExtrasRun, TheVoiceRoomsReturnStandsWithTheOthersUnlessAButtonIsThere) {
  game.Write("cg/_OmVoPlay.psd", Buttons(100, 60, 0, 0, 100, 60));
  game.Write("cg/_OmVoStop.psd", Buttons(100, 60, 0, 0, 100, 60));
  const struct {
    const char* data;
    int x;
  } cases[] = {{"[VoiceRoom]\nButton0=385,113,F1240,wav\\hello.wav\n", 649}, {"", 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    Data(c.data);
    Script("");
    snapshots = {1000};
    Run(OpenExtras(300) + Tab(600, extras::kVoiceTab) + Move(900, 400, 80), 1200);
    const int other = c.x == 90 ? 649 : 90;
    EXPECT_EQ(SnapshotPixel(1000, c.x + 10, 529 + 10), kFrameColour[0] & 0xFFFFFF);
    EXPECT_EQ(SnapshotPixel(1000, other + 10, 529 + 10), kListBack);
  }
}

// A room's entry whose file cannot play (a device that reads as nothing, a file that
// is no sound, none at all) is reported with its name and not marked as playing.
TEST_F(ExtrasRun, ARoomEntryThatCannotPlayIsReportedAndNotMarked) {
  game.Write("wav/bad.wav", std::string("not a sound at all"));
  game.Write("cg/_OmMu00.psd", Buttons(800, 600, 0, 0, 200, 40));
  game.Write("cg/_OmMuStop.psd", Buttons(100, 40, 0, 0, 100, 40));
  game.Write("cg/_OmVoPlay.psd", Buttons(100, 60, 0, 0, 100, 60));
  game.Write("cg/_OmVoStop.psd", Buttons(100, 60, 0, 0, 100, 60));
  const struct {
    const char* file;
    const char* report;
  } files[] = {
      {"/dev/zero", "ファイルが正常に読み込めない /dev/zero"},
      {"wav\\bad.wav", "MMSystem Error"},  // the sound device says why
      {"wav\\none.wav", "ファイルが存在しない wav\\none.wav"},
  };
  const struct {
    int tab;
    int x, y;  // on the entry's button
  } rooms[] = {{extras::kMusicTab, 17 + 199, 81 + 39}, {extras::kVoiceTab, 390, 118}};
  for (const auto& room : rooms)
    for (const auto& c : files) {
      SCOPED_TRACE(std::string(c.file) + (room.tab == extras::kMusicTab ? ", music" : ", voice"));
      Data(std::string("[MusicRoom]\nTrack0=0,0,200,40,F1230,") + c.file +
           "\n[VoiceRoom]\nButton0=385,113,F1230," + c.file + "\n");
      Script("F1230=1");
      snapshots = {1700};
      Run(OpenExtras(300) + Tab(600, room.tab) + Move(1200, room.x, room.y) + Click(1500), 1800);
      EXPECT_NE(run.Report().find(c.report), std::string::npos) << run.Report();
      // Lit under the mouse, never marked as playing.
      EXPECT_EQ(SnapshotPixel(1700, room.x, room.y), kFrameColour[1] & 0xFFFFFF);
    }
}

TEST(ExtrasData, TheSectionsFillTheTables) {
  std::vector<DataProblem> problems;
  const ExtrasTables t = ParseExtrasTables(
      "[Gallery2]\r\nCell3=a,F1201,b,1202\r\n[Recollection]\r\nCell0=F5,1\r\nCell1=F6,2,s,lab\r\n"
      "[MusicRoom]\r\nTrack17=1,2,30,40,2000,wav\\m.wav\r\n[Other]\r\nnot a key\r\n",
      problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(t.gallery[1][3].variants.size(), 2u);
  EXPECT_EQ(t.gallery[1][3].variants[1].picture, "b");
  EXPECT_EQ(t.gallery[1][3].variants[1].flag, 1202);
  EXPECT_EQ(t.recollection[0].kind, 1);
  EXPECT_EQ(t.recollection[1].script, "s");
  EXPECT_EQ(t.recollection[1].label, "lab");
  EXPECT_EQ(t.recollection[2].kind, 0);
  EXPECT_TRUE(t.music[17].present);
  EXPECT_EQ(t.music[17].right, 30);
  EXPECT_EQ(t.music[17].file, "wav\\m.wav");
  // No voice room section: the stock table.
  ASSERT_EQ(t.voices.size(), 15u);
  EXPECT_EQ(t.voices[5].flag, 1900);
  EXPECT_EQ(t.voices[14].file, "wav\\tbi free.wav");
}

TEST(ExtrasData, BrokenLinesAreNamedAndTheRestIsRead) {
  std::vector<DataProblem> problems;
  const ExtrasTables t = ParseExtrasTables(
      "[Gallery1]\n"
      "Cell0=a,F1201\n"       // 2: fine
      "Cell1=a\n"             // 3: a picture without its flag
      "Cell16=a,1\n"          // 4: no such cell
      "Cell2=a,F2048,b,F7\n"  // 5: out of range, kept locked
      "nonsense\n"            // 6
      "[MusicRoom]\n"
      "Track0=5,5,1,1,1,wav\\a.wav\n"  // 8: an empty rectangle
      "Track1=a,b,c,d,1,wav\\a.wav\n"  // 9
      "[VoiceRoom]\n"
      "Button3=1,2,F-1,wav\\v.wav\n",  // 11
      problems);
  const struct {
    int line;
    std::string_view message;
  } expected[] = {{3, text::kDataLineBroken},     {4, text::kDataEntryOutOfRange},
                  {5, text::kDataFlagOutOfRange}, {6, text::kDataLineBroken},
                  {8, text::kDataLineBroken},     {9, text::kDataLineBroken},
                  {11, text::kDataFlagOutOfRange}};
  ASSERT_EQ(problems.size(), std::size(expected));
  for (size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].line, expected[i].line) << i;
    EXPECT_EQ(problems[i].message, expected[i].message) << i;
  }
  EXPECT_EQ(t.gallery[0][0].variants.size(), 1u);
  ASSERT_EQ(t.gallery[0][2].variants.size(), 2u);
  EXPECT_EQ(t.gallery[0][2].variants[0].flag, kNoFlag);
  EXPECT_FALSE(t.music[0].present);
  ASSERT_EQ(t.voices.size(), 1u);  // the given section replaces the stock table
  EXPECT_EQ(t.voices[0].flag, kNoFlag);
}

// Broken lines are reported at start-up; with none of the extras pictures the gallery
// still opens, the player leaves it with a right click and starts the game.
TEST_F(ExtrasRun, BadDataAndMissingPicturesAreReportedAndTheScreensStillOpen) {
  for (const char* name : {"cg/_OmCgBack.bmp", "cg/_OmCgNo.psd", "cg/_OmCg1.psd", "cg/_Om_Cg.psd"})
    std::filesystem::remove(game / name);
  Data("[Gallery1]\nCell0=v1,F1201,nothing,F1202\nCell1=v1\nCell2=v1,F99999\n");
  Script("F1201=1 F1202=1");
  Run(OpenExtras(300) + OnCell(700, 0) + Click(900) + Click(1100) + "1300 rclick\n" +
          "1500 rclick\n" + Move(1700, 512 + 80, 267 + 20) + Click(1900),
      3000);
  const std::string report = run.Report();
  EXPECT_NE(report.find("GameData.ini (3)\\nゲームデータの行が読めない Cell1=v1"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("GameData.ini (4)\\nフラグ番号が範囲外 Cell2=v1,F99999"), std::string::npos)
      << report;
  EXPECT_NE(report.find("_OmCgBack.bmp"), std::string::npos) << report;
  EXPECT_NE(report.find("nothing.psd"), std::string::npos) << report;
  EXPECT_EQ(engine->MainState().registers[0], 1);  // the game started after the extras
}

}  // namespace
}  // namespace vizido
