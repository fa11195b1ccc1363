// guide_voice_run_test.cpp -- the system-voice set of the guide voice table on a
// headless engine: the quick save and quick load sounds and the buttons' hover sounds,
// heard in the run's sound output
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

// Each sound of the set is a short tone of its own pitch; the names the set gives
// beyond these have no file, and a missing file plays nothing.
struct Tone {
  const char* name;
  double hz;
};
constexpr Tone kTones[] = {{"g_qs", 500}, {"g_ql", 620}, {"g_t0", 740},
                           {"g_b0", 860}, {"g_w5", 980}, {"g_voice", 1100}};
constexpr double kAmplitude = 12000;

const char* kData =
    "[GuideVoice0]\r\nName=tones\r\nVoice=g_voice\r\nQuickSave=g_qs\r\nQuickLoad=g_ql\r\n"
    "Title=g_t0,g_t1,g_t2,g_t3,g_t4\r\nBacklog=g_b0,g_b1,g_b2,g_b3,g_b4,g_b5,g_b6\r\n"
    "Window=g_w0,g_w1,g_w2,g_w3,g_w4,g_w5,g_w6,g_w7,g_w8\r\n"
    "[GuideVoice1]\r\nName=silent\r\n";
const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

// A two-frame picture, opaque in the rectangle given, transparent elsewhere.
std::vector<uint8_t> Button(int width, int height, int left, int top, int right, int bottom) {
  test::PsdSpec spec;
  spec.width = width;
  spec.height = height;
  spec.channels = 4;
  spec.negative_count = true;
  for (uint32_t colour : {0xFF405060u, 0xFF8090A0u})
    spec.layers.push_back(test::SolidLayer(top, left, bottom, right, colour));
  return test::WritePsd(spec);
}

class GuideVoiceRun : public testing::Test {
 protected:
  void SetUp() override {
    game.WriteEmptyContainer("wav.dat");
    game.Write("GameData.ini", kData);
    for (const Tone& tone : kTones)
      game.Write(
          std::string("wav/") + tone.name + ".wav",
          test::PcmWave(test::Sine(22050 * 15 / 100, 1, 22050, tone.hz, kAmplitude), 1, 22050));
    // The sample is longer, so that stopping it can be heard.
    game.Write("wav/g_voice.wav",
               test::PcmWave(test::Sine(22050, 1, 22050, 1100, kAmplitude), 1, 22050));
    // The title's start button, a band at the top of its picture at (512, 267).
    game.Write("cg/_MnBack.bmp", test::SolidBmp(800, 600, 0x000000));
    game.Write("cg/_MnStart.psd", Button(288, 333, 0, 0, 160, 40));
    // The window's skip button (slot 56) and the backlog's voice button, on the bar at
    // (window x + 332, window y + 34).
    game.Write("cg/_iSkip.psd", Button(450, 24, 0, 0, 40, 20));
    game.Write("cg/_lVo.psd", Button(400, 24, 0, 0, 40, 20));
  }

  // The left channel of the run's sound output.
  // The effects play at full volume unless the settings say otherwise.
  std::vector<int16_t> Run(const std::string& script, const std::string& events, uint32_t max_ms,
                           const std::string& settings = "[Volume]\r\nSe=255\r\n") {
    game.WriteScript("open", "; guide voice test\r\n" + script);
    game.Write(test::kSettingsFile, settings);
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.headless.audio_out = game / "out.wav";
    options.events = events;
    run.Run(options);
    run.Stop();
    const std::vector<uint8_t> bytes = test::ReadBytes(game / "out.wav");
    if (bytes.size() <= 44) return {};
    return test::Samples(std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
  }

  // The level of a tone in the 100 ms after `ms` (stereo samples).
  static double Level(const std::vector<int16_t>& samples, uint32_t ms, double hz) {
    const size_t from = size_t(ms + 30) * 441 / 10 * 2, to = size_t(ms + 130) * 441 / 10 * 2;
    if (to > samples.size()) return -1;
    return test::ToneLevel(
        std::vector<int16_t>(samples.begin() + long(from), samples.begin() + long(to)), 44100, hz);
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
};

// Each sound of the set where the player meets it: the title's and the window's and
// the backlog's buttons under the cursor, the quick save and the quick load; each
// plays at full effect volume and no other tone of the set is heard with it.
TEST_F(GuideVoiceRun, EachSoundPlaysWhereThePlayerMeetsIt) {
  const std::string page = std::string(kWindow) + "vo a\r\nあ\r\nret\r\n";
  const struct {
    const char* where;
    std::string script, events;
    uint32_t at;
    const char* tone;
  } cases[] = {
      {"title button", "menu\r\n", "500 move 520 280\n", 500, "g_t0"},
      {"window button", page, "500 move 342 444\n", 500, "g_w5"},
      {"backlog button", page, "300 wheelup\n500 move 342 444\n", 500, "g_b0"},
      {"quick save", page, "500 menu CmQSave\n", 500, "g_qs"},
      {"quick load", page, "300 menu CmQSave\n1700 menu CmQLoad\n", 1700, "g_ql"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const std::vector<int16_t> heard = Run(c.script, c.events, c.at + 600);
    for (const Tone& tone : kTones) {
      const double level = Level(heard, c.at, tone.hz);
      if (std::string(tone.name) == c.tone) {
        EXPECT_NEAR(level, kAmplitude, 0.25 * kAmplitude) << tone.name;
      } else {
        EXPECT_LT(level, 0.05 * kAmplitude) << tone.name;
      }
    }
    EXPECT_LT(Level(heard, c.at - 200, 500), 0.05 * kAmplitude);  // nothing before
  }
}

// The set follows the effects: their volume and their switch; the guide voice off,
// or a set that names no sound, plays nothing.
TEST_F(GuideVoiceRun, TheSoundsFollowTheEffectsAndTheChosenSet) {
  const std::string page = std::string(kWindow) + "あ\r\nret\r\n";
  const struct {
    const char* settings;
    double level;  // times the tone's amplitude
  } cases[] = {
      {"[Volume]\r\nSe=255\r\n", 1.0},
      {"[Volume]\r\nSe=128\r\n", 0.112},  // -(255 - 128) x 15 hundredths of a decibel
      {"", 0.0687},                       // the default, 100
      {"[Volume]\r\nSe=255\r\nSeOn=0\r\n", 0},
      {"[Volume]\r\nSe=255\r\nVoOn=0\r\nVoice=0\r\n", 1.0},
      {"[Voice]\r\nGuide=0\r\n", 0},
      {"[Voice]\r\nGuideNo=1\r\n", 0},
      {"[Voice]\r\nGuideNo=5\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    const std::vector<int16_t> heard = Run(page, "500 menu CmQSave\n", 1100, c.settings);
    EXPECT_NEAR(Level(heard, 500, 500), c.level * kAmplitude, 0.2 * kAmplitude * c.level + 100);
  }
}

// The options dialog's test button plays the chosen set's sample on the effect channel
// at the effect volume, and pressed again stops it.
TEST_F(GuideVoiceRun, TheDialogsTestButtonPlaysAndStopsTheSample) {
  const std::string page = std::string(kWindow) + "あ\r\nret\r\n";
  const std::vector<int16_t> heard =
      Run(page, "300 menu CmOption\n400 set CBoxGuide 0\n500 press BtGuide\n800 press BtGuide\n",
          1200, "[Volume]\r\nSe=128\r\n");
  EXPECT_NEAR(Level(heard, 500, 1100), 0.112 * kAmplitude, 0.03 * kAmplitude);
  EXPECT_LT(Level(heard, 830, 1100), 0.01 * kAmplitude);
}

}  // namespace
}  // namespace vizido
