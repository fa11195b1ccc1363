// sound_stack.cpp -- a started sound device and its channels
#include "support/sound_stack.h"

namespace vizido::test {

void SoundStack::Start(platform::Reporter& reporter, Resources& resources,
                       const bool& load_music_whole, platform::AudioOutput& output) {
  // The services hold pointers to the arguments, so these must outlive the device.
  services.reporter = &reporter;
  services.resources = &resources;
  services.loadMusicWhole = &load_music_whole;
  device = std::make_unique<audio::SoundDevice>(services);
  device->Initialize(&output, 2, 44100, 16);
  // Channels are numbered 0 to kChannels - 1 over the started device.
  for (int i = 0; i < kChannels; ++i)
    channels.push_back(std::make_unique<audio::SoundChannel>(*device, i));
}

void SoundStack::Stop() {
  // Channels go before the device they were made over.
  channels.clear();
  device.reset();
}

}  // namespace vizido::test
