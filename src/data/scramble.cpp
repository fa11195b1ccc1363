// scramble.cpp -- the XOR scramble
#include "data/scramble.h"

namespace vizido {

void Scramble(std::span<uint8_t> bytes, size_t first_position) {
  size_t key_index = first_position % kScrambleKey.size();
  for (uint8_t& byte : bytes) {
    byte ^= kScrambleKey[key_index];
    if (++key_index == kScrambleKey.size()) key_index = 0;
  }
}

}  // namespace vizido
