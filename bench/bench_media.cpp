// bench_media.cpp -- a movie frame decoded and scaled to the stage, and FluidSynth's
// rendering of MIDI music
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/midi.h"
#include "media/media_writer.h"
#include "screens/movie_player.h"

namespace {

using namespace vizido;

constexpr uint32_t kFrameMs = 40;  // 25 frames a second
constexpr int kFrames = 100;

// A moving picture with texture and a tone, so the decoder has real work.
const std::vector<uint8_t>& Movie(int width, int height) {
  static std::vector<uint8_t> cached[2];
  std::vector<uint8_t>& movie = cached[width > 400 ? 1 : 0];
  if (movie.empty()) {
    media::MovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = kFrames;
    spec.draw = [width, height](int index, std::vector<uint32_t>& pixels) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          auto r = static_cast<uint32_t>(128 + 127 * std::sin((x + index * 4) * 0.05));
          auto g = static_cast<uint32_t>(128 + 127 * std::sin((y - index * 3) * 0.07));
          auto b = static_cast<uint32_t>((x * y + index * 13) & 0xFF);
          pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    };
    movie = media::EncodeMovie(spec);
  }
  return movie;
}

// One iteration is one movie frame: its packets demuxed and decoded, the picture
// scaled to 800 x 600 and a frame's worth of sound decoded and resampled.
void BM_MovieFrameDecodeAndScale(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
  const std::vector<uint8_t>& movie = Movie(width, height);
  auto player = std::make_unique<MoviePlayer>();
  player->OpenMemory(movie);
  uint32_t ms = 0;
  std::vector<int16_t> sound(44100 / 25 * 2);
  for (auto _ : state) {
    if (ms >= kFrames * kFrameMs) {
      state.PauseTiming();
      player = std::make_unique<MoviePlayer>();
      player->OpenMemory(movie);
      ms = 0;
      state.ResumeTiming();
    }
    player->Advance(ms);
    player->Sound().Render(sound.data(), sound.size() / 2);
    benchmark::DoNotOptimize(player->Frame().data());
    ms += kFrameMs;
  }
  state.SetLabel(std::to_string(width) + " x " + std::to_string(height) + " to 800 x 600");
}
BENCHMARK(BM_MovieFrameDecodeAndScale)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);

// One iteration renders one second of a piece with four voices of chords and a
// melody: the time per iteration is the CPU time per second of music.
void BM_FluidSynthRenderSecond(benchmark::State& state) {
  const Result<std::string> found = audio::FindSoundFont("", "/");
  if (!found) {
    state.SkipWithError("no SoundFont installed");
    return;
  }
  const std::string& soundfont = *found;
  std::vector<media::MidiNote> notes;
  for (uint32_t beat = 0; beat < 400; ++beat) {
    const uint8_t chord[4] = {48, 55, 64, 67};
    for (uint8_t key : chord)
      notes.push_back({.key = static_cast<uint8_t>(key + beat % 5),
                       .start = beat * 480,
                       .length = 460,
                       .velocity = 80});
    notes.push_back({.key = static_cast<uint8_t>(72 + beat * 7 % 12),
                     .start = beat * 480 + 240,
                     .length = 220,
                     .velocity = 100});
  }
  auto codecs = platform::MediaCodecs::Open(platform::MediaCodecsPath());
  if (!codecs) {
    state.SkipWithError(codecs.ErrorMessage().c_str());
    return;
  }
  auto player = audio::MidiPlayer::Create(*codecs, media::WriteMidi(notes), soundfont);
  if (!player) {
    state.SkipWithError(player.ErrorMessage().c_str());
    return;
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    for (size_t at = 0; at < 44100; at += 1024) (*player)->Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FluidSynthRenderSecond)->Unit(benchmark::kMillisecond);

}  // namespace
