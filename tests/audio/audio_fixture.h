// audio_fixture.h -- a sound device on a hand-cranked output, with its reports captured
#pragma once

#include <string>
#include <vector>

#include "data/resources.h"
#include "platform/report.h"
#include "support/game_folder.h"
#include "support/recording_dialogs.h"
#include "support/sound_stack.h"
#include "support/wave_fixture.h"

namespace vizido::test {

// An output that remembers its source; the test renders by hand.
class ManualOutput : public platform::AudioOutput {
 public:
  bool Start(platform::AudioSource& pulled) override {
    source = &pulled;
    return startable;
  }
  void Stop() override { source = nullptr; }
  std::vector<int16_t> Render(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    if (source) source->Render(out.data(), frames);
    return out;
  }
  platform::AudioSource* source = nullptr;
  bool startable = true;
};

// A game folder with wav\ files, a codec, a started device and its seven channels.
struct SoundRig : SoundStack {
  SoundRig() { Start(reporter, resources, loadMusicWhole, output); }
  ~SoundRig() { Stop(); }
  // Writes wav\NAME.wav.
  void AddSound(const std::string& name, const std::vector<uint8_t>& bytes) {
    dir.Write("wav/" + name + ".wav", bytes);
  }

  GameFolder dir;
  RecordingDialogs dialogs;
  platform::Reporter reporter{dialogs};
  Resources resources{dir.Path().string()};
  bool loadMusicWhole = false;  // the player's setting the channels read
  ManualOutput output;
};

}  // namespace vizido::test
