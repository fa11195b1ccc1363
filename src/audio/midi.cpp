// midi.cpp -- the Standard MIDI File check and playback through the codecs module
#include "audio/midi.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "audio/mixer.h"
#include "base/byte_reader.h"
#include "platform/sound_font.h"

namespace vizido::audio {
namespace {

// The header chunk holds at least three 16-bit fields; any extra header bytes are passed over.
constexpr uint32_t kHeaderLength = 6;
constexpr int kMaxVarLengthBytes = 4;
constexpr uint8_t kMeta = 0xFF, kSysEx = 0xF0, kSysExEscape = 0xF7;

std::string Hex(size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

// Every error names a byte offset from the start of the file, in hexadecimal.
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
  // Program change (0xC_) and channel pressure (0xD_) carry one data byte; every other channel
  // message carries two.
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Reads one track chunk's events and hands each to visit, returning the count. base is the body's
// offset in the file, so errors point at file offsets. event is reused, and every field except
// track is set again for each event.
Result<uint32_t> ReadTrack(std::span<const uint8_t> track, size_t base, uint16_t index,
                           const MidiEventVisitor& visit) {
  ByteReader r(track);
  uint8_t running = 0;
  uint32_t events = 0;
  MidiTrackEvent event;
  event.track = index;
  while (r.Remaining() > 0) {
    size_t at = base + r.Position();
    if (!ReadVarLength(r, event.delta)) return At(at, "bad delta time");
    at = base + r.Position();
    const size_t first = r.Position();
    uint8_t status = r.U8();
    if (!r.Ok()) return At(at, "event missing after delta time");
    event.meta = 0;
    // Under running status the byte just read is really the first data byte, so only the rest is
    // skipped and data starts at first. With running status 0x90 and bytes 3C 40, the event is
    // 0x90 with data 3C 40.
    if (status < 0x80) {
      if (running == 0) return At(at, "data byte " + Hex(status) + " without a status");
      event.status = running;
      if (!r.Skip(static_cast<size_t>(DataBytes(running) - 1)))
        return At(at, "channel message cut short");
      event.data = track.subspan(first, static_cast<size_t>(DataBytes(running)));
    } else if (status < kSysEx) {
      running = event.status = status;
      event.data = r.Take(static_cast<size_t>(DataBytes(status)));
      if (!r.Ok()) return At(at, "channel message cut short");
    } else if (status == kSysEx || status == kSysExEscape || status == kMeta) {
      // System exclusive and meta events cancel running status, so a data byte right after them is
      // an error.
      running = 0;
      event.status = status;
      if (status == kMeta && (event.meta = r.U8(), !r.Ok()))
        return At(at, "meta event without a type");
      uint32_t length;
      // The length is read first, then that many bytes are taken; a failure in either gives the
      // same error.
      if (!ReadVarLength(r, length) || (event.data = r.Take(length), !r.Ok()))
        return At(at, "event length beyond the track");
    } else {
      // Status bytes from 0xF1 to 0xFE, except 0xF7, are refused.
      return At(at, "unexpected status " + Hex(status));
    }
    ++events;
    // A non-empty text from the visitor stops the whole read, with that text as the error; the
    // event is counted before the visitor sees it.
    if (visit)
      if (std::string refused = visit(event); !refused.empty()) return Error{refused};
  }
  return events;
}

}  // namespace

Result<MidiSummary> CheckMidi(std::span<const uint8_t> bytes) { return ReadMidi(bytes, nullptr); }

Result<MidiSummary> ReadMidi(std::span<const uint8_t> bytes, const MidiEventVisitor& visit) {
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
  summary.division = r.U16BE();
  // Header bytes beyond the six read here are skipped. Offset 8 is where the format field starts,
  // and 12 is where the division starts.
  if (!r.Ok() || !r.Skip(length - kHeaderLength)) return At(8, "header cut short");
  if (summary.format > 2) return At(8, "format " + std::to_string(summary.format));
  if (summary.division == 0) return At(12, "time division 0");
  // Each chunk must fit inside the file; chunks other than MTrk are passed over whole.
  while (r.Remaining() > 0) {
    size_t at = r.Position();
    auto chunk = r.Take(4);
    uint32_t size = r.U32BE();
    if (!r.Ok()) return At(at, "chunk header cut short");
    auto body = r.Take(size);
    if (!r.Ok()) return At(at, "chunk of " + std::to_string(size) + " bytes beyond the end");
    if (std::string_view(reinterpret_cast<const char*>(chunk.data()), 4) != "MTrk") continue;
    // The cap keeps the track count, and so every track index, within uint16_t.
    if (summary.tracks == kMaxMidiTracks) return At(at, "too many tracks");
    // The body starts 8 bytes past the chunk's start, after the id and the size.
    auto events = ReadTrack(body, at + 8, summary.tracks, visit);
    VIZIDO_TRY(events);
    ++summary.tracks;
    summary.events += *events;
  }
  // More track chunks than declared are accepted; fewer, or none at all, are refused.
  if (summary.tracks == 0 || summary.tracks < declared)
    return At(bytes.size(), std::to_string(summary.tracks) + " of " + std::to_string(declared) +
                                " tracks present");
  return summary;
}

// The error_code form of is_regular_file reports a missing or unreadable path as false instead of
// throwing, so the search falls through to the system SoundFont.
Result<std::string> FindSoundFont(std::string_view setting, const std::string& game_dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!setting.empty()) {
    fs::path path(setting);
    if (path.is_relative()) path = fs::path(game_dir) / path;
    if (fs::is_regular_file(path, error)) return path.string();
  }
  return platform::SystemSoundFont();
}

// Create builds a player only around a handle that midiOpen returned, so m_midi is always set
// here.
MidiPlayer::~MidiPlayer() { m_codecs->Table().midiClose(m_midi); }

Result<std::unique_ptr<MidiPlayer>> MidiPlayer::Create(
    std::shared_ptr<const platform::MediaCodecs> codecs, std::span<const uint8_t> smf,
    const std::string& soundfont) {
  auto checked = CheckMidi(smf);
  VIZIDO_TRY(checked);
  const VizidoMediaCodecs& table = codecs->Table();
  // When a synthesizer is present, an empty SoundFont path is refused before the module is asked
  // to open anything.
  if (table.hasMidi && soundfont.empty())
    return Error{"no SoundFont found (setting Midi, SoundFont)"};
  // Zero-filled, so the text is terminated even if the module writes nothing into it.
  char error[512] = {};
  // The module is opened at Mixer::kOutputRate, the rate Render's frames are produced at.
  VizidoMidi* midi = table.midiOpen(smf.data(), smf.size(), soundfont.c_str(), Mixer::kOutputRate,
                                    error, sizeof error);
  if (!midi) return Error{error};
  // The constructor is private, so make_unique cannot reach it. The shared module pointer moves
  // into the player, which keeps the module open for as long as the player lives.
  return std::unique_ptr<MidiPlayer>(new MidiPlayer(std::move(codecs), midi));
}

// Every call goes through the shared function table to the module's synthesizer handle.
void MidiPlayer::Render(int16_t* out, size_t frames) {
  m_codecs->Table().midiRender(m_midi, out, frames);
}

bool MidiPlayer::Finished() const { return m_codecs->Table().midiFinished(m_midi); }

bool MidiPlayer::Silent() const { return m_codecs->Table().midiSilent(m_midi); }

}  // namespace vizido::audio
