// midi.h -- Standard MIDI Files: a structural check, the SoundFont search, and
// playback through the codecs module into a mixer voice
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/media_codecs.h"
#include "platform/platform.h"

namespace vizido::audio {

// Larger files are refused before they are read.
constexpr size_t kMaxMidiBytes = 16u << 20;
constexpr uint16_t kMaxMidiTracks = 1024;

struct MidiSummary {
  uint16_t format = 0;
  uint16_t tracks = 0;  // track chunks found
  uint32_t events = 0;
};

// Walks every chunk and every event of a Standard MIDI File without playing it.
// The synthesizer's own reader reports nothing, so damage is found here; the
// error names the offset and the value.
Result<MidiSummary> CheckMidi(std::span<const uint8_t> bytes);

// The SoundFont to play with: the setting when it names an existing file (relative
// to `game_dir` unless absolute), else the first of the usual system locations.
// Empty when there is none.
std::string FindSoundFont(std::string_view setting, const std::string& game_dir);

// One MIDI file played by the codecs module's synthesizer (FluidSynth). It is made
// on the main thread and rendered by a mixer voice (the synthesizer is made to run
// inside an audio callback); the caller detaches the voice before destroying it.
// The codecs module stays open while it lives.
class MidiPlayer : public platform::AudioSource {
 public:
  // Checks the file, loads the SoundFont and starts the sequence. The codecs must
  // have a synthesizer (`hasMidi`); without one every file is refused.
  static Result<std::unique_ptr<MidiPlayer>> Create(
      std::shared_ptr<const platform::MediaCodecs> codecs, std::span<const uint8_t> smf,
      const std::string& soundfont);
  ~MidiPlayer() override;
  MidiPlayer(const MidiPlayer&) = delete;
  MidiPlayer& operator=(const MidiPlayer&) = delete;

  // 44100 Hz stereo frames; silence once the sequence has ended.
  void Render(int16_t* out, size_t frames) override;
  // The sequence has played to its end.
  bool Finished() const;
  // Finished, and the last notes have died away: nothing more will be heard.
  bool Silent() const;

 private:
  MidiPlayer(std::shared_ptr<const platform::MediaCodecs> codecs, VizidoMidi* midi)
      : m_codecs(std::move(codecs)), m_midi(midi) {}
  // Declared before the synthesizer: the module stays until it is closed.
  std::shared_ptr<const platform::MediaCodecs> m_codecs;
  VizidoMidi* m_midi;
};

}  // namespace vizido::audio
