// bench_audio.cpp -- mixing the seven channels and decoding Ogg Vorbis in WAVE
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/codec.h"
#include "audio/mixer.h"
#include "audio/sound_file.h"
#include "support/sound_stack.h"
#include "support/wave_fixture.h"

namespace {

using namespace vizido;
using namespace vizido::audio;

constexpr size_t kSecond = 44100;

// Seven looping voices of ten seconds: the music in stereo at the output rate,
// effects and the voice at other rates so that five of them are resampled.
void LoadSevenVoices(Mixer& mixer, bool all_native) {
  struct Voice {
    uint16_t channels;
    uint32_t rate;
  } voices[7] = {{2, 44100}, {2, 22050}, {1, 22050}, {2, 48000},
                 {1, 22050}, {2, 32000}, {1, 11025}};
  for (int i = 0; i < 7; ++i) {
    Voice v = voices[i];
    if (all_native) v.rate = 44100;
    std::vector<uint8_t> pcm =
        test::Bytes(test::Sine(10 * v.rate, v.channels, v.rate, 440 + 50 * i, 3000));
    mixer.SwapBuffer(i, PcmFormat{v.channels, v.rate, 16}, pcm);
    mixer.SetVolume(i, -600);
    mixer.SetPan(i, (i - 3) * 500);
    mixer.Play(i, true);
  }
}

// One iteration mixes one second of output: the time per iteration is the CPU
// time per second of audio.
void BM_MixSevenChannels(benchmark::State& state) {
  Mixer mixer;
  LoadSevenVoices(mixer, state.range(0) != 0);
  std::vector<int16_t> out(kSecond * 2);
  for (auto _ : state) {
    // The device asks for 1024 frames at a time.
    for (size_t at = 0; at < kSecond; at += 1024)
      mixer.Render(out.data() + 2 * at, std::min<size_t>(1024, kSecond - at));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(state.range(0) ? "all at 44100 Hz" : "five resampled");
}
BENCHMARK(BM_MixSevenChannels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& TenSecondsOfVorbis() {
  static const std::vector<uint8_t> file = [] {
    // A chord with some noise, so the encoder has work like real music.
    std::vector<int16_t> a = test::Sine(10 * kSecond, 2, 44100, 220, 6000);
    std::vector<int16_t> b = test::Sine(10 * kSecond, 2, 44100, 277, 5000);
    std::vector<int16_t> c = test::Sine(10 * kSecond, 2, 44100, 3300, 2000);
    uint32_t noise = 1;
    for (size_t i = 0; i < a.size(); ++i) {
      noise = noise * 1103515245u + 12345u;
      a[i] = static_cast<int16_t>(a[i] + b[i] + c[i] + static_cast<int16_t>((noise >> 16) % 2001) -
                                  1000);
    }
    return test::VorbisWave(a, 2, 44100, tag::kVorbis3Plus, {true, true});
  }();
  return file;
}

// Whole decode of ten seconds of 44100 Hz stereo; "realtime" is how many times
// faster than playback it runs.
void BM_VorbisDecodeWhole(benchmark::State& state) {
  test::CodecServices decoding;
  for (auto _ : state) {
    SoundFile file(decoding.services);
    PcmFormat format;
    std::vector<uint8_t> pcm;
    file.OpenBytes(TenSecondsOfVorbis());
    file.ReadFormat(format);
    file.DecodeAll(pcm);
    benchmark::DoNotOptimize(pcm.data());
  }
  state.counters["realtime"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VorbisDecodeWhole)->Unit(benchmark::kMillisecond);

// One streaming step: one second of output per frame of the engine.
void BM_VorbisStreamChunk(benchmark::State& state) {
  test::CodecServices decoding;
  SoundFile file(decoding.services);
  PcmFormat format;
  file.OpenBytes(TenSecondsOfVorbis());
  file.ReadFormat(format);
  file.SetChunk(176400);
  file.OpenStream();
  std::vector<uint8_t> chunk;
  for (auto _ : state) {
    if (!file.StreamOpen()) {
      state.PauseTiming();
      file.OpenStream();
      state.ResumeTiming();
    }
    file.DecodeChunk(chunk);
    benchmark::DoNotOptimize(chunk.data());
  }
}
BENCHMARK(BM_VorbisStreamChunk)->Unit(benchmark::kMillisecond);

}  // namespace
