// sound_stack.h -- a codec, a sound device started on an output in the stage format and
// its seven channels, for tests that play sounds without an engine
#pragma once

#include <memory>
#include <vector>

#include "audio/codec.h"
#include "audio/sound_device.h"

namespace vizido::test {

// A loaded codec and sound services that reach it: enough to decode sound files.
struct CodecServices {
  CodecServices() {
    codec.Load();
    services.codec = &codec;
  }
  CodecServices(const CodecServices&) = delete;
  CodecServices& operator=(const CodecServices&) = delete;

  audio::CodecDriver codec;
  audio::SoundServices services;
};

class SoundStack : public CodecServices {
 public:
  static constexpr int kChannels = 7;

  SoundStack() = default;
  ~SoundStack() { Stop(); }
  SoundStack(const SoundStack&) = delete;
  SoundStack& operator=(const SoundStack&) = delete;

  // Starts the device on `output` (stereo, 44100 Hz, 16-bit). The
  // services must outlive the stack, or Stop must come first.
  void Start(platform::Reporter& reporter, Resources& resources, const bool& load_music_whole,
             platform::AudioOutput& output);
  // The channels, then the device.
  void Stop();

  audio::SoundChannel& operator[](int i) { return *channels[static_cast<size_t>(i)]; }

  std::unique_ptr<audio::SoundDevice> device;
  std::vector<std::unique_ptr<audio::SoundChannel>> channels;
};

}  // namespace vizido::test
