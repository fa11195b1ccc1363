// midi.cpp -- the Standard MIDI File check and FluidSynth playback
#include "audio/midi.h"

#ifdef VIZIDO_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "audio/mixer.h"
#include "base/byte_reader.h"

namespace vizido::audio {
namespace {

constexpr uint32_t kHeaderLength = 6;
constexpr int kMaxVarLengthBytes = 4;
constexpr uint8_t kMeta = 0xFF, kSysEx = 0xF0, kSysExEscape = 0xF7;

// The usual places Debian and other systems install a General MIDI SoundFont.
constexpr const char* kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/soundfonts/default.sf2",       "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/local/share/soundfonts/default.sf2",
};

std::string Hex(size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

Error At(size_t offset, const std::string& what) {
  return Error{"MIDI file damaged at offset " + Hex(offset) + ": " + what};
}

// A variable-length quantity of at most four bytes.
bool ReadVarLength(ByteReader& r, uint32_t& value) {
  value = 0;
  for (int i = 0; i < kMaxVarLengthBytes; ++i) {
    uint8_t byte = r.U8();
    if (!r.Ok()) return false;
    value = (value << 7) | (byte & 0x7Fu);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// Data bytes that follow a channel message's status.
int DataBytes(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

Result<uint32_t> CheckTrack(std::span<const uint8_t> track, size_t base) {
  ByteReader r(track);
  uint8_t running = 0;
  uint32_t events = 0;
  while (r.Remaining() > 0) {
    size_t at = base + r.Position();
    uint32_t delta;
    if (!ReadVarLength(r, delta)) return At(at, "bad delta time");
    at = base + r.Position();
    uint8_t status = r.U8();
    if (!r.Ok()) return At(at, "event missing after delta time");
    if (status < 0x80) {
      if (running == 0) return At(at, "data byte " + Hex(status) + " without a status");
      if (!r.Skip(static_cast<size_t>(DataBytes(running) - 1)))
        return At(at, "channel message cut short");
    } else if (status < kSysEx) {
      running = status;
      if (!r.Skip(static_cast<size_t>(DataBytes(status))))
        return At(at, "channel message cut short");
    } else if (status == kSysEx || status == kSysExEscape || status == kMeta) {
      running = 0;
      if (status == kMeta && (r.U8(), !r.Ok())) return At(at, "meta event without a type");
      uint32_t length;
      if (!ReadVarLength(r, length) || !r.Skip(length))
        return At(at, "event length beyond the track");
    } else {
      return At(at, "unexpected status " + Hex(status));
    }
    ++events;
  }
  return events;
}

}  // namespace

Result<MidiSummary> CheckMidi(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxMidiBytes) return Error{"MIDI file too large"};
  ByteReader r(bytes);
  auto id = r.Take(4);
  uint32_t length = r.U32BE();
  if (!r.Ok() || std::string_view(reinterpret_cast<const char*>(id.data()), 4) != "MThd" ||
      length < kHeaderLength)
    return At(0, "not a Standard MIDI File");
  MidiSummary summary;
  summary.format = r.U16BE();
  uint16_t declared = r.U16BE();
  uint16_t division = r.U16BE();
  if (!r.Ok() || !r.Skip(length - kHeaderLength)) return At(8, "header cut short");
  if (summary.format > 2) return At(8, "format " + std::to_string(summary.format));
  if (division == 0) return At(12, "time division 0");
  while (r.Remaining() > 0) {
    size_t at = r.Position();
    auto chunk = r.Take(4);
    uint32_t size = r.U32BE();
    if (!r.Ok()) return At(at, "chunk header cut short");
    auto body = r.Take(size);
    if (!r.Ok()) return At(at, "chunk of " + std::to_string(size) + " bytes beyond the end");
    if (std::string_view(reinterpret_cast<const char*>(chunk.data()), 4) != "MTrk") continue;
    if (summary.tracks == kMaxMidiTracks) return At(at, "too many tracks");
    auto events = CheckTrack(body, at + 8);
    VIZIDO_TRY(events);
    ++summary.tracks;
    summary.events += *events;
  }
  if (summary.tracks == 0 || summary.tracks < declared)
    return At(bytes.size(), std::to_string(summary.tracks) + " of " + std::to_string(declared) +
                                " tracks present");
  return summary;
}

std::string FindSoundFont(std::string_view setting, const std::string& game_dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!setting.empty()) {
    fs::path path(setting);
    if (path.is_relative()) path = fs::path(game_dir) / path;
    if (fs::is_regular_file(path, error)) return path.string();
  }
  for (const char* candidate : kSystemSoundFonts)
    if (fs::is_regular_file(candidate, error)) return candidate;
  return {};
}

#ifdef VIZIDO_HAVE_FLUIDSYNTH
bool HasSynthesizer() { return true; }

struct MidiPlayer::Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;

  ~Synth() {
    // The player holds timers on the synthesizer, so it goes first.
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

MidiPlayer::MidiPlayer(std::unique_ptr<Synth> synth) : m_synth(std::move(synth)) {}

MidiPlayer::~MidiPlayer() = default;

Result<std::unique_ptr<MidiPlayer>> MidiPlayer::Create(std::span<const uint8_t> smf,
                                                       const std::string& soundfont) {
  auto checked = CheckMidi(smf);
  VIZIDO_TRY(checked);
  if (soundfont.empty()) return Error{"no SoundFont found (setting Midi, SoundFont)"};
  // The library's own messages would go to the terminal; failures are reported here.
  static const bool quiet = [] {
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG, FLUID_ERR})
      fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  (void)quiet;
  auto s = std::make_unique<Synth>();
  s->settings = new_fluid_settings();
  if (!s->settings) return Error{"FluidSynth settings could not be made"};
  fluid_settings_setnum(s->settings, "synth.sample-rate", Mixer::kOutputRate);
  fluid_settings_setstr(s->settings, "player.timing-source", "sample");
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth) return Error{"FluidSynth could not be started"};
  if (fluid_synth_sfload(s->synth, soundfont.c_str(), 1) == FLUID_FAILED)
    return Error{"SoundFont unusable: " + soundfont};
  s->player = new_fluid_player(s->synth);
  if (!s->player || fluid_player_add_mem(s->player, smf.data(), smf.size()) != FLUID_OK ||
      fluid_player_play(s->player) != FLUID_OK)
    return Error{"FluidSynth refused the MIDI file"};
  return std::unique_ptr<MidiPlayer>(new MidiPlayer(std::move(s)));
}

void MidiPlayer::Render(int16_t* out, size_t frames) {
  // FluidSynth counts in int; the mixer asks for a few thousand frames at a time.
  constexpr size_t kPiece = 4096;
  while (frames > 0) {
    int n = static_cast<int>(std::min(frames, kPiece));
    fluid_synth_write_s16(m_synth->synth, n, out, 0, 2, out, 1, 2);
    out += 2 * static_cast<size_t>(n);
    frames -= static_cast<size_t>(n);
  }
}

bool MidiPlayer::Finished() const {
  return fluid_player_get_status(m_synth->player) == FLUID_PLAYER_DONE;
}

#else

// A build without a synthesizer (the browser's): MIDI is a device that is not there,
// reported as such when a file is played, never silently skipped.
bool HasSynthesizer() { return false; }

struct MidiPlayer::Synth {};

MidiPlayer::MidiPlayer(std::unique_ptr<Synth> synth) : m_synth(std::move(synth)) {}

MidiPlayer::~MidiPlayer() = default;

Result<std::unique_ptr<MidiPlayer>> MidiPlayer::Create(std::span<const uint8_t> smf,
                                                       const std::string& /*soundfont*/) {
  auto checked = CheckMidi(smf);
  VIZIDO_TRY(checked);
  return Error{"no MIDI synthesizer in this build"};
}

void MidiPlayer::Render(int16_t* out, size_t frames) { std::fill_n(out, 2 * frames, int16_t{0}); }

bool MidiPlayer::Finished() const { return true; }

#endif

}  // namespace vizido::audio
