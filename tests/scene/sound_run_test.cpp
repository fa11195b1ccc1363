// sound_run_test.cpp -- a headless engine plays music, an effect and a voice and writes
// what a listener hears to a WAVE file, as --audio-out does
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/engine.h"
#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/wave_fixture.h"

namespace vizido {
namespace {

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
  test::GameFolder game;
  constexpr double kAmplitude = 20000;
  game.Write("wav/music.wav",
             test::PcmWave(test::Sine(44100 * 10, 1, 44100, 200, kAmplitude), 1, 44100, true));
  game.Write("wav/gap.wav", test::PcmWave(std::vector<int16_t>(44100 / 2, 0), 1, 44100));
  game.Write("wav/voice.wav", test::PcmWave(std::vector<int16_t>(44100, 0), 1, 44100));
  // A page of text without an end-of-page wait; vo2 plays the voice at once.
  game.WriteScript("open",
                   "\r\nwindow 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nbgm1 music\r\nse3 gap\r\n"
                   "vo2 voice\r\nテスト\r\nvo_wait\r\nse3 gap\r\n");

  test::RunOptions options;
  options.headless.max_ms = 20000;
  options.headless.audio_out = game / "out.wav";
  options.mode = test::RunMode::Debug;
  test::HeadlessRun run(game);
  run.Run(options);
  EXPECT_NE(run.engine->Sound(), nullptr);
  // The output file is complete once the platform is gone.
  run.Stop();
  // Only the end of the script is reported.
  EXPECT_EQ(run.Report().find("system-error"), std::string::npos);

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
