// sound_device.h -- the sound device and its channels: buffers that hold whole
// sounds, streamed music, volume, pan and frame-stepped fades
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound_file.h"
#include "audio/sound_services.h"
#include "platform/platform.h"

namespace vizido::audio {

// Volume 0..255 as hundredths of a decibel: -(255 - v) x 15, silence from -3800 down.
int32_t VolumeToHundredths(int volume);
// Pan -255..255 as hundredths of a decibel: p x 15, one side only from +-3800 on.
int32_t PanToHundredths(int pan);

// The device: a mixer and the output that pulls from it.
class SoundDevice {
 public:
  explicit SoundDevice(const SoundServices& services) : m_services(services) {}
  ~SoundDevice() { Release(); }
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Starts `output` pulling from the mixer. Only 2 channels, 44100 Hz, 16 bits are
  // accepted; failures are reported in a "DirectSound Error" box.
  bool Initialize(platform::AudioOutput* output, int channels, int rate, int bits);
  bool IsReady() const { return m_output != nullptr; }
  void Release();

  Mixer& GetMixer() { return m_mixer; }
  const Mixer& GetMixer() const { return m_mixer; }
  const SoundServices& Services() const { return m_services; }
  SoundServices& Services() { return m_services; }

 private:
  SoundServices m_services;
  Mixer m_mixer;
  platform::AudioOutput* m_output = nullptr;
};

enum class Remember : uint8_t { No, Yes };
enum class Loop : uint8_t { No, Yes };
enum class Stream : uint8_t { No, Yes };

// One channel: one mixer voice holding a whole sound decoded to PCM. Every
// operation needs a ready device and, except the loads, a loaded sound; without
// them it returns false.
class SoundChannel {
 public:
  static constexpr uint32_t kStreamChunkBytes = 176400;  // one second of 44100 Hz 16-bit stereo
  static constexpr size_t kFileNameSize = 32;

  SoundChannel(SoundDevice& device, int index) : m_device(device), m_index(index) {}
  ~SoundChannel() { Release(); }
  SoundChannel(const SoundChannel&) = delete;
  SoundChannel& operator=(const SoundChannel&) = delete;

  // Loads a sound whole, by a voice mode (0-3). The sound already held is kept.
  bool Load(std::string_view file_name, int voice_mode = 0);
  // Loads the first second and leaves the rest to Tick; whole when the settings
  // ask to load music at once.
  bool LoadStreaming(std::string_view file_name);
  bool Play(Loop loop);
  bool Stop();
  bool SetPosition(uint32_t bytes);
  bool SetVolume(int volume, Remember remember);
  bool SetPan(int pan);
  bool IsPlaying() const;
  bool IsLooping() const { return m_looping; }
  // Starts a fade from `from` by `step` per tick; the next load of the same
  // file reads it again.
  void StartFade(int from, int step);
  int GetFadeStep() const { return m_fadeStep; }
  // One frame: the fade, and with Stream::Yes one chunk of streaming.
  bool Tick(Stream stream);
  void Release();

  bool Empty() const { return !m_loaded; }
  bool Streaming() const { return m_streaming; }
  // Tick has work: a fade runs or the rest of a stream waits to be decoded.
  bool Busy() const { return m_loaded && (m_fadeVolume != -1 || m_streaming); }
  uint32_t DecodedBytes() const { return m_decodedBytes; }
  uint32_t TotalBytes() const { return m_totalBytes; }
  size_t BufferBytes() const { return m_device.GetMixer().BufferBytes(m_index); }
  uint32_t Position() const { return m_device.GetMixer().Position(m_index); }
  int Volume() const { return m_volume; }
  int FadeVolume() const { return m_fadeVolume; }
  const std::string& FileName() const { return m_fileName; }
  // What was last given to the mixer, in hundredths of a decibel.
  int32_t AppliedVolume() const { return m_appliedVolume; }

 private:
  bool Ready() const { return m_device.IsReady(); }
  bool SameFile(std::string_view file_name) const;
  void KeepName(std::string_view file_name);
  // Reports a device failure at `location` and empties the channel.
  bool Fail(int location, uint32_t error_code);
  void WriteChunk();
  void ResetControls();

  SoundDevice& m_device;
  int m_index;
  bool m_loaded = false;
  bool m_streaming = false;
  uint32_t m_decodedBytes = 0;
  uint32_t m_totalBytes = 0;
  std::unique_ptr<SoundFile> m_decoder;
  std::vector<uint8_t> m_chunk;
  std::string m_fileName;
  int m_volume = 0;
  int m_fadeVolume = -1;
  int m_fadeStep = 0;
  bool m_looping = false;
  int32_t m_appliedVolume = 0;
};

}  // namespace vizido::audio
