// lzss.h -- the LZSS codec of container pictures (4096-byte window, 3..18-byte matches)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vizido {

// Stream format: a flag byte whose bits, least significant first, announce the next
// eight items. Bit 1: one literal byte. Bit 0: two bytes b0 b1, a match of
// (b1 & 0x0F) + 3 bytes copied from window position b0 | (b1 & 0xF0) << 4. The window
// holds 4096 bytes, starts zeroed, and is written from position 4078 on.
inline constexpr size_t kLzssWindowSize = 4096;
inline constexpr size_t kLzssWindowStart = 4078;
inline constexpr size_t kLzssMinMatch = 3;
inline constexpr size_t kLzssMaxMatch = 18;

// Largest decoded size a stream may declare; a damaged size field must not be able
// to ask for more memory than any picture of the stage needs.
inline constexpr uint32_t kMaxDecodedSize = 256u << 20;

// Decodes `in` into `out` and returns the number of bytes written. Decoding stops
// when `out` is full or the input ends (also inside a match pair), so a result below
// out.size() means the stream is shorter than its declared size.
size_t DecodeLzss(std::span<const uint8_t> in, std::span<uint8_t> out);

// A stream that DecodeLzss turns back into `in` given out.size() == in.size().
// Matches reach only as far back as the decoder's zeroed window positions 0..4077,
// so streams stay valid for decoders that clear no more than those.
std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> in);

}  // namespace vizido
