// midi.h -- Standard MIDI Files: a structural check, the SoundFont search, and
// playback through the codecs module into a mixer voice
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
  uint16_t tracks = 0;    // track chunks found
  uint16_t division = 0;  // ticks a quarter note, or (top bit set) SMPTE frames and ticks
  uint32_t events = 0;
};

// One event of a track as the reader meets it: a channel message (`status` with running
// status resolved, `data` its one or two data bytes), a system exclusive message
// (0xF0 or 0xF7, `data` its bytes) or a meta event (0xFF, `meta` its type).
struct MidiTrackEvent {
  uint16_t track = 0;  // the track chunk's index
  uint32_t delta = 0;  // ticks after the track's previous event
  uint8_t status = 0;
  uint8_t meta = 0;
  std::span<const uint8_t> data;
};
// Returns an empty text to go on, else why the file is refused.
using MidiEventVisitor = std::function<std::string(const MidiTrackEvent&)>;

// Walks every chunk and every event of a Standard MIDI File without playing it.
// The synthesizer's own reader reports nothing, so damage is found here; the
// error names the offset and the value.
Result<MidiSummary> CheckMidi(std::span<const uint8_t> bytes);
// The same, handing each event to `visit` in file order (track after track).
Result<MidiSummary> ReadMidi(std::span<const uint8_t> bytes, const MidiEventVisitor& visit);

// The SoundFont to play with: the setting when it names an existing file (relative
// to `game_dir` unless absolute), else the system's (in the browser the page's, which
// may take a download). An error says why there is none.
Result<std::string> FindSoundFont(std::string_view setting, const std::string& game_dir);

// A MIDI piece on a mixer voice, made on the main thread and rendered by the voice;
// the caller detaches the voice before destroying it. Finished and Silent are asked
// on the main thread while the voice renders.
class MidiMusic : public platform::AudioSource {
 public:
  // The sequence has played to its end.
  virtual bool Finished() const = 0;
  // Finished, and the last notes have died away: nothing more will be heard.
  virtual bool Silent() const = 0;
  // The music volume in hundredths of a decibel, for music that the voice's own volume
  // does not reach (a MIDI output beside the mixer).
  virtual void SetVolume(int32_t /*hundredths*/) {}
};

// One MIDI file played by the codecs module's synthesizer (FluidSynth), made to run
// inside an audio callback. The codecs module stays open while it lives.
class MidiPlayer : public MidiMusic {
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
  bool Finished() const override;
  bool Silent() const override;

 private:
  MidiPlayer(std::shared_ptr<const platform::MediaCodecs> codecs, VizidoMidi* midi)
      : m_codecs(std::move(codecs)), m_midi(midi) {}
  // Declared before the synthesizer: the module stays until it is closed.
  std::shared_ptr<const platform::MediaCodecs> m_codecs;
  VizidoMidi* m_midi;
};

}  // namespace vizido::audio
