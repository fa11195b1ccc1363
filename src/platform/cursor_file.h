// cursor_file.h -- decoding .cur and .ani cursor files into RGBA pictures
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"

namespace vizido::platform {

struct CursorImage {
  int width = 0, height = 0;
  int hotspot_x = 0, hotspot_y = 0;
  std::vector<uint8_t> rgba;  // rows top-down
};

constexpr int kMaxCursorSize = 256;

// A .cur file (icon directory of type 2) or the first frame of an .ani file.
// The largest image of the directory is taken.
Result<CursorImage> DecodeCursorFile(std::span<const uint8_t> bytes);

}  // namespace vizido::platform
