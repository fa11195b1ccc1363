// fuzz_bmp.cpp -- libFuzzer target for the BMP decoder
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  // A small pixel budget keeps single runs fast; the limit itself is what is under test.
  const BmpLimits limits{4096, int64_t(1) << 22};
  std::span<const uint8_t> bytes(data, size);
  Result<BmpInfo> info = ReadBmpInfo(bytes, limits);
  Result<BmpImage> image = DecodeBmp(bytes, limits);
  if (image && !info) __builtin_trap();  // a decoded picture has readable headers
  if (image) {
    if (image->info.width <= 0 || image->info.height <= 0) __builtin_trap();
    if (image->pixels.size() != size_t(image->info.width) * size_t(image->info.height))
      __builtin_trap();
  }
  return 0;
}
