// mixer_test.cpp -- gains, pan, looping, one-shot end, resampling and the extra voices
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/wave_fixture.h"

namespace vizido::audio {
namespace {

std::vector<uint8_t> Constant(size_t frames, int channels, int16_t value) {
  return test::Bytes(std::vector<int16_t>(frames * static_cast<size_t>(channels), value));
}

// The mixer always writes interleaved stereo, so the buffer holds two samples per frame and a
// render of `frames` frames fills all of it.
std::vector<int16_t> Render(Mixer& mixer, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  mixer.Render(out.data(), frames);
  return out;
}

// Gain is 10^(value/2000): -2000 is -20 dB and gives 0.1, while -602 is -6.02 dB and gives about
// 0.5. kSilence is checked for an exact 0.
TEST(Mixer, GainFollowsHundredthsOfADecibel) {
  EXPECT_FLOAT_EQ(GainOf(0), 1.0f);
  EXPECT_NEAR(GainOf(-2000), 0.1f, 1e-6);
  EXPECT_NEAR(GainOf(-602), 0.5f, 1e-3);
  EXPECT_EQ(GainOf(kSilence), 0.0f);
}

// Pan attenuates only the side it moves away from. A pan of 2000 leaves the right at 10000 and
// cuts the left by 20 dB to 1000. Volume -2000 with pan -2000 gives 10000 × 0.1 = 1000 on the left
// and 10000 × 0.1 × 0.1 = 100 on the right.
TEST(Mixer, VolumeAndPanScaleEachSide) {
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0, 0, 10000, 10000},      {-2000, 0, 1000, 1000},  {kSilence, 0, 0, 0},
      {0, kPanRight, 0, 10000},  {0, kPanLeft, 10000, 0}, {0, 2000, 1000, 10000},
      {-2000, -2000, 1000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
    // A fresh mixer per case, so no volume or pan carries over from the case before.
    Mixer mixer;
    std::vector<uint8_t> pcm = Constant(1000, 1, 10000);
    // A mono source is written to both output sides, so out[0] and out[1] are its left and right.
    mixer.SwapBuffer(0, PcmFormat{1, 44100, 16}, pcm);
    mixer.SetVolume(0, c.volume);
    mixer.SetPan(0, c.pan);
    mixer.Play(0, false);
    std::vector<int16_t> out = Render(mixer, 10);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
  }
}

// Three stereo voices at 15000 sum to 45000, which is clipped to 32767 rather than wrapping.
TEST(Mixer, VoicesAddAndClip) {
  Mixer mixer;
  for (int voice : {0, 2, 4}) {
    std::vector<uint8_t> pcm = Constant(100, 2, 15000);
    mixer.SwapBuffer(voice, PcmFormat{2, 44100, 16}, pcm);
    mixer.Play(voice, false);
  }
  std::vector<int16_t> out = Render(mixer, 4);
  EXPECT_EQ(out[0], 32767);
  // 8-bit samples are centred on 0x80.
  Mixer eight;
  // 0x80 maps to 0, 0xFF to (0xFF - 0x80) × 256 = 127 × 256, and 0x00 to -128 × 256 = -32768.
  std::vector<uint8_t> pcm{0x80, 0xFF, 0x00};
  eight.SwapBuffer(1, PcmFormat{1, 44100, 8}, pcm);
  eight.Play(1, false);
  out = Render(eight, 3);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 127 * 256, 127 * 256, -32768, -32768}));
}

// Positions are in bytes, so this 16-bit mono buffer of four frames is eight bytes long. A
// one-shot voice stops after frame 4, fills the rest with silence and rewinds to 0. A looped voice
// plays six frames, ends on frame 2 and reports byte 4.
TEST(Mixer, OneShotStopsAndRewindsLoopWraps) {
  Mixer mixer;
  std::vector<uint8_t> pcm = test::Bytes({1, 2, 3, 4});
  mixer.SwapBuffer(0, PcmFormat{1, 44100, 16}, pcm);
  mixer.Play(0, false);
  std::vector<int16_t> out = Render(mixer, 6);
  EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 0, 0}));
  EXPECT_FALSE(mixer.IsPlaying(0));
  EXPECT_EQ(mixer.Position(0), 0u);

  mixer.Play(0, true);
  out = Render(mixer, 6);
  EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2}));
  EXPECT_TRUE(mixer.IsPlaying(0));
  EXPECT_EQ(mixer.Position(0), 4u);
  // The position is set only while stopped.
  EXPECT_FALSE(mixer.SetPosition(0, 0));
  mixer.Stop(0);
  EXPECT_EQ(mixer.Position(0), 0u);
  // Byte 6 is the fourth frame (value 4), so the next render starts there. Byte 10 lies past the
  // eight-byte buffer and is refused.
  EXPECT_TRUE(mixer.SetPosition(0, 6));
  EXPECT_FALSE(mixer.SetPosition(0, 10));
  mixer.Play(0, false);
  EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{4, 4}));
}

TEST(Mixer, OtherRatesAreResampled) {
  // 1 kHz at 22050 Hz becomes 1 kHz at 44100 Hz: twice the frames, same amplitude.
  struct Case {
    uint32_t rate;
    double frequency;
  } cases[] = {{22050, 1000}, {48000, 3000}, {11025, 440}, {32000, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Mixer mixer;
    // One second at the source rate should come out as 44100 output frames, so the extra 100
    // rendered frames fall after the voice has ended.
    size_t frames = c.rate;  // one second
    std::vector<uint8_t> pcm = test::Bytes(test::Sine(frames, 1, c.rate, c.frequency, 10000));
    mixer.SwapBuffer(3, PcmFormat{1, c.rate, 16}, pcm);
    mixer.Play(3, false);
    std::vector<int16_t> out = Render(mixer, 44100 + 100);
    EXPECT_FALSE(mixer.IsPlaying(3));
    std::vector<int16_t> left;
    // Only the left side is compared, since the mono voice is copied to both.
    for (size_t i = 0; i < 44100; ++i) left.push_back(out[2 * i]);
    std::vector<int16_t> ideal = test::Sine(44100, 1, 44100, c.frequency, 10000);
    // Away from the edges the output is the ideal sine within 0.5 %.
    EXPECT_LT(test::RmsDifference(left, ideal, 100), 0.005 * test::Rms(ideal));
    // Nothing plays after the end.
    EXPECT_EQ(out[2 * 44100 + 50], 0);
  }
}

// The offset is in bytes: 4 is frame 2 of this four-frame buffer. Only 7 and 8 fit before the end,
// and 9 is dropped.
TEST(Mixer, StreamingWritesLandInTheBuffer) {
  Mixer mixer;
  std::vector<uint8_t> pcm(8, 0);
  mixer.SwapBuffer(0, PcmFormat{1, 44100, 16}, pcm);
  mixer.Write(0, 4, test::Bytes({7, 8, 9}));  // clipped at the end
  mixer.Play(0, false);
  EXPECT_EQ(Render(mixer, 4), (std::vector<int16_t>{0, 0, 0, 0, 7, 7, 8, 8}));
}

// The source fills 2 × count samples, one per side of each stereo frame.
class ConstantSource : public platform::AudioSource {
 public:
  void Render(int16_t* frames, size_t count) override {
    std::fill(frames, frames + 2 * count, int16_t{1000});
  }
};

// The extra voice goes through the same volume: 1000 at -2000 gives 100. With no source it yields
// silence, yet those frames still count, so FramesRendered is 2 + 1 = 3.
TEST(Mixer, ExtraVoicesPullFromTheirSource) {
  Mixer mixer;
  ConstantSource source;
  mixer.SetSource(Mixer::kChannelVoices, &source);
  mixer.SetVolume(Mixer::kChannelVoices, -2000);
  EXPECT_EQ(Render(mixer, 2), (std::vector<int16_t>{100, 100, 100, 100}));
  mixer.SetSource(Mixer::kChannelVoices, nullptr);
  EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(mixer.FramesRendered(), 3u);
}

}  // namespace
// Resampled voices in each layout, looping across their ends: the samples away from
// the ends are read directly, the rest through the wrapping accessor, and the mix is
// bit for bit the one the accessor alone gave (its FNV-1a hash, recorded from it).
TEST(Mixer, ResampledMixIsUnchangedBitForBit) {
  // Each voice is rate/7 frames long, so over 30000 output frames every looped voice wraps several
  // times. Volumes step 0, -300, -600, -900, and pans step -3000, -1000, 1000, 3000.
  Mixer mixer;
  struct Voice {
    uint16_t channels, bits;
    uint32_t rate;
  } voices[] = {{2, 16, 22050}, {1, 16, 48000}, {1, 8, 11025}, {2, 16, 32000}};
  for (int i = 0; i < 4; ++i) {
    const Voice& v = voices[i];
    std::vector<int16_t> sine = test::Sine(v.rate / 7, v.channels, v.rate, 300.0 + 170 * i, 9000);
    std::vector<uint8_t> pcm;
    if (v.bits == 8) {
      // For the 8-bit voice, the top byte of each sample is shifted onto the 0x80 centre.
      for (int16_t sample : sine) pcm.push_back(uint8_t((sample >> 8) + 128));
    } else {
      pcm = test::Bytes(sine);
    }
    mixer.SwapBuffer(i, PcmFormat{v.channels, v.rate, v.bits}, pcm);
    mixer.SetVolume(i, -300 * i);
    mixer.SetPan(i, 2000 * i - 3000);
    mixer.Play(i, true);
  }
  std::vector<int16_t> out = Render(mixer, 30000);
  // Each sample is hashed low byte first, then high byte. Any change in rounding, clipping or
  // resampling order changes the result.
  uint64_t hash = 14695981039346656037u;
  for (int16_t sample : out) {
    for (int shift : {0, 8}) {
      hash ^= uint8_t(uint16_t(sample) >> shift);
      hash *= 1099511628211u;
    }
  }
  constexpr uint64_t kRecordedHash = 10605780639389134056u;
  EXPECT_EQ(hash, kRecordedHash);
}

}  // namespace vizido::audio
