// midi_sequence.cpp -- the merged, timed sequence of a MIDI file and its playback into a
// MIDI output
#include "audio/midi_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "audio/mixer.h"

namespace vizido::audio {
namespace {

constexpr uint8_t kMeta = 0xFF, kTempo = 0x51, kEndOfTrack = 0x2F;
constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 a minute
constexpr uint8_t kControl = 0xB0, kProgram = 0xC0;
constexpr uint8_t kVolume = 7, kPan = 10, kBankHigh = 0, kBankLow = 32, kResetControllers = 121;
constexpr uint8_t kDefaultVolume = 100, kCentre = 64;

uint32_t Pack(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
  return status | uint32_t{data1} << 8 | uint32_t{data2} << 16;
}

// An event kept for playing, at its track's tick: a channel message, or a tempo change.
struct Timed {
  uint64_t tick;
  uint32_t value;  // packed message, or microseconds a quarter note
  bool tempo;
};

}  // namespace

Result<MidiSequence> MidiSequence::Read(std::span<const uint8_t> smf, uint32_t rate) {
  std::vector<Timed> timed;
  std::vector<uint64_t> ticks;  // each track's time so far
  std::vector<bool> ended;      // each track's end of track has come
  uint64_t end_tick = 0;
  auto visit = [&](const MidiTrackEvent& event) -> std::string {
    if (event.track >= ticks.size()) {
      ticks.resize(event.track + 1u, 0);
      ended.resize(event.track + 1u, false);
    }
    // What follows a track's end is not played.
    if (ended[event.track]) return {};
    const uint64_t tick = ticks[event.track] += event.delta;
    end_tick = std::max(end_tick, tick);
    if (event.status == kMeta && event.meta == kEndOfTrack) {
      ended[event.track] = true;
      return {};
    }
    const bool tempo = event.status == kMeta && event.meta == kTempo && event.data.size() == 3;
    if (event.status >= 0xF0 && !tempo) return {};
    if (timed.size() == kMaxMidiMessages)
      return "MIDI file has more than " + std::to_string(kMaxMidiMessages) + " messages";
    if (tempo)
      timed.push_back({tick,
                       uint32_t{event.data[0]} << 16 | uint32_t{event.data[1]} << 8 | event.data[2],
                       true});
    else  // a data byte with its top bit set would be taken for a status
      timed.push_back({tick,
                       Pack(event.status, event.data[0] & 0x7F,
                            event.data.size() > 1 ? event.data[1] & 0x7F : 0),
                       false});
    return {};
  };
  auto summary = ReadMidi(smf, visit);
  VIZIDO_TRY(summary);

  // Output frames a tick: from the tempo and the ticks a quarter note, or for SMPTE
  // time from the frames a second (29 is 30 drop-frame, 29.97) and the ticks a frame.
  const bool smpte = (summary->division & 0x8000) != 0;
  double frames_per_tick = 0;
  const auto with_tempo = [&](uint32_t tempo) {
    return double(tempo) * rate / (1e6 * summary->division);
  };
  if (smpte) {
    const int fps = -static_cast<int8_t>(summary->division >> 8);
    const int ticks_per_frame = summary->division & 0xFF;
    if (fps <= 0 || ticks_per_frame == 0)
      return Error{"MIDI file damaged at offset 0xC: SMPTE time division " + std::to_string(fps) +
                   " frames of " + std::to_string(ticks_per_frame) + " ticks"};
    frames_per_tick = rate / ((fps == 29 ? 29.97 : fps) * ticks_per_frame);
  } else {
    frames_per_tick = with_tempo(kDefaultTempo);
  }

  // Tracks were read one after the other: sorted by time, each keeps its order, and of
  // messages at the same time the earlier track's go first.
  std::stable_sort(timed.begin(), timed.end(),
                   [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
  const double limit = double(kMaxMidiSeconds) * rate;
  const std::string too_long =
      "MIDI file plays longer than " + std::to_string(kMaxMidiSeconds / 3600) + " hours";
  MidiSequence sequence;
  sequence.m_messages.reserve(timed.size());
  double frame = 0;
  uint64_t at_tick = 0;
  for (const Timed& t : timed) {
    frame += double(t.tick - at_tick) * frames_per_tick;
    at_tick = t.tick;
    if (frame > limit) return Error{too_long};
    if (!t.tempo)
      sequence.m_messages.push_back({static_cast<uint64_t>(std::llround(frame)), t.value});
    else if (!smpte)
      frames_per_tick = with_tempo(t.value);
  }
  frame += double(end_tick - at_tick) * frames_per_tick;
  if (frame > limit) return Error{too_long};
  sequence.m_end = static_cast<uint64_t>(std::llround(frame));
  return sequence;
}

std::span<const MidiSequence::Message> MidiSequence::Advance(size_t frames) {
  m_now += frames;
  const size_t first = m_next;
  while (m_next < m_messages.size() && m_messages[m_next].frame < m_now) ++m_next;
  return std::span<const Message>(m_messages).subspan(first, m_next - first);
}

MidiOutputPlayer::MidiOutputPlayer(MidiSequence sequence,
                                   std::unique_ptr<platform::MidiOutput> output)
    : m_sequence(std::move(sequence)), m_output(std::move(output)) {
  m_channelVolume.fill(kDefaultVolume);
  for (uint8_t channel = 0; channel < kChannels; ++channel) {
    const auto control = static_cast<uint8_t>(kControl | channel);
    m_output->Send(Pack(control, kResetControllers, 0));
    m_output->Send(Pack(control, kBankHigh, 0));
    m_output->Send(Pack(control, kBankLow, 0));
    m_output->Send(Pack(static_cast<uint8_t>(kProgram | channel), 0));
    m_output->Send(Pack(control, kPan, kCentre));
  }
}

MidiOutputPlayer::~MidiOutputPlayer() { m_output->Reset(); }

void MidiOutputPlayer::Render(int16_t* out, size_t frames) {
  std::memset(out, 0, frames * 2 * sizeof(int16_t));
  if (const int32_t volume = m_volume; !m_volumeApplied || volume != m_appliedVolume)
    ApplyVolume(volume);
  for (const MidiSequence::Message& message : m_sequence.Advance(frames)) Send(message.bytes);
  if (!m_sequence.Ended()) return;
  m_finished = true;
  if (m_sequence.Now() > m_sequence.EndFrame() + Mixer::kOutputRate) m_silent = true;
}

// General MIDI synthesizers follow the channel volume as 40 log10(value / 127) decibels
// (the amplitude goes with its square), so the square root of the gain scales it.
void MidiOutputPlayer::ApplyVolume(int32_t hundredths) {
  m_volumeApplied = true;
  m_appliedVolume = hundredths;
  m_scale = std::sqrt(GainOf(hundredths));
  for (uint8_t channel = 0; channel < kChannels; ++channel)
    m_output->Send(
        Pack(static_cast<uint8_t>(kControl | channel), kVolume, Scaled(m_channelVolume[channel])));
}

uint8_t MidiOutputPlayer::Scaled(uint8_t volume) const {
  return static_cast<uint8_t>(std::clamp(std::lround(volume * m_scale), 0L, 127L));
}

void MidiOutputPlayer::Send(uint32_t message) {
  const uint8_t status = message & 0xFF, data1 = (message >> 8) & 0xFF;
  if ((status & 0xF0) == kControl && data1 == kVolume) {
    const uint8_t volume = (message >> 16) & 0x7F;
    m_channelVolume[status & 0x0F] = volume;
    message = Pack(status, kVolume, Scaled(volume));
  }
  m_output->Send(message);
}

}  // namespace vizido::audio
