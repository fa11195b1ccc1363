// mixer.h -- portable mixing of the sound channels into 44100 Hz 16-bit stereo
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "audio/decoder.h"
#include "platform/platform.h"

namespace vizido::audio {

// Volumes and pans are given as the engine computes them: hundredths of a
// decibel of attenuation (0 loudest, -10000 silent) and of left/right balance
// (-10000 left only, 10000 right only).
constexpr int32_t kSilence = -10000;
constexpr int32_t kPanLeft = -10000, kPanRight = 10000;

// Gain of an attenuation in hundredths of a decibel; -10000 and below is silence.
float GainOf(int32_t hundredths);

// Each voice holds PCM in its own rate and layout, as a sound buffer would, and a
// play cursor. Render converts while mixing: a windowed-sinc resampler for other
// rates, the volume and pan gains, and clipping to 16 bits. The main thread
// changes voices, the output's thread renders; one mutex guards both, held only
// for short steps (never while decoding or allocating).
class Mixer : public platform::AudioSource {
 public:
  static constexpr uint32_t kOutputRate = 44100;
  static constexpr int kChannelVoices = 7;
  // Voices after the seven channels, for later MIDI and movie sound.
  static constexpr int kExtraVoices = 2;
  static constexpr int kVoiceCount = kChannelVoices + kExtraVoices;

  Mixer();
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Gives a voice its PCM (stopped, cursor at 0); the previous buffer is handed
  // back through `pcm` so that it is freed outside the lock.
  void SwapBuffer(int voice, const PcmFormat& format, std::vector<uint8_t>& pcm);
  // Copies bytes into the voice's buffer at `offset` (streaming); clipped to the buffer.
  void Write(int voice, size_t offset, std::span<const uint8_t> bytes);
  size_t BufferBytes(int voice) const;

  void Play(int voice, bool loop);
  // Stops and rewinds.
  void Stop(int voice);
  // The cursor in bytes; false while playing or past the end.
  bool SetPosition(int voice, uint32_t bytes);
  uint32_t Position(int voice) const;
  bool IsPlaying(int voice) const;
  void SetVolume(int voice, int32_t hundredths);
  void SetPan(int voice, int32_t hundredths);

  // An extra voice that pulls output-rate stereo frames from a source instead
  // of holding a buffer (null detaches it). The source is called under the lock.
  void SetSource(int voice, platform::AudioSource* source);

  // Mixes the next `frames` stereo frames.
  void Render(int16_t* out, size_t frames) override;
  // Output frames rendered so far.
  uint64_t FramesRendered() const;

 private:
  struct Voice;
  void MixVoice(Voice& voice, float* mix, size_t frames);

  mutable std::mutex m_lock;
  std::array<std::unique_ptr<Voice>, kVoiceCount> m_voices;
  std::vector<float> m_mix;
  std::vector<int16_t> m_pull;
  uint64_t m_rendered = 0;
};

}  // namespace vizido::audio
