// bmp.h -- our own BMP decoder: palette, RLE, bit-field and true-colour pictures
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace vizido {

// Limits that keep a damaged size field from asking for unbounded memory. RLE pictures
// are the only ones whose pixel count is not bounded by the file size.
struct BmpLimits {
  int max_side = 32768;
  int64_t max_pixels = int64_t(1) << 26;
};

// What the headers say, read without decoding the pixels.
struct BmpInfo {
  int width = 0;
  int stored_height = 0;  // negative for top-down pictures
  int height = 0;         // its absolute value
  int bits_per_pixel = 0;
  uint32_t compression = 0;
};

struct BmpImage {
  BmpInfo info;
  // width x height pixels, rows top-down, bytes B, G, R, A.
  std::vector<uint32_t> pixels;
};

// True when the bytes begin with the "BM" signature.
bool SniffBmp(std::span<const uint8_t> bytes);

// Reads and checks the headers only.
Result<BmpInfo> ReadBmpInfo(std::span<const uint8_t> bytes, const BmpLimits& limits = {});

// Decodes 1, 4 and 8 bpp with a palette, RLE4 and RLE8, 16 bpp (555 or bit fields),
// 24 bpp and 32 bpp (bit fields or BGRX), bottom-up or top-down. Palette, 16-bit and
// 24-bit pixels and 32-bit pixels without an alpha mask are opaque; pixels that an
// RLE picture skips stay transparent black. Damaged files are refused with a reason.
Result<BmpImage> DecodeBmp(std::span<const uint8_t> bytes, const BmpLimits& limits = {});

}  // namespace vizido
