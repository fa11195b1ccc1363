// fuzz_midi.cpp -- libFuzzer target for the Standard MIDI File check and, for files it
// passes, the player's own sequencer sending a piece into a MIDI output that drops it, and
// the synthesizer's own reader and sequencer rendering a second of the piece
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/midi.h"
#include "audio/midi_sequence.h"

namespace {

class DroppedMidi : public vizido::platform::MidiOutput {
 public:
  void Send(uint32_t message) override {
    // Only channel messages with data bytes below 0x80 reach an output.
    if ((message & 0x80) == 0 || (message & 0x808000) != 0 || message > 0xFFFFFF) __builtin_trap();
  }
  void Reset() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido::audio;
  std::span<const uint8_t> bytes(data, size);
  auto checked = CheckMidi(bytes);
  if (!checked) {
    if (checked.ErrorMessage().empty()) __builtin_trap();
    return 0;
  }
  if (checked->tracks == 0) __builtin_trap();
  if (auto sequence = MidiSequence::Read(bytes, 44100)) {
    // The whole piece at once: every message, in time order, none after the end.
    MidiSequence whole = *sequence;
    auto all = whole.Advance(static_cast<size_t>(whole.EndFrame() + 1));
    if (all.size() != whole.Messages().size() || !whole.Ended()) __builtin_trap();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].frame > whole.EndFrame() || (i > 0 && all[i].frame < all[i - 1].frame))
        __builtin_trap();
    // A second of it played as a voice plays it.
    MidiOutputPlayer player(std::move(*sequence), std::make_unique<DroppedMidi>());
    std::vector<int16_t> out(4410 * 2);
    for (int i = 0; i < 10; ++i) player.Render(out.data(), out.size() / 2);
  } else if (sequence.ErrorMessage().empty()) {
    __builtin_trap();
  }
  static const auto found = FindSoundFont("", "/");
  if (!found) return 0;
  const std::string& soundfont = *found;
  auto codecs = vizido::platform::MediaCodecs::Open(vizido::platform::MediaCodecsPath());
  if (!codecs) __builtin_trap();
  auto player = MidiPlayer::Create(*codecs, bytes, soundfont);
  if (!player) return 0;
  std::vector<int16_t> out(4410 * 2);
  for (int i = 0; i < 10; ++i) (*player)->Render(out.data(), out.size() / 2);
  return 0;
}
