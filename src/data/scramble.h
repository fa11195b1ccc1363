// scramble.h -- the engine's 7-byte XOR key for container tables, scripts and pictures
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vizido {

inline constexpr std::array<uint8_t, 7> kScrambleKey = {0x6B, 0x2E, 0x19, 0x47, 0x0C, 0x75, 0x3A};

// XORs bytes[k] with the key byte for position (first_position + k) mod 7.
// Applying it twice restores the input.
void Scramble(std::span<uint8_t> bytes, size_t first_position = 0);

}  // namespace vizido
