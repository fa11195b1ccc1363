// option_screen_test.cpp -- the option screen on a headless engine: its sliders,
// selectors and buttons, what they change, and its opening and closing
#include "screens/option_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine.h"
#include "audio/channel_roles.h"
#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "base/png.h"
#include "base/sjis.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "screens/entry_points.h"
#include "screens/title_screen.h"
#include "script/game_state.h"
#include "script/option_layout.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

using Point = OptionScreenLayout::Point;
const OptionScreenLayout kLayout;

constexpr uint32_t kBackgrounds[3] = {0x102030, 0x203040, 0x304050};
// The page tabs' frames: normal, lit, current.
constexpr uint32_t kTabFrames[3] = {0xFF404040, 0xFF808080, 0xFFC0C0C0};
constexpr int kTabWidth = 88, kTabStep = 94;
// The title's options button: a band of the 288 x 333 picture at (512, 267).
constexpr Point kTitleOptions{592, 267 + 150 + 20};

std::vector<uint8_t> FramesPsd(int width, int height, const std::vector<uint32_t>& colours,
                               int left = 0, int right = -1) {
  test::PsdSpec spec;
  spec.width = width;
  spec.height = height;
  spec.channels = 4;
  spec.negative_count = true;
  for (uint32_t argb : colours)
    spec.layers.push_back(test::SolidLayer(0, left, height, right < 0 ? width : right, argb));
  return test::WritePsd(spec);
}

std::string ClickAt(uint32_t ms, Point at, int dx = 0, int dy = 0) {
  return std::to_string(ms) + " move " + std::to_string(at.x + dx) + " " +
         std::to_string(at.y + dy) + "\n" + std::to_string(ms + 20) + " click\n";
}

// The centre of the tab of page 1..3.
Point Tab(int page) { return {505 + (page - 1) * kTabStep + kTabWidth / 2, 16 + 20}; }
const Point kOkButton{582 + 20, 403 + 10};

class OptionScreenRun : public testing::Test {
 protected:
  void SetUp() override {
    game.WriteEmptyContainer("wav.dat");
    // The title: a background and the options button.
    game.Write("cg/_MnBack.bmp", test::SolidBmp(800, 600, 0x000000));
    test::PsdSpec button;
    button.width = 288;
    button.height = 333;
    button.channels = 4;
    button.negative_count = true;
    button.layers.push_back(test::SolidLayer(150, 0, 190, 160, 0xFF405060));
    button.layers.push_back(test::SolidLayer(150, 0, 190, 160, 0xFF8090A0));
    game.Write("cg/_MnOption.psd", test::WritePsd(button));
    // The screen.
    const char* backgrounds[] = {"_Op1Back", "_Op2Back", "_Op3Back"};
    for (int i = 0; i < 3; ++i)
      game.Write("cg/" + std::string(backgrounds[i]) + ".bmp",
                 test::SolidBmp(800, 600, kBackgrounds[i]));
    for (int page = 1; page <= 3; ++page) {
      const int left = (page - 1) * kTabStep;
      game.Write("cg/_Op_Page" + std::to_string(page) + ".psd",
                 FramesPsd(280, 40, {kTabFrames[0], kTabFrames[1], kTabFrames[2]}, left,
                           left + kTabWidth));
    }
    game.Write("cg/_Op_Ok.psd", FramesPsd(180, 44, {0xFF506070, 0xFF90A0B0}));
    for (const char* name : {"_Op1Font", "_Op1Title", "_Op1End", "_Op1Name"})
      game.Write("cg/" + std::string(name) + ".psd", FramesPsd(60, 30, {0xFF605040, 0xFFA09080}));
    for (const char* name : {"_Op3Smp1", "_Op3Smp2"})
      game.Write("cg/" + std::string(name) + ".psd", FramesPsd(38, 29, {0xFF605040, 0xFFA09080}));
    game.Write("cg/_Op_Check.psd", FramesPsd(29, 29, {0xFFF0D080}));
    game.Write("cg/_Op2Check.psd", FramesPsd(29, 29, {0xFF80F0D0}));
    game.Write("cg/_Op_Slide.psd", FramesPsd(9, 32, {0xFFFFFFFF}));
    game.Write("cg/_Op3Slide.psd", FramesPsd(9, 32, {0xFFE0E0FF}));
  }

  // Runs from a title menu; the events open the option screen first.
  test::RunResult RunFromTitle(const std::string& events, uint32_t max_ms = 3000) {
    game.WriteScript("open", "menu\r\n");
    return Run(ClickAt(300, kTitleOptions) + events, max_ms);
  }

  test::RunResult Run(const std::string& events, uint32_t max_ms) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.headless.audio_out = audio_out;
    options.events = events;
    options.snapshots = snapshots;
    test::RunResult result = run.Run(options);
    engine = run.engine.get();
    return result;
  }

  Settings& S() { return engine->GetSettings(); }
  OptionScreenModule& Module() { return *engine->Script()->FindModule<OptionScreenModule>(); }
  uint32_t SnapshotPixel(uint32_t ms, int x, int y) {
    RgbaImage image;
    if (!ReadPngRgba(run.SnapshotPath(ms), image)) return 0;
    return test::PixelAt(image, x, y) & 0xFFFFFF;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  std::vector<uint32_t> snapshots;
  std::string audio_out;
};

TEST(OptionSliders, ValuesAndKnobsOfTheThreeKindsOfTrack) {
  using options::SliderRule;
  const struct {
    SliderRule rule;
    int mouse;  // pixels right of the track's start
    int value;
  } cases[] = {
      {SliderRule::Direct, 10, 10},      {SliderRule::Reversed, 10, 245},
      {SliderRule::Direct, -5, 0},       {SliderRule::Reversed, 300, 0},
      {SliderRule::Character, 215, 255}, {SliderRule::Character, 43, 51},
      {SliderRule::Character, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(options::SliderValue(c.rule, 100, 100 + c.mouse), c.value) << c.mouse;
    // The knob stands where the mouse holding it at that value would put it.
    if (c.mouse >= 0 && c.mouse < 215) {
      EXPECT_NEAR(options::KnobX(c.rule, 100, c.value), 100 + c.mouse - 4, 1) << c.mouse;
    }
  }
}

TEST_F(OptionScreenRun, PageOneSlidersStoreTheirSettings) {
  std::string events;
  // Ten pixels right of each track's start, and the read-text level's left end.
  const int offsets[] = {10, 10, 0, 10, 10, 10};
  for (size_t i = 0; i < kLayout.page1Tracks.size(); ++i)
    events += ClickAt(600 + 100 * static_cast<uint32_t>(i), kLayout.page1Tracks[i], offsets[i]);
  RunFromTitle(events, 1500);
  EXPECT_EQ(S().messageSpeed, 244);   // reversed 245, made even
  EXPECT_EQ(S().windowAlpha, 10);     // direct
  EXPECT_EQ(S().readTextLevel, 254);  // 255 is stored as 254
  EXPECT_EQ(S().readOutlineLevel, 245);
  EXPECT_EQ(S().autoWait, 245);
  EXPECT_EQ(S().skipWait, 245);
}

TEST_F(OptionScreenRun, DraggingAKnobFollowsTheMouseAndStaysOnTheTrack) {
  const Point track = kLayout.page1Tracks[1];
  snapshots = {1000};
  RunFromTitle("600 move " + std::to_string(track.x + 20) + " " + std::to_string(track.y) +
                   "\n620 mousedown\n700 move " + std::to_string(track.x + 100) + " 10\n" +
                   "800 move " + std::to_string(track.x + 400) + " 10\n",
               1100);
  EXPECT_EQ(S().windowAlpha, 255);
  // The knob at the track's right end, its top 16 above the centre line.
  EXPECT_EQ(SnapshotPixel(1000, track.x + 255 - 4 + 4, track.y - 10), 0xFFFFFFu);
  EXPECT_EQ(SnapshotPixel(1000, track.x + 20, track.y - 10), kBackgrounds[0]);
}

// A finger drags the knob as the mouse does: it holds it from where it lands, the knob
// follows it along the track however long it stays, and it lets go where it lifts.
// (Fingers used to only tap: a drag on the track did nothing.)
TEST_F(OptionScreenRun, AFingerDragsAKnobAlongItsTrack) {
  const Point track = kLayout.page1Tracks[1];
  const std::string y = " " + std::to_string(track.y) + "\n";
  auto at = [&](int dx) { return " " + std::to_string(track.x + dx) + y; };
  snapshots = {1500, 2500};
  RunFromTitle("600 touchdown" + at(150) + "700 touchmove" + at(120) + "800 touchmove" + at(60) +
                   "1200 touchmove" + at(40) + "2000 touchup" + at(30) + "2100 move" + at(200),
               2600);
  EXPECT_EQ(S().windowAlpha, 30);
  EXPECT_EQ(SnapshotPixel(1500, track.x + 40, track.y - 10), 0xFFFFFFu);
  EXPECT_EQ(SnapshotPixel(2500, track.x + 30, track.y - 10), 0xFFFFFFu);
  // Held longer than a long press: no right click left the screen, whose page is shown.
  EXPECT_EQ(SnapshotPixel(2500, track.x + 200, track.y - 10), kBackgrounds[0]);
}

TEST_F(OptionScreenRun, PageOneSelectorsSwitchTheirSettings) {
  const auto& s = kLayout.page1Selectors;
  RunFromTitle(ClickAt(600, s[0].second, 5, 5) + ClickAt(700, s[1].first, 5, 5) +
                   ClickAt(800, s[2].second, 5, 5) + ClickAt(900, s[3].first, 5, 5) +
                   ClickAt(1000, s[4].second, 5, 5),
               1500);
  EXPECT_FALSE(engine->Windowed());
  EXPECT_TRUE(S().noActive);
  EXPECT_FALSE(S().greyReadText);
  EXPECT_FALSE(S().skipUnread);  // its first position is off
  EXPECT_FALSE(S().skipSelectUnread);
}

// Alt+Enter while the screen is up: the window/full-screen mark moves with the mode.
TEST_F(OptionScreenRun, TheWindowModeSelectorFollowsAltEnter) {
  const auto& window = kLayout.page1Selectors[0];
  constexpr uint32_t kMark = 0xF0D080;
  snapshots = {550, 900, 1300};
  RunFromTitle(
      "600 keydown Alt\n620 key Enter\n640 keyup Alt\n"
      "1000 keydown Alt\n1020 key Enter\n1040 keyup Alt\n",
      1500);
  const struct {
    uint32_t ms;
    Point mark, empty;
  } seen[] = {{550, window.first, window.second},
              {900, window.second, window.first},
              {1300, window.first, window.second}};
  for (const auto& at : seen) {
    EXPECT_EQ(SnapshotPixel(at.ms, at.mark.x + 5, at.mark.y + 5), kMark) << at.ms;
    EXPECT_NE(SnapshotPixel(at.ms, at.empty.x + 5, at.empty.y + 5), kMark) << at.ms;
  }
  EXPECT_TRUE(engine->Windowed());
}

TEST_F(OptionScreenRun, TheGuideVoiceChoice) {
  const struct {
    size_t place;  // items 30..40
    bool on;
    int number;
  } cases[] = {{1, true, 0}, {0, false, 0}, {10, true, 9}};
  for (const auto& c : cases) {
    RunFromTitle(ClickAt(600, Tab(2)) + ClickAt(800, kLayout.guideChoices[c.place], 10, 10), 1200);
    EXPECT_EQ(S().voiceGuide, c.on) << "item " << 30 + c.place;
    if (c.on) {
      EXPECT_EQ(S().voiceGuideNo, c.number) << "item " << 30 + c.place;
    }
  }
}

// A game with a table of guide voices is offered those alone: off and one square per
// voice; the squares beyond them are not choices (the stock guide voice 0 stays).
TEST_F(OptionScreenRun, TheGuideVoiceChoiceOffersTheGamesVoicesAlone) {
  game.Write("GameData.ini", "[GuideVoice0]\r\nName=a\r\n[GuideVoice1]\r\nName=b\r\n");
  const struct {
    size_t place;
    bool on;
    int number;
  } cases[] = {{3, true, 0}, {10, true, 0}, {2, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    RunFromTitle(ClickAt(600, Tab(2)) + ClickAt(800, kLayout.guideChoices[c.place], 10, 10), 1200);
    EXPECT_EQ(S().voiceGuide, c.on);
    EXPECT_EQ(S().voiceGuideNo, c.number);
  }
}

double RmsBetween(const std::vector<int16_t>& samples, uint32_t from_ms, uint32_t to_ms) {
  const size_t from = size_t(from_ms) * 441 / 10 * 2, to = size_t(to_ms) * 441 / 10 * 2;
  if (to > samples.size() || from >= to) return -1;
  return test::Rms(std::vector<int16_t>(samples.begin() + long(from), samples.begin() + long(to)));
}

TEST_F(OptionScreenRun, TheMusicVolumeSliderActsWhileTheScreenIsOpen) {
  game.Write("wav/bgm00.wav", test::PcmWave(test::Sine(44100, 2, 44100, 440), 2, 44100, true));
  audio_out = game / "out.wav";
  const test::RunResult result =
      RunFromTitle(ClickAt(600, Tab(2)) + ClickAt(1500, kLayout.page2Tracks[0], 10), 2500);
  run.Stop();
  const std::vector<uint8_t> bytes = test::ReadBytes(audio_out);
  ASSERT_GT(bytes.size(), 44u);
  const std::vector<int16_t> samples =
      test::Samples(std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
  // A sine of amplitude 12000 at the music volume, 100 before the click and 10 after.
  auto heard = [](int volume) {
    return 12000 * audio::GainOf(audio::VolumeToHundredths(volume)) / std::sqrt(2.0);
  };
  EXPECT_NEAR(RmsBetween(samples, 800, 1400), heard(100), 0.03 * heard(100));
  EXPECT_NEAR(RmsBetween(samples, 1700, 2400), heard(10), 0.03 * heard(10));
  EXPECT_NE(result.settings.find("Bgm=10\r\n"), std::string::npos) << result.settings;
}

TEST_F(OptionScreenRun, TheMusicSwitchStopsAndPlaysTheMusicChannel) {
  game.Write("wav/bgm00.wav", test::PcmWave(test::Sine(44100, 2, 44100, 440), 2, 44100, true));
  RunFromTitle(ClickAt(600, Tab(2)) + ClickAt(800, kLayout.page2Selectors[0].second, 5, 5), 1200);
  EXPECT_FALSE(S().bgmOn);
  EXPECT_FALSE(engine->Channel(channel::kMusic)->IsPlaying());
  std::filesystem::remove(game / test::kSettingsFile);  // the second run starts with music on
  RunFromTitle(ClickAt(600, Tab(2)) + ClickAt(800, kLayout.page2Selectors[0].second, 5, 5) +
                   ClickAt(900, kLayout.page2Selectors[0].first, 5, 5),
               1200);
  EXPECT_TRUE(S().bgmOn);
  EXPECT_TRUE(engine->Channel(channel::kMusic)->IsPlaying());
  EXPECT_TRUE(engine->Channel(channel::kMusic)->IsLooping());
}

TEST_F(OptionScreenRun, ClosingWritesNothingUntilTheSettingsAreSavedAtExit) {
  game.WriteScript("open", "menu\r\n");
  test::RunOptions options;
  options.events = ClickAt(1000, kLayout.page1Tracks[1], 10) + ClickAt(1200, kOkButton);
  Engine& e = run.Start(options);
  ASSERT_EQ(e.BringUp(), BringUpResult::Running);
  EXPECT_FALSE(RunOptionScreen(*e.Script()));
  EXPECT_EQ(e.GetSettings().windowAlpha, 10);
  EXPECT_FALSE(game.Exists(test::kSettingsFile));
  ASSERT_TRUE(e.CloseQuery(CloseAnswer::AssumeYes));
  EXPECT_NE(game.Read(test::kSettingsFile).find("[Window]"), std::string::npos);
  EXPECT_NE(game.Read(test::kSettingsFile).find("Alpha=10\r\n"), std::string::npos);
}

TEST_F(OptionScreenRun, TheScreenHidesTheStageAndRemembersItsPage) {
  snapshots = {700, 1300, 2000};
  // Open, show page 3 and close; the title is back; open again on page 3.
  RunFromTitle(ClickAt(800, Tab(3)) + ClickAt(1100, kOkButton) + ClickAt(1500, kTitleOptions),
               2200);
  const Point title_button{520, kTitleOptions.y};
  EXPECT_EQ(SnapshotPixel(700, title_button.x, title_button.y), kBackgrounds[0]);
  EXPECT_EQ(SnapshotPixel(700, 50, 300), kBackgrounds[0]);
  EXPECT_EQ(SnapshotPixel(1300, title_button.x, title_button.y), 0x405060u);
  EXPECT_EQ(SnapshotPixel(1300, 50, 300), 0x000000u);
  EXPECT_EQ(SnapshotPixel(2000, 50, 300), kBackgrounds[2]);
  EXPECT_EQ(Module().page, 3);
  EXPECT_FALSE(engine->SpriteAt(options::kBackgroundSlot)->IsLoaded());
}

TEST_F(OptionScreenRun, PageButtonsShowTheCurrentAndTheHoveredPage) {
  snapshots = {900};
  RunFromTitle("700 move " + std::to_string(Tab(3).x) + " " + std::to_string(Tab(3).y) + "\n",
               1000);
  EXPECT_EQ(SnapshotPixel(900, Tab(1).x, Tab(1).y), kTabFrames[2] & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(900, Tab(2).x, Tab(2).y), kTabFrames[0] & 0xFFFFFF);
  EXPECT_EQ(SnapshotPixel(900, Tab(3).x, Tab(3).y), kTabFrames[1] & 0xFFFFFF);
}

TEST_F(OptionScreenRun, CharacterRowsSwitchLevelAndPlayTheirSamples) {
  game.Write("GameData.ini",
             "[CharaVoice0]\nName=a\nLabel1=smp\nLabel2=none\nPrefixes=aaa\n"
             "[CharaVoice1]\nName=b\nLabel1=\nLabel2=\nPrefixes=bbb\n");
  game.Write("wav/smp.wav", test::PcmWave(test::Sine(4410, 1, 22050, 300), 1, 22050));
  game.Write(test::kSettingsFile, "[CharaVolume]\n0=128\n[Volume]\nVoice=202\n");
  const auto& rows = kLayout.characters;
  RunFromTitle(ClickAt(600, Tab(3)) + ClickAt(800, rows[0].voice.second, 5, 5) +
                   ClickAt(900, rows[1].track, 43) + ClickAt(1000, rows[0].sample1, 5, 5),
               1300);
  EXPECT_FALSE(S().characterVoiceOn[0]);
  EXPECT_TRUE(S().characterVoiceOn[1]);
  EXPECT_EQ(S().characterVolume[1], 51);
  // (character volume x voice volume) / 256; the channel was released on closing.
  EXPECT_EQ(engine->Channel(channel::kVoice)->Volume(), 128 * 202 / 256);
  EXPECT_TRUE(engine->Channel(channel::kVoice)->Empty());
}

TEST_F(OptionScreenRun, TheNameButtonOpensTheNameDialogAndTheLabelShowsTheName) {
  snapshots = {1500};
  RunFromTitle(ClickAt(600, {348, 76}, 5, 5) + "800 set EdName " + "みなと\n900 press BtOk\n",
               1600);
  EXPECT_EQ(SjisToUtf8(S().userName), "みなと");
  EXPECT_NE(run.Report().find("form\t名前の変更\topen"), std::string::npos) << run.Report();
  // The label in slot 269 at (216, 82) was made again with the new name: three
  // characters, no more. Its colour FEFEFE is not the unread white, so the text
  // renderer draws it in the read-text grey with its rim.
  RgbaImage image;
  ASSERT_TRUE(ReadPngRgba(run.SnapshotPath(1500), image));
  auto drawn = [&](int from_x, int to_x) {
    int count = 0;
    for (int x = from_x; x < to_x; ++x)
      for (int y = 82; y < 82 + 28; ++y)
        count += (test::PixelAt(image, x, y) & 0xFFFFFF) != kBackgrounds[0];
    return count;
  };
  EXPECT_GT(drawn(216, 216 + 72), 50);
  EXPECT_EQ(drawn(216 + 76, 340), 0);
}

// The page wait's option button opens the screen over the page; the title button
// there asks the return-to-title question, and yes ends the page.
TEST_F(OptionScreenRun, FromThePageWaitTheTitleButtonReturnsToTheTitle) {
  game.Write("cg/_iOption.psd", FramesPsd(40, 20, {0xFF5A6EA0, 0xFF96BEFF}));
  game.WriteScript("open",
                   "; page\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n"
                   "あ\r\nret\r\nA=1\r\n");
  snapshots = {900};
  Run(ClickAt(500, {332 + 10, 434 + 10}) + ClickAt(1000, kLayout.page1Buttons[1], 5, 5), 2000);
  EXPECT_EQ(SnapshotPixel(900, 50, 300), kBackgrounds[0]);
  EXPECT_NE(run.Report().find("question\t確認\tタイトル画面に戻りますか？"), std::string::npos)
      << run.Report();
  EXPECT_EQ(engine->MainState().registers[0], 0);  // the page never went on to A=1
  EXPECT_FALSE(engine->Screens().Within(Place::Message));
}

TEST_F(OptionScreenRun, AtTheTitleThereIsNoReturnToTheTitle) {
  snapshots = {900};
  RunFromTitle(ClickAt(700, kLayout.page1Buttons[1], 5, 5), 1000);
  EXPECT_EQ(SnapshotPixel(900, kLayout.page1Buttons[1].x + 5, kLayout.page1Buttons[1].y + 5),
            kBackgrounds[0]);
  EXPECT_EQ(run.Report().find("タイトル画面に戻りますか？"), std::string::npos);
}

TEST_F(OptionScreenRun, PageOneButtonsOpenTheFontDialogAndCloseTheGame) {
  const struct {
    size_t button;
    const char* reported;
  } cases[] = {{0, "form\tフォント\topen"},
               {2, "question\t確認\t本当に終了してもよろしいですか？"}};
  for (const auto& c : cases) {
    const test::RunResult result =
        RunFromTitle(ClickAt(700, kLayout.page1Buttons[c.button], 5, 5), 5000);
    EXPECT_NE(result.report.find(c.reported), std::string::npos) << result.report;
    if (c.button == 2) {
      EXPECT_LT(result.endedAt, 2000u);  // the close was confirmed at once
    }
  }
}

// The font dialog the title's option screen opens takes the chosen face and style
// into the settings, which the settings file keeps.
TEST_F(OptionScreenRun, TheFontDialogFromTheTitleTakesTheFaceAndStyle) {
  const test::RunResult result =
      RunFromTitle(ClickAt(700, kLayout.page1Buttons[0], 5, 5) +
                       "900 set CBoxFace 0\n1000 set RbBoldItalic 1\n1100 press BtOk\n",
                   1500);
  EXPECT_NE(result.report.find("form\tフォント\tclose"), std::string::npos) << result.report;
  EXPECT_EQ(S().fontStyle, 3);
  EXPECT_FALSE(S().fontName.empty());
  EXPECT_NE(result.settings.find("Name=" + S().fontName + "\r\n"), std::string::npos)
      << result.settings;
  EXPECT_NE(result.settings.find("Style=3\r\n"), std::string::npos) << result.settings;
}

TEST_F(OptionScreenRun, ARightClickOrEscClosesTheScreen) {
  for (const char* event : {"rclick", "key Esc"}) {
    snapshots = {1200};
    RunFromTitle("800 " + std::string(event) + "\n", 1300);
    EXPECT_EQ(SnapshotPixel(1200, 50, 300), 0x000000u) << event;  // the title again
  }
}

// The voice of the waiting page is released when the screen opens.
TEST_F(OptionScreenRun, OpeningReleasesTheVoiceChannel) {
  game.Write("cg/_iOption.psd", FramesPsd(40, 20, {0xFF5A6EA0, 0xFF96BEFF}));
  game.Write("wav/long.wav",
             test::PcmWave(test::Sine(44100 * 3, 1, 44100, 300, 16000), 1, 44100, true));
  game.WriteScript("open",
                   "; page\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n"
                   "vo long\r\nあ\r\nret\r\n");
  audio_out = game / "out.wav";
  Run(ClickAt(600, {332 + 10, 434 + 10}), 1500);
  run.Stop();
  const std::vector<uint8_t> bytes = test::ReadBytes(audio_out);
  ASSERT_GT(bytes.size(), 44u);
  const std::vector<int16_t> samples =
      test::Samples(std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
  EXPECT_GT(RmsBetween(samples, 200, 500), 300);
  EXPECT_LT(RmsBetween(samples, 800, 1400), 1);
}

// The effects switch stops the effect channels and plays them again with their own
// loop flags: the looping ambience of the page loops on.
TEST_F(OptionScreenRun, TheEffectsSwitchStopsAndReplaysTheAmbience) {
  game.Write("cg/_iOption.psd", FramesPsd(40, 20, {0xFF5A6EA0, 0xFF96BEFF}));
  game.Write("wav/amb.wav", test::PcmWave(test::Sine(22050, 1, 22050, 200), 1, 22050));
  game.WriteScript("open",
                   "; page\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n"
                   "se_bgm1 amb\r\nあ\r\nret\r\n");
  const auto& effects = kLayout.page2Selectors[1];
  const std::string open = ClickAt(500, {332 + 10, 434 + 10}) + ClickAt(700, Tab(2));
  Run(open + ClickAt(900, effects.second, 5, 5), 1200);
  EXPECT_FALSE(S().seOn);
  EXPECT_FALSE(engine->Channel(channel::kAmbience)->IsPlaying());
  std::filesystem::remove(game / test::kSettingsFile);  // the second run starts with effects on
  Run(open + ClickAt(900, effects.second, 5, 5) + ClickAt(1000, effects.first, 5, 5), 1200);
  EXPECT_TRUE(S().seOn);
  EXPECT_TRUE(engine->Channel(channel::kAmbience)->IsPlaying());
  EXPECT_TRUE(engine->Channel(channel::kAmbience)->IsLooping());
}

}  // namespace
}  // namespace vizido
