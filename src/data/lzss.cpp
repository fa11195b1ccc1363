// lzss.cpp -- bounded LZSS decoder and a hash-chain encoder for the same format
#include "data/lzss.h"

#include <algorithm>
#include <array>

namespace vizido {

namespace {

constexpr size_t kWindowMask = kLzssWindowSize - 1;
// Matches never reach further back than the zeroed prefix of the window.
constexpr size_t kMaxDistance = kLzssWindowStart;
constexpr size_t kHashBits = 14;
constexpr size_t kHashSize = size_t(1) << kHashBits;
// Bounds the work per position; longer chains gain little on picture data.
constexpr int kMaxChainSteps = 96;

size_t Hash3(const uint8_t* p) {
  uint32_t value = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  return (value * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

size_t DecodeLzss(std::span<const uint8_t> in, std::span<uint8_t> out) {
  std::array<uint8_t, kLzssWindowSize> window{};
  size_t r = kLzssWindowStart;
  size_t ip = 0;
  size_t op = 0;
  unsigned flags = 0;  // the pending flag bits, with a marker bit above them
  while (op < out.size()) {
    if (flags <= 1) {
      if (ip >= in.size()) break;
      flags = 0x100u | in[ip++];
    }
    bool literal = flags & 1;
    flags >>= 1;
    if (literal) {
      if (ip >= in.size()) break;
      uint8_t c = in[ip++];
      out[op++] = c;
      window[r] = c;
      r = (r + 1) & kWindowMask;
      continue;
    }
    if (in.size() - ip < 2) break;
    size_t b0 = in[ip];
    size_t b1 = in[ip + 1];
    ip += 2;
    size_t position = b0 | (b1 & 0xF0) << 4;
    size_t length = std::min((b1 & 0x0F) + kLzssMinMatch, out.size() - op);
    for (size_t k = 0; k < length; ++k) {
      uint8_t c = window[(position + k) & kWindowMask];
      out[op++] = c;
      window[r] = c;
      r = (r + 1) & kWindowMask;
    }
  }
  return op;
}

std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> in) {
  std::vector<uint8_t> stream;
  if (in.empty()) return stream;
  stream.reserve(in.size() + in.size() / 8 + 16);

  // The input behind the zero bytes that the decoder's window starts with, so that
  // leading zeros can be matched against them; index i sits at window position i & mask.
  std::vector<uint8_t> buffer(kLzssWindowStart + in.size() + kLzssMinMatch, 0);
  std::copy(in.begin(), in.end(), buffer.begin() + kLzssWindowStart);
  const size_t end = kLzssWindowStart + in.size();

  std::vector<int64_t> head(kHashSize, -1);
  std::array<int64_t, kLzssWindowSize> previous;
  previous.fill(-1);
  auto insert = [&](size_t index) {
    size_t hash = Hash3(&buffer[index]);
    previous[index & kWindowMask] = head[hash];
    head[hash] = int64_t(index);
  };
  for (size_t i = 0; i < kLzssWindowStart; ++i) insert(i);

  size_t flag_at = 0;
  unsigned flag_bit = 8;  // 8: a new flag byte is needed
  auto begin_item = [&](bool literal) {
    if (flag_bit == 8) {
      flag_at = stream.size();
      stream.push_back(0);
      flag_bit = 0;
    }
    if (literal) stream[flag_at] |= uint8_t(1u << flag_bit);
    ++flag_bit;
  };

  size_t i = kLzssWindowStart;
  while (i < end) {
    size_t limit = std::min(kLzssMaxMatch, end - i);
    size_t best_length = 0;
    size_t best_from = 0;
    if (limit >= kLzssMinMatch) {
      int64_t candidate = head[Hash3(&buffer[i])];
      for (int steps = 0; candidate >= 0 && steps < kMaxChainSteps; ++steps) {
        size_t from = size_t(candidate);
        if (from >= i || i - from > kMaxDistance) break;
        // Overlapping matches are fine: the decoder copies byte by byte.
        size_t length = 0;
        while (length < limit && buffer[from + length] == buffer[i + length]) ++length;
        if (length > best_length) {
          best_length = length;
          best_from = from;
          if (length == limit) break;
        }
        int64_t next = previous[from & kWindowMask];
        if (next >= candidate) break;  // the slot was reused by a newer position
        candidate = next;
      }
    }
    if (best_length >= kLzssMinMatch) {
      begin_item(false);
      size_t position = best_from & kWindowMask;
      stream.push_back(uint8_t(position & 0xFF));
      stream.push_back(uint8_t(((position >> 4) & 0xF0) | (best_length - kLzssMinMatch)));
    } else {
      best_length = 1;
      begin_item(true);
      stream.push_back(buffer[i]);
    }
    for (size_t k = 0; k < best_length; ++k) insert(i + k);
    i += best_length;
  }
  return stream;
}

}  // namespace vizido
