// midi_output_none.cpp -- no MIDI output on systems where FluidSynth plays (or nothing does)
#include "platform/midi_output.h"

namespace vizido::platform {

Result<std::unique_ptr<MidiOutput>> OpenMidiOutput() {
  return Error{"no MIDI output on this system"};
}

}  // namespace vizido::platform
