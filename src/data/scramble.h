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

// Script texts: byte 0 is a marker. "X" means bytes 1.. are scrambled with the key
// restarting at byte 1; any other marker means plain text.
inline constexpr uint8_t kScrambledScriptMarker = 'X';
inline constexpr uint8_t kPlainScriptMarker = 'N';

// Descrambles a text marked "X" in place and sets its marker to "N"; returns whether it
// was scrambled. Other texts are left alone.
bool DescrambleScript(std::span<uint8_t> text);
// The inverse for writers: marks the text "X" and scrambles bytes 1... Byte 0 is
// replaced, so a plain text must carry a marker byte there. Empty texts stay empty.
void ScrambleScript(std::span<uint8_t> text);

// Container pictures have only their first bytes scrambled, the key starting at byte 0.
inline constexpr size_t kScrambledPictureBytes = 32;
// Applies (or undoes) the picture scramble to the first min(32, size) bytes.
void ScramblePictureHead(std::span<uint8_t> bytes);

}  // namespace vizido
