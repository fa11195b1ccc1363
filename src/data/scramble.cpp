// scramble.cpp -- the XOR scramble of tables, scripts and picture heads
#include "data/scramble.h"

#include <algorithm>

namespace vizido {

void Scramble(std::span<uint8_t> bytes, size_t first_position) {
  size_t key_index = first_position % kScrambleKey.size();
  for (uint8_t& byte : bytes) {
    byte ^= kScrambleKey[key_index];
    if (++key_index == kScrambleKey.size()) key_index = 0;
  }
}

bool DescrambleScript(std::span<uint8_t> text) {
  if (text.empty() || text[0] != kScrambledScriptMarker) return false;
  Scramble(text.subspan(1));
  text[0] = kPlainScriptMarker;
  return true;
}

void ScrambleScript(std::span<uint8_t> text) {
  if (text.empty()) return;
  text[0] = kScrambledScriptMarker;
  Scramble(text.subspan(1));
}

void ScramblePictureHead(std::span<uint8_t> bytes) {
  // Entries shorter than the scrambled head are scrambled only as far as they reach.
  Scramble(bytes.first(std::min(bytes.size(), kScrambledPictureBytes)));
}

}  // namespace vizido
