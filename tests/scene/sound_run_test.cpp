// sound_run_test.cpp -- a headless engine plays music, an effect and a voice and writes
// what a listener hears to a WAVE file, as --audio-out does
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/engine.h"
#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "platform/headless/headless.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

using test::TempDir;
using test::WriteFile;

constexpr double kSampleRate = 44100;

// The left channel of a 16-bit stereo WAVE written by the headless output.
std::vector<int16_t> LeftChannel(const std::string& path) {
  std::string bytes = test::ReadFile(path);
  std::vector<int16_t> left;
  for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
    int16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    left.push_back(v);
  }
  return left;
}

double RmsBetween(const std::vector<int16_t>& samples, double from_s, double to_s) {
  size_t from = static_cast<size_t>(from_s * kSampleRate),
         to = static_cast<size_t>(to_s * kSampleRate);
  if (to > samples.size() || from >= to) return -1;
  return test::Rms(std::vector<int16_t>(samples.begin() + static_cast<long>(from),
                                        samples.begin() + static_cast<long>(to)));
}

TEST(SoundRun, MusicIsDuckedWhileTheVoicePlaysAndComesBackAfter) {
  TempDir game;
  std::filesystem::create_directories(game.Path() / "scr");
  std::filesystem::create_directories(game.Path() / "wav");
  constexpr double kAmplitude = 20000;
  WriteFile(game / "wav/music.wav",
            test::PcmWave(test::Sine(44100 * 10, 1, 44100, 200, kAmplitude), 1, 44100, true));
  WriteFile(game / "wav/gap.wav", test::PcmWave(std::vector<int16_t>(44100 / 2, 0), 1, 44100));
  WriteFile(game / "wav/voice.wav", test::PcmWave(std::vector<int16_t>(44100, 0), 1, 44100));
  // A page of text without an end-of-page wait; vo2 plays the voice at once.
  WriteFile(
      game / "scr/open.scr",
      "N\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nbgm1 music\r\nse3 gap\r\nvo2 voice\r\n"
      "テスト\r\nvo_wait\r\nse3 gap\r\n");

  platform::HeadlessOptions options;
  options.max_ms = 20000;
  options.audio_out = game / "out.wav";
  {
    platform::Platform backend = platform::CreateHeadlessPlatform(options);
    platform::Reporter reporter(*backend.dialogs);
    reporter.OpenReportFile(game / "report.txt");
    EngineOptions engine_options;
    engine_options.game_dir = game.Path().string();
    engine_options.settings_path = game / "Vizido.ini";
    engine_options.debug_mode = true;
    Engine engine(backend, reporter, engine_options);
    engine.Run();
    EXPECT_NE(engine.Sound(), nullptr);
  }
  // Only the end of the script is reported.
  EXPECT_EQ(test::ReadFile(game / "report.txt").find("system-error"), std::string::npos);

  std::vector<int16_t> heard = LeftChannel(game / "out.wav");
  ASSERT_GT(heard.size(), 2 * 44100u);
  // Volume 100 of 255, then 52 lower while the voice plays (0.5 s to 1.5 s).
  double full = kAmplitude * audio::GainOf(audio::VolumeToHundredths(100)) / std::sqrt(2.0);
  double ducked = kAmplitude * audio::GainOf(audio::VolumeToHundredths(100 - 52)) / std::sqrt(2.0);
  EXPECT_NEAR(RmsBetween(heard, 0.1, 0.45), full, 0.03 * full);
  EXPECT_NEAR(RmsBetween(heard, 0.6, 1.4), ducked, 0.03 * ducked);
  EXPECT_NEAR(RmsBetween(heard, 1.6, 1.95), full, 0.03 * full);
}

}  // namespace
}  // namespace vizido
