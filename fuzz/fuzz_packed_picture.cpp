// fuzz_packed_picture.cpp -- libFuzzer target for container pictures as a texture loads
// them: scrambled head, optional LZSS, then the BMP or PSD decoder
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/scramble.h"
#include "render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  if (size < 1) return 0;
  // The first byte picks the format; the rest is the stored entry.
  bool psd = data[0] & 1;
  std::vector<uint8_t> stored(data + 1, data + size);
  ScramblePictureHead(stored);
  // Declared sizes are bounded by the loader (kMaxDecodedSize); a smaller bound here
  // keeps single runs fast.
  bool signature = stored.size() >= 2 && (psd ? std::memcmp(stored.data(), "8BPS",
                                                            std::min<size_t>(4, stored.size())) == 0
                                              : stored[0] == 'B' && stored[1] == 'M');
  if (!signature && stored.size() >= 4) {
    uint32_t declared;
    std::memcpy(&declared, stored.data(), 4);
    if (declared > (1u << 22)) return 0;
  }
  Texture texture;
  texture.SetMemoryBudget(int64_t(1) << 24);
  bool loaded = psd ? texture.LoadPsdBytes(std::move(stored), "cg\\fuzz.psd")
                    : texture.LoadBmpBytes(std::move(stored), "cg\\fuzz.bmp");
  if (loaded && texture.IsLoaded()) {
    for (int frame = 0; frame < texture.FrameCount(); ++frame) {
      const uint32_t* pixels = texture.FramePixels(frame);
      if (pixels && texture.Width() > 0 && texture.Height() > 0) {
        volatile uint32_t last = pixels[size_t(texture.Width()) * size_t(texture.Height()) - 1];
        (void)last;
      }
    }
  }
  return 0;
}
