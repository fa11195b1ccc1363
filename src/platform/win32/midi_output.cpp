// midi_output.cpp -- the system's MIDI output through winmm's MIDI mapper
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <string>

#include "platform/midi_output.h"
#include "platform/win32/wide.h"

namespace vizido::platform {
namespace {

class WinMidiOutput : public MidiOutput {
 public:
  explicit WinMidiOutput(HMIDIOUT out) : m_out(out) {}
  ~WinMidiOutput() override {
    midiOutReset(m_out);
    midiOutClose(m_out);
  }
  WinMidiOutput(const WinMidiOutput&) = delete;
  WinMidiOutput& operator=(const WinMidiOutput&) = delete;

  void Send(uint32_t message) override { midiOutShortMsg(m_out, message); }
  void Reset() override { midiOutReset(m_out); }

 private:
  HMIDIOUT m_out;
};

}  // namespace

Result<std::unique_ptr<MidiOutput>> OpenMidiOutput() {
  if (midiOutGetNumDevs() == 0) return Error{"no MIDI output device"};
  HMIDIOUT out = nullptr;
  // The mapper is the output the system's settings choose (the GS wavetable synthesizer
  // unless the user picked another).
  const MMRESULT result = midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL);
  if (result != MMSYSERR_NOERROR) {
    wchar_t text[MAXERRORLENGTH] = {};
    std::string said = midiOutGetErrorTextW(result, text, MAXERRORLENGTH) == MMSYSERR_NOERROR
                           ? Utf8(text)
                           : "error " + std::to_string(result);
    return Error{"no MIDI output: the MIDI mapper cannot be opened (" + said + ")"};
  }
  return std::unique_ptr<MidiOutput>(new WinMidiOutput(out));
}

}  // namespace vizido::platform
