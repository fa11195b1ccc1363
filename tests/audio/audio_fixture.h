// audio_fixture.h -- a sound device on a hand-cranked output, with its reports captured
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/codec.h"
#include "audio/sound_device.h"
#include "base/sjis.h"
#include "data/resources.h"
#include "platform/report.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido::test {

// Records every box as "caption|text" (UTF-8).
class RecordingDialogs : public platform::Dialogs {
 public:
  platform::Answer MessageBox(platform::ReportKind, std::string_view caption, std::string_view text,
                              platform::Buttons) override {
    boxes.push_back(SjisToUtf8(caption) + "|" + SjisToUtf8(text));
    return platform::Answer::Ok;
  }
  int ChooseFromList(std::string_view, std::string_view, const std::vector<std::string>&) override {
    return -1;
  }
  std::vector<std::string> boxes;
};

// An output that remembers its source; the test renders by hand.
class ManualOutput : public platform::AudioOutput {
 public:
  bool Start(platform::AudioSource& source) override {
    this->source = &source;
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
struct SoundRig {
  SoundRig() {
    codec.Load();
    services.reporter = &reporter;
    services.resources = &resources;
    services.codec = &codec;
    services.loadMusicWhole = &loadMusicWhole;
    device = std::make_unique<audio::SoundDevice>(services);
    device->Initialize(&output, 2, 44100, 16);
    for (int i = 0; i < 7; ++i)
      channels.push_back(std::make_unique<audio::SoundChannel>(*device, i));
  }
  ~SoundRig() {
    channels.clear();
    device.reset();
  }
  // Writes wav\NAME.wav.
  void AddSound(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(dir.Path() / "wav");
    WriteFile(dir / ("wav/" + name + ".wav"), bytes);
  }
  audio::SoundChannel& operator[](int i) { return *channels[static_cast<size_t>(i)]; }

  TempDir dir;
  RecordingDialogs dialogs;
  platform::Reporter reporter{dialogs};
  Resources resources{dir.Path().string()};
  audio::CodecDriver codec;
  bool loadMusicWhole = false;  // the player's setting the channels read
  audio::SoundServices services;
  ManualOutput output;
  std::unique_ptr<audio::SoundDevice> device;
  std::vector<std::unique_ptr<audio::SoundChannel>> channels;
};

}  // namespace vizido::test
