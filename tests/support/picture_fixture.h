// picture_fixture.h -- BMP and PSD files written in code, and a report recorder
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/png.h"
#include "platform/platform.h"
#include "platform/report.h"
#include "render/render_services.h"
#include "support/recording_dialogs.h"

namespace vizido::test {

struct BmpSpec {
  int width = 2, height = 2;
  bool top_down = false;
  int bpp = 24;
  uint32_t compression = 0;
  uint32_t header_size = 40;
  std::vector<uint32_t> palette{};  // 0x00RRGGBB
  std::vector<uint32_t>
      masks{};  // red, green, blue[, alpha]: in a 40-byte header's tail or after it
  // Rows top-down: palette indexes (bpp <= 8), 0xRRGGBB (24), or the stored 16/32-bit value.
  std::vector<uint32_t> values{};
  std::vector<uint8_t> rle{};  // the pixel data as is, for RLE pictures
};
std::vector<uint8_t> WriteBmp(const BmpSpec& spec);
// A 24-bit BMP of one colour (0xRRGGBB).
std::vector<uint8_t> SolidBmp(int width, int height, uint32_t rgb);

// One channel plane per entry, width x height bytes, rows top-down.
struct PsdLayerSpec {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<int> channel_ids = {-1, 0, 1, 2};
  std::vector<std::vector<uint8_t>> planes{};  // in channel_ids order
  bool rle = false;
  std::string name = "layer";
  uint8_t clipping = 0;
  uint8_t flags = 0;
  int32_t layer_id = -1;  // written as an "lyid" block when >= 0
};

struct PsdSpec {
  int width = 4, height = 4;
  int channels = 3;
  int depth = 8;
  int mode = 3;
  bool negative_count = false;
  std::vector<PsdLayerSpec> layers{};
  int extra_layer_count = 0;                   // added to the stored count without records (damage)
  std::vector<std::vector<uint8_t>> merged{};  // `channels` planes; empty: zeros
  int merged_compression = 0;         // 0 raw, 1 RLE, anything else stored as is and written as RLE
  std::vector<uint16_t> group_ids{};  // image resource 1026 when not empty
};
std::vector<uint8_t> WritePsd(const PsdSpec& spec);

// PackBits rows as the PSD writers make them.
std::vector<uint8_t> PackBitsRow(const std::vector<uint8_t>& row);

// A plane of width x height bytes all `value`.
std::vector<uint8_t> Plane(int width, int height, uint8_t value);
// A layer of one colour (0xAARRGGBB) over its rectangle: alpha, red, green and blue planes.
PsdLayerSpec SolidLayer(int top, int left, int bottom, int right, uint32_t argb);

// A pixel of a decoded PNG (a snapshot, a picture a tool wrote) as 0xAARRGGBB.
uint32_t PixelAt(const RgbaImage& image, int x, int y);
// Every pixel of a PNG file as 0xAARRGGBB, rows top-down; empty when it cannot be read.
std::vector<uint32_t> PngPixels(const std::string& path);

// Services with a recording reporter, for tests that load pictures.
struct RecordingServices {
  RecordingServices();
  RecordingDialogs dialogs;
  platform::Reporter reporter{dialogs};
  RenderServices services;
  std::vector<RecordedReport>& Reports() { return dialogs.reports; }
  // The texts of every report, one per line.
  std::string Texts() const;
};

}  // namespace vizido::test
