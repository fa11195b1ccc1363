// midi_output.h -- the system's MIDI output (Windows' MIDI mapper), which plays MIDI
// music where the codecs module has no synthesizer
#pragma once

#include <cstdint>
#include <memory>

#include "base/result.h"

namespace vizido::platform {

// An open MIDI output, closed when it goes. One thread at a time uses it.
class MidiOutput {
 public:
  virtual ~MidiOutput() = default;
  // A channel message: the status byte, then the data bytes, packed from the lowest
  // byte up (status | data1 << 8 | data2 << 16).
  virtual void Send(uint32_t message) = 0;
  // Every note on every channel off at once.
  virtual void Reset() = 0;
};

// The system's default MIDI output; where there is none, the error says why. Systems
// without one (Linux, where FluidSynth plays, and the browser) always refuse.
Result<std::unique_ptr<MidiOutput>> OpenMidiOutput();

}  // namespace vizido::platform
