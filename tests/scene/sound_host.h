// sound_host.h -- the fake interpreter host with a codec, a sound device on the
// headless output and seven channels; presenting a frame lets 17 ms pass
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/codec.h"
#include "audio/sound_device.h"
#include "platform/headless/headless_audio.h"
#include "scene/sound.h"
#include "script/game_data.h"
#include "support/fake_host.h"
#include "support/wave_fixture.h"

namespace vizido::test {

class SoundHost : public FakeHost {
 public:
  static constexpr uint32_t kFrameMs = 17;

  SoundHost() : output(m_clock, "") {
    codec.Load();
    services.reporter = &Reporter();
    services.resources = &GameResources();
    services.codec = &codec;
    services.loadMusicWhole = &settings.allBgm;
    device = std::make_unique<audio::SoundDevice>(services);
    device->Initialize(&output, 2, 44100, 16);
    for (int i = 0; i < 7; ++i)
      channels.push_back(std::make_unique<audio::SoundChannel>(*device, i));
  }
  ~SoundHost() override {
    engine.reset();
    channels.clear();
    device.reset();
  }

  // Loads a script on a fresh engine with the sound commands bound.
  bool LoadWithSound(const std::string& name = "open") {
    bool loaded = Load(name);
    AddModule<SoundModule>();
    return loaded;
  }
  void AddSound(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(dir.Path() / "wav");
    WriteFile(dir / ("wav/" + name + ".wav"), bytes);
  }
  // A mono 44100 Hz sound of `ms` milliseconds at a constant level.
  void AddTone(const std::string& name, int ms, int16_t level = 1000) {
    AddSound(name, PcmWave(std::vector<int16_t>(static_cast<size_t>(44100 * ms / 1000), level), 1,
                           44100, true));
  }

  audio::SoundDevice* Sound() override { return device.get(); }
  audio::SoundChannel* Channel(int index) override {
    return index >= 0 && index < 7 ? channels[static_cast<size_t>(index)].get() : nullptr;
  }
  const GameData& Data() const override { return data; }
  void PresentStage() override {
    ++frames;
    m_clock.Sleep(kFrameMs);
  }
  audio::SoundChannel& operator[](int i) { return *channels[static_cast<size_t>(i)]; }

  audio::CodecDriver codec;
  audio::SoundServices services;
  platform::HeadlessAudioOutput output;
  std::unique_ptr<audio::SoundDevice> device;
  std::vector<std::unique_ptr<audio::SoundChannel>> channels;
  GameData data;
};

}  // namespace vizido::test
