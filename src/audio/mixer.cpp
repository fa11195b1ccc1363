// mixer.cpp -- portable code to mix the sound channels: resampling, gains, clipping
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace vizido::audio {
namespace {

// The resampler's kernel: 16 taps (8 zero crossings each side of the centre at
// full bandwidth) for each of 256 fractional positions, Blackman-windowed.
constexpr int kTaps = 16;
constexpr int kTapsBefore = 7;  // taps at or before the cursor, less the one at it
constexpr int kPhaseBits = 8;
constexpr int kPhases = 1 << kPhaseBits;
// Passband as a share of the lower Nyquist frequency, leaving room for the window's roll-off.
constexpr double kPassband = 0.92;
constexpr size_t kMaxRenderFrames = 4096;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> MakeKernel(uint32_t rate) {
  // The cutoff is a fraction of the source's Nyquist frequency: 0.92 for any rate up to 44100, and
  // 0.92 × 44100 / rate above it. For example, 48000 Hz gives about 0.845, so content above the
  // output's Nyquist frequency is filtered out before downsampling.
  double cutoff = kPassband * std::min(1.0, static_cast<double>(Mixer::kOutputRate) / rate);
  // 256 phases of 16 taps each are stored phase by phase, so the taps for phase p start at p × 16.
  std::vector<float> kernel(static_cast<size_t>(kPhases) * kTaps);
  for (int phase = 0; phase < kPhases; ++phase) {
    double fraction = static_cast<double>(phase) / kPhases;
    double sum = 0;
    double taps[kTaps];
    for (int t = 0; t < kTaps; ++t) {
      // x is the distance in source frames from the sampled point to tap t. At phase 128 (fraction
      // 0.5), tap 7 gives x = -0.5 and tap 8 gives x = 0.5, so taps 0..15 cover frames cursor-7
      // through cursor+8.
      double x = (t - kTapsBefore) - fraction;
      double sinc = x == 0 ? 1.0 : std::sin(kPi * cutoff * x) / (kPi * cutoff * x);
      // w maps x onto -1..1 across ±8 frames, so the Blackman window reaches zero at the kernel's
      // edges and is cut to 0 beyond them.
      double w = x / (kTaps / 2);
      double window =
          std::fabs(w) >= 1 ? 0 : 0.42 + 0.5 * std::cos(kPi * w) + 0.08 * std::cos(2 * kPi * w);
      // Multiplying by the cutoff does not set the final gain, because the division by the sum
      // below rescales every phase.
      taps[t] = cutoff * sinc * window;
      sum += taps[t];
    }
    // Unity gain at every phase, so a constant signal stays constant.
    for (int t = 0; t < kTaps; ++t)
      kernel[static_cast<size_t>(phase) * kTaps + t] = static_cast<float>(taps[t] / sum);
  }
  return kernel;
}

}  // namespace

// Converts hundredths of a decibel to amplitude as 10^(dB/20), with dB = hundredths/100. For
// example, -600 gives 10^-0.3 ≈ 0.501. Positive values are clamped to 0, which gives a gain of 1.
float GainOf(int32_t hundredths) {
  if (hundredths <= kSilence) return 0.0f;
  return static_cast<float>(std::pow(10.0, std::min(hundredths, 0) / 2000.0));
}

struct Mixer::Voice {
  PcmFormat format;
  std::vector<uint8_t> pcm;
  std::vector<float> kernel;  // empty at the output rate
  uint64_t frames = 0;
  // The high 32 bits are the frame index and the low 32 bits are the fraction; the top 8 bits of
  // the fraction select the kernel phase.
  uint64_t cursor = 0;  // 32.32 fixed point, in source frames
  // The step is source frames per output frame in the same 32.32 format. A rate of 22050 gives 0.5
  // (1 << 31), and 44100 gives exactly 1.
  uint64_t step = uint64_t{1} << 32;
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
  platform::AudioSource* source = nullptr;

  // Sample `frame` of channel `c` (0 or 1) as a float in 16-bit units; outside the
  // sound, wrapped for a looping voice and silent otherwise.
  float At(int64_t frame, int c) const {
    if (frame < 0 || static_cast<uint64_t>(frame) >= frames) {
      if (!looping || frames == 0) return 0.0f;
      // C++ % keeps the sign of a negative frame, so the next line lifts it. For example, -3 with
      // 100 frames gives -3, which becomes 97.
      frame %= static_cast<int64_t>(frames);
      if (frame < 0) frame += static_cast<int64_t>(frames);
    }
    size_t channel = format.channels == 1 ? 0 : static_cast<size_t>(c);
    size_t offset = static_cast<size_t>(frame) * format.BlockAlign() + channel * (format.bits / 8);
    // 8-bit samples are unsigned around 128. Scaling by 256 brings them to 16-bit units, so 255
    // becomes 127 × 256 = 32512.
    if (format.bits == 8) return (static_cast<float>(pcm[offset]) - 128.0f) * 256.0f;
    int16_t value;
    std::memcpy(&value, pcm.data() + offset, 2);
    return value;
  }
};

Mixer::Mixer() {
  for (auto& voice : m_voices) voice = std::make_unique<Voice>();
  m_mix.resize(kMaxRenderFrames * 2);
  m_pull.resize(kMaxRenderFrames * 2);
}

Mixer::~Mixer() = default;

void Mixer::SwapBuffer(int voice, const PcmFormat& format, std::vector<uint8_t>& pcm) {
  // The kernel is built before the lock is taken.
  std::vector<float> kernel;
  // A rate of 0 leaves the kernel empty and the step 0. The output rate also needs no kernel.
  if (format.rate != kOutputRate && format.rate > 0) kernel = MakeKernel(format.rate);
  // Clamped to 1 so that a format with a BlockAlign of 0, like the empty one swapped in on
  // release, never divides by zero.
  uint32_t align = std::max<uint32_t>(1, format.BlockAlign());
  std::lock_guard lock(m_lock);
  Voice& v = *m_voices[voice];
  v.format = format;
  v.pcm.swap(pcm);
  // The old kernel lands in the local `kernel`. Because the lock guard is declared after it, the
  // guard unlocks first and the old kernel is freed after the lock is released.
  v.kernel.swap(kernel);
  // A trailing partial frame is not played.
  v.frames = v.pcm.size() / align;
  v.cursor = 0;
  v.step = format.rate > 0 ? (static_cast<uint64_t>(format.rate) << 32) / kOutputRate : 0;
  v.playing = false;
  v.looping = false;
}

void Mixer::Write(int voice, size_t offset, std::span<const uint8_t> bytes) {
  std::lock_guard lock(m_lock);
  Voice& v = *m_voices[voice];
  if (offset >= v.pcm.size()) return;
  size_t n = std::min(bytes.size(), v.pcm.size() - offset);
  std::memcpy(v.pcm.data() + offset, bytes.data(), n);
}

size_t Mixer::BufferBytes(int voice) const {
  std::lock_guard lock(m_lock);
  return m_voices[voice]->pcm.size();
}

void Mixer::Play(int voice, bool loop) {
  std::lock_guard lock(m_lock);
  Voice& v = *m_voices[voice];
  // An empty voice never starts, so IsPlaying stays false for it.
  if (v.frames == 0) return;
  v.playing = true;
  v.looping = loop;
}

void Mixer::Stop(int voice) {
  std::lock_guard lock(m_lock);
  m_voices[voice]->playing = false;
  m_voices[voice]->cursor = 0;
}

bool Mixer::SetPosition(int voice, uint32_t bytes) {
  std::lock_guard lock(m_lock);
  Voice& v = *m_voices[voice];
  // A byte count equal to the buffer size is accepted and puts the cursor at the end. Offsets
  // inside a frame round down to the frame.
  if (v.playing || bytes > v.pcm.size()) return false;
  v.cursor = (static_cast<uint64_t>(bytes) / std::max<uint32_t>(1, v.format.BlockAlign())) << 32;
  return true;
}

uint32_t Mixer::Position(int voice) const {
  std::lock_guard lock(m_lock);
  const Voice& v = *m_voices[voice];
  // Only whole frames are reported; the cursor's fractional part is dropped.
  return static_cast<uint32_t>((v.cursor >> 32) * v.format.BlockAlign());
}

bool Mixer::IsPlaying(int voice) const {
  std::lock_guard lock(m_lock);
  return m_voices[voice]->playing;
}

void Mixer::SetVolume(int voice, int32_t hundredths) {
  std::lock_guard lock(m_lock);
  m_voices[voice]->volume = hundredths;
}

void Mixer::SetPan(int voice, int32_t hundredths) {
  std::lock_guard lock(m_lock);
  m_voices[voice]->pan = hundredths;
}

void Mixer::SetSource(int voice, platform::AudioSource* source) {
  std::lock_guard lock(m_lock);
  m_voices[voice]->source = source;
}

uint64_t Mixer::FramesRendered() const {
  std::lock_guard lock(m_lock);
  return m_rendered;
}

void Mixer::MixVoice(Voice& v, float* mix, size_t frames) {
  float gain = GainOf(v.volume);
  // A positive pan attenuates only the left side by that many hundredths, and a negative pan only
  // the right side. For example, a pan of 600 leaves about 0.501 on the left and full gain on the
  // right.
  float left = gain * (v.pan > 0 ? GainOf(-v.pan) : 1.0f);
  float right = gain * (v.pan < 0 ? GainOf(v.pan) : 1.0f);
  // A source voice ignores playing, buffer and cursor. It must fill 2 × frames samples at the
  // output rate; Render's slices keep frames within m_pull's 4096 stereo frames.
  if (v.source) {
    v.source->Render(m_pull.data(), frames);
    for (size_t i = 0; i < frames; ++i) {
      mix[2 * i] += m_pull[2 * i] * left;
      mix[2 * i + 1] += m_pull[2 * i + 1] * right;
    }
    return;
  }
  if (!v.playing || v.frames == 0) return;
  const uint64_t end = v.frames << 32;
  // The direct-read path below handles only 16-bit mono or stereo. Any other layout always goes
  // through At.
  const bool sixteen_bit =
      v.format.bits == 16 && (v.format.channels == 1 || v.format.channels == 2);
  const bool stereo = v.format.channels == 2;
  const uint8_t* pcm = v.pcm.data();
  const size_t block = v.format.BlockAlign();
  const int64_t frames_held = static_cast<int64_t>(v.frames);
  for (size_t i = 0; i < frames; ++i) {
    int64_t frame = static_cast<int64_t>(v.cursor >> 32);
    float l, r;
    if (v.kernel.empty()) {
      l = v.At(frame, 0);
      r = v.At(frame, 1);
    } else {
      const float* taps =
          v.kernel.data() + ((v.cursor >> (32 - kPhaseBits)) & (kPhases - 1)) * kTaps;
      l = r = 0.0f;
      const int64_t first = frame - kTapsBefore;
      // The direct path needs all 16 frames, from first to first+15, inside the buffer. Near
      // either edge, or across a loop's wrap, At supplies the wrapped or silent frames.
      if (sixteen_bit && first >= 0 && first + kTaps <= frames_held) {
        // Every tap inside the buffer: read them directly, summed in the same order.
        const uint8_t* at = pcm + static_cast<size_t>(first) * block;
        if (stereo) {
          for (int t = 0; t < kTaps; ++t, at += 4) {
            int16_t value[2];
            std::memcpy(value, at, 4);
            l += taps[t] * static_cast<float>(value[0]);
            r += taps[t] * static_cast<float>(value[1]);
          }
        } else {
          for (int t = 0; t < kTaps; ++t, at += 2) {
            int16_t value;
            std::memcpy(&value, at, 2);
            l += taps[t] * static_cast<float>(value);
          }
          r = l;
        }
      } else {
        for (int t = 0; t < kTaps; ++t) {
          int64_t at = frame - kTapsBefore + t;
          l += taps[t] * v.At(at, 0);
          r += taps[t] * v.At(at, 1);
        }
      }
    }
    mix[2 * i] += l * left;
    mix[2 * i + 1] += r * right;
    v.cursor += v.step;
    if (v.cursor >= end) {
      if (v.looping) {
        // The modulo keeps the fractional part and any overshoot, so a looping voice stays in
        // phase across the wrap.
        v.cursor %= end;
      } else {
        // A sound played once stops and rewinds, so that it can be played again.
        v.playing = false;
        v.cursor = 0;
        // The rest of this slice gets nothing from this voice.
        return;
      }
    }
  }
}

// The lock is held for the whole call, including each source's Render, so the main thread's voice
// changes wait until the call ends.
void Mixer::Render(int16_t* out, size_t frames) {
  std::lock_guard lock(m_lock);
  while (frames > 0) {
    size_t n = std::min(frames, kMaxRenderFrames);
    // Only the first 2 × n floats are cleared and mixed, so the buffers sized in the constructor
    // suffice for any slice.
    std::fill(m_mix.begin(), m_mix.begin() + static_cast<long>(2 * n), 0.0f);
    for (auto& voice : m_voices) MixVoice(*voice, m_mix.data(), n);
    for (size_t i = 0; i < 2 * n; ++i)
      out[i] = static_cast<int16_t>(std::lrint(std::clamp(m_mix[i], -32768.0f, 32767.0f)));
    out += 2 * n;
    frames -= n;
    // Counts output frames slice by slice. A voice that stopped mid-slice still counts as
    // rendered.
    m_rendered += n;
  }
}

}  // namespace vizido::audio
