// fuzz_midi.cpp -- libFuzzer target for the Standard MIDI File check and, for files it
// passes, the synthesizer's own reader and sequencer rendering a second of the piece
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "audio/midi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido::audio;
  std::span<const uint8_t> bytes(data, size);
  auto checked = CheckMidi(bytes);
  if (!checked) {
    if (checked.ErrorMessage().empty()) __builtin_trap();
    return 0;
  }
  if (checked->tracks == 0) __builtin_trap();
  static const std::string soundfont = FindSoundFont("", "/");
  if (soundfont.empty()) return 0;
  auto codecs = vizido::platform::MediaCodecs::Open(vizido::platform::MediaCodecsPath());
  if (!codecs) __builtin_trap();
  auto player = MidiPlayer::Create(*codecs, bytes, soundfont);
  if (!player) return 0;
  std::vector<int16_t> out(4410 * 2);
  for (int i = 0; i < 10; ++i) (*player)->Render(out.data(), out.size() / 2);
  return 0;
}
