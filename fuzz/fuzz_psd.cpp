// fuzz_psd.cpp -- libFuzzer target for the PSD decoder: header, layer records, every
// frame, the merged image and the layer-information reader
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/psd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vizido;
  PsdImage psd;
  int problems = 0;
  psd.SetProblemSink([&](const PsdProblem&) { ++problems; });
  if (!psd.Open(std::vector<uint8_t>(data, data + size), "fuzz.psd")) return 0;
  // Canvases beyond a small budget only have their records read, to keep runs fast.
  size_t pixels = size_t(psd.Width()) * size_t(psd.Height());
  for (int layer = 0; layer < psd.FrameCount(); ++layer) (void)psd.ReadLayerInfo(layer);
  (void)psd.ReadHeader();
  if (pixels > (size_t(1) << 20)) return 0;
  // A guard row above and below the frame catches writes outside it.
  const uint32_t guard = 0xA5A5A5A5u;
  size_t width = size_t(psd.Width());
  std::vector<uint32_t> frame(pixels + 2 * width, guard);
  for (int i = 0; i < psd.FrameCount(); ++i) {
    std::fill(frame.begin() + long(width), frame.end() - long(width), 0u);
    psd.DecodeFrame(frame.data() + width, i, psd.Width() * 4);
    for (size_t x = 0; x < width; ++x)
      if (frame[x] != guard || frame[frame.size() - 1 - x] != guard) __builtin_trap();
  }
  psd.DecodeMerged(frame.data() + width, psd.Width() * 4);
  return 0;
}
