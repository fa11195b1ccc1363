// headless_audio.h -- a sound output without a device: it renders as virtual time
// passes, and can write what a listener would hear to a WAVE file
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace vizido::platform {

class HeadlessAudioOutput : public AudioOutput {
 public:
  // `wav_path` empty: the sound is rendered and dropped.
  HeadlessAudioOutput(VirtualClock& clock, std::string wav_path);
  ~HeadlessAudioOutput() override;

  bool Start(AudioSource& source) override;
  void Stop() override;
  std::string LastError() const override { return m_error; }

  // Renders the frames the clock has moved past since the last call.
  void CatchUp();

 private:
  void OpenFile();
  void FinishFile();

  VirtualClock& m_clock;
  std::string m_path;
  std::FILE* m_file = nullptr;
  uint64_t m_fileFrames = 0;
  AudioSource* m_source = nullptr;
  uint32_t m_startMs = 0;
  uint64_t m_frames = 0;  // rendered since Start
  std::vector<int16_t> m_buffer;
  std::string m_error;
};

}  // namespace vizido::platform
