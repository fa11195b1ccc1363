// fake_midi_output.h -- a MIDI output that records what it is sent, and when, in a log
// that outlives it
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/midi_output.h"

namespace vizido::test {

struct MidiLog {
  // Marks in place of a message: a short message never reaches these values.
  static constexpr uint32_t kReset = 0xFFFFFFFF;
  static constexpr uint32_t kClosed = 0xFFFFFFFE;
  struct Call {
    uint64_t time;
    uint32_t message;
    bool operator==(const Call&) const = default;
  };

  // The time each call is logged at; `now` when not set.
  std::function<uint64_t()> clock;
  uint64_t now = 0;
  std::vector<Call> calls;

  void Log(uint32_t message) { calls.push_back({clock ? clock() : now, message}); }
  // The messages of one kind (0x90 note-ons, 0xB0 controllers, ...).
  std::vector<Call> Of(uint8_t kind) const {
    std::vector<Call> found;
    for (const Call& call : calls)
      if (call.message <= 0xFFFFFF && (call.message & 0xF0) == kind) found.push_back(call);
    return found;
  }
  size_t Count(uint32_t message) const {
    size_t n = 0;
    for (const Call& call : calls) n += call.message == message;
    return n;
  }
};

class FakeMidiOutput : public platform::MidiOutput {
 public:
  explicit FakeMidiOutput(MidiLog& log) : m_log(log) {}
  ~FakeMidiOutput() override { m_log.Log(MidiLog::kClosed); }
  FakeMidiOutput(const FakeMidiOutput&) = delete;
  FakeMidiOutput& operator=(const FakeMidiOutput&) = delete;

  void Send(uint32_t message) override { m_log.Log(message); }
  void Reset() override { m_log.Log(MidiLog::kReset); }

 private:
  MidiLog& m_log;
};

}  // namespace vizido::test
