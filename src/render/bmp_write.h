// bmp_write.h -- save thumbnails: an 800 x 600 frame written as a 24-bit BMP at one of
// six sizes, by keeping some of its rows and columns
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vizido {

// The frame is the stage.
constexpr int kBmpSourceWidth = platform::kStageWidth, kBmpSourceHeight = platform::kStageHeight;

// Size codes 0: 800 x 600, 1: 400 x 300, 2: 320 x 240, 3: 200 x 150, 4: 160 x 120,
// 5: 120 x 90; any other code is 0.
enum class BmpChannels : uint8_t { Colour, AlphaAsGrey };

// Whether source row or column `k` is kept at `size_code`.
bool BmpKeepsIndex(int size_code, int k);

// The file's bytes: "BM" header, 40-byte info header, bottom-up rows padded to 4
// bytes. `frame` holds 800 x 600 pixels, rows top-down, bytes B, G, R, A; a
// shorter span gives no bytes.
std::vector<uint8_t> EncodeBmp(std::span<const uint32_t> frame, int size_code,
                               BmpChannels channels = BmpChannels::Colour);
// Encodes and writes the file whole; false (and a line on standard error) on failure.
bool WriteBmp(const std::string& path, std::span<const uint32_t> frame, int size_code,
              BmpChannels channels = BmpChannels::Colour);

}  // namespace vizido
