// midi_sequence.h -- a Standard MIDI File as one time-ordered list of channel messages,
// played into the system's MIDI output on the audio clock
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/midi.h"
#include "base/result.h"
#include "platform/midi_output.h"

namespace vizido::audio {

// Files with more channel messages and tempo changes are refused; a few minutes of
// dense music hold tens of thousands.
constexpr uint32_t kMaxMidiMessages = 1u << 20;
// Longer pieces are refused.
constexpr uint32_t kMaxMidiSeconds = 24 * 60 * 60;

// The channel messages of every track merged in time order, each at the output frame it
// is due, the tempo changes applied; system exclusive and meta events are left out.
// All tracks play together, format 2's too (as FluidSynth plays them). The clock
// moves by output frames, so it is the clock of the sound the mixer renders.
class MidiSequence {
 public:
  struct Message {
    uint64_t frame = 0;  // output frames after the start
    uint32_t bytes = 0;  // status | data1 << 8 | data2 << 16
  };

  // The file as the checked reader reads it; the errors are its errors.
  static Result<MidiSequence> Read(std::span<const uint8_t> smf, uint32_t rate);

  // Moves the clock `frames` on: the messages due in those frames, in order.
  std::span<const Message> Advance(size_t frames);
  // The clock has passed the end of every track, and so every message.
  bool Ended() const { return m_now > m_end; }
  uint64_t Now() const { return m_now; }
  // The frame the last track ends at.
  uint64_t EndFrame() const { return m_end; }
  const std::vector<Message>& Messages() const { return m_messages; }

 private:
  std::vector<Message> m_messages;
  size_t m_next = 0;
  uint64_t m_now = 0;
  uint64_t m_end = 0;
};

// A sequence played into a MIDI output as a mixer voice's frames pass: the voice hears
// silence, and the messages due in each piece of frames go out when the voice renders
// it. The music volume scales every channel's volume (controller 7).
class MidiOutputPlayer : public MidiMusic {
 public:
  static constexpr int kChannels = 16;

  // Puts every channel's program and controllers back to their defaults, so nothing
  // of the piece before carries over.
  MidiOutputPlayer(MidiSequence sequence, std::unique_ptr<platform::MidiOutput> output);
  // Every note off: nothing hangs when the piece is stopped or replaced.
  ~MidiOutputPlayer() override;
  MidiOutputPlayer(const MidiOutputPlayer&) = delete;
  MidiOutputPlayer& operator=(const MidiOutputPlayer&) = delete;

  // Silence, while the messages go to the output.
  void Render(int16_t* out, size_t frames) override;
  bool Finished() const override { return m_finished; }
  // A second after the end, for the last notes' release on the output.
  bool Silent() const override { return m_silent; }
  // Taken at the next Render, on the voice's thread.
  void SetVolume(int32_t hundredths) override { m_volume = hundredths; }

 private:
  void ApplyVolume(int32_t hundredths);
  void Send(uint32_t message);
  uint8_t Scaled(uint8_t volume) const;

  MidiSequence m_sequence;
  std::unique_ptr<platform::MidiOutput> m_output;
  // Each channel's volume as the piece set it; the output gets it scaled.
  std::array<uint8_t, kChannels> m_channelVolume;
  std::atomic<int32_t> m_volume{0};
  bool m_volumeApplied = false;
  int32_t m_appliedVolume = 0;
  float m_scale = 1.0f;
  std::atomic<bool> m_finished{false};
  std::atomic<bool> m_silent{false};
};

}  // namespace vizido::audio
