// sound_host.h -- the fake interpreter host with a codec, a sound device on the
// headless output and seven channels; presenting a frame lets 17 ms pass
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_audio.h"
#include "scene/sound.h"
#include "script/game_data.h"
#include "support/fake_host.h"
#include "support/sound_stack.h"
#include "support/wave_fixture.h"

namespace vizido::test {

class SoundHost : public FakeHost, public SoundStack {
 public:
  static constexpr uint32_t kFrameMs = 17;

  SoundHost() : output(m_clock, "") { Start(Reporter(), GameResources(), settings.allBgm, output); }
  ~SoundHost() override {
    engine.reset();
    Stop();
  }

  // Loads a script on a fresh engine with the sound commands bound.
  bool LoadWithSound(const std::string& name = "open") {
    bool loaded = Load(name);
    AddModule<SoundModule>();
    return loaded;
  }
  // Writes scr/open.scr, loads it with the sound commands and runs it as Run does; false
  // when it did not load.
  bool RunScript(const std::string& utf8, int limit = 10000) {
    WriteScript("open", utf8);
    if (!LoadWithSound()) return false;
    Run(limit);
    return true;
  }
  void AddSound(const std::string& name, const std::vector<uint8_t>& bytes) {
    dir.Write("wav/" + name + ".wav", bytes);
  }
  // A mono 44100 Hz sound of `ms` milliseconds at a constant level.
  void AddTone(const std::string& name, int ms, int16_t level = 1000) {
    AddSound(name, PcmWave(std::vector<int16_t>(static_cast<size_t>(44100 * ms / 1000), level), 1,
                           44100, true));
  }

  audio::SoundDevice* Sound() override { return device.get(); }
  audio::SoundChannel* Channel(int index) override {
    return index >= 0 && index < kChannels ? channels[static_cast<size_t>(index)].get() : nullptr;
  }
  const GameData& Data() const override { return data; }
  void PresentStage() override {
    ++frames;
    m_clock.Sleep(kFrameMs);
  }

  platform::HeadlessAudioOutput output;
  GameData data;
};

}  // namespace vizido::test
