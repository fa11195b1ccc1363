// psd_test.cpp -- flat and layered PSD pictures, clipping, RLE, and every refusal
#include "render/psd.h"

#include <gtest/gtest.h>

#include "support/picture_fixture.h"
#include "support/test_support.h"

namespace vizido {
namespace {

using test::Plane;
using test::PsdLayerSpec;
using test::PsdSpec;
using test::WritePsd;

struct Decoded {
  bool opened = false;
  std::vector<std::vector<uint32_t>> frames;
  std::vector<PsdProblem> problems;
};

Decoded DecodeAll(const std::vector<uint8_t>& file) {
  Decoded out;
  PsdImage psd;
  psd.SetProblemSink([&](const PsdProblem& problem) { out.problems.push_back(problem); });
  out.opened = psd.Open(file, "cg\\test.psd");
  if (!out.opened) return out;
  for (int frame = 0; frame < psd.FrameCount(); ++frame) {
    std::vector<uint32_t> pixels(size_t(psd.Width()) * size_t(psd.Height()), 0);
    psd.DecodeFrame(pixels.data(), frame, psd.Width() * 4);
    out.frames.push_back(std::move(pixels));
  }
  return out;
}

std::vector<int> Locations(const std::vector<PsdProblem>& problems) {
  std::vector<int> locations;
  for (const PsdProblem& problem : problems) locations.push_back(problem.location);
  return locations;
}

// A 2 x 2 merged image: red, green, blue planes.
PsdSpec FlatSpec() {
  return {
      .width = 2, .height = 2, .merged = {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}}};
}
const std::vector<uint32_t> kFlatPixels = {0xFF0A325A, 0xFF143C64, 0xFF1E466E, 0xFF285078};

// A layer with its four channels in file order alpha, red, green, blue.
PsdLayerSpec Layer(int top, int left, int bottom, int right, uint8_t alpha, uint8_t red,
                   bool rle = false) {
  int w = right - left, h = bottom - top;
  return {.top = top,
          .left = left,
          .bottom = bottom,
          .right = right,
          .planes = {Plane(w, h, alpha), Plane(w, h, red), Plane(w, h, 2), Plane(w, h, 3)},
          .rle = rle};
}

TEST(Psd, FlatPictureIsOneOpaqueFrameOrOneCopyPerLayer) {
  for (int compression : {0, 1}) {
    for (int layers : {0, 2}) {
      SCOPED_TRACE(testing::Message() << "compression " << compression << ", layers " << layers);
      PsdSpec spec = FlatSpec();
      spec.merged_compression = compression;
      for (int i = 0; i < layers; ++i) {
        PsdLayerSpec layer = Layer(0, 0, 2, 2, 0, 0);
        layer.channel_ids = {0, 1, 2};
        layer.planes.erase(layer.planes.begin());
        spec.layers.push_back(layer);
      }
      Decoded decoded = DecodeAll(WritePsd(spec));
      ASSERT_TRUE(decoded.opened);
      ASSERT_EQ(decoded.frames.size(), size_t(std::max(layers, 1)));
      for (const auto& frame : decoded.frames) EXPECT_EQ(frame, kFlatPixels);
      EXPECT_TRUE(decoded.problems.empty());
    }
  }
}

TEST(Psd, LayeredPictureHasOneCanvasSizedFramePerLayer) {
  for (bool rle : {false, true}) {
    SCOPED_TRACE(rle ? "RLE" : "raw");
    PsdSpec spec{.width = 4, .height = 3, .channels = 4, .negative_count = true};
    spec.layers = {Layer(0, 0, 3, 4, 255, 100, rle), Layer(1, 1, 2, 3, 128, 200, rle),
                   Layer(2, 3, 3, 4, 7, 9, rle)};
    Decoded decoded = DecodeAll(WritePsd(spec));
    ASSERT_TRUE(decoded.opened);
    ASSERT_EQ(decoded.frames.size(), 3u);
    EXPECT_EQ(decoded.frames[0], std::vector<uint32_t>(12, 0xFF640203));
    std::vector<uint32_t> second(12, 0);
    second[5] = second[6] = 0x80C80203;
    EXPECT_EQ(decoded.frames[1], second);
    std::vector<uint32_t> third(12, 0);
    third[11] = 0x07090203;
    EXPECT_EQ(decoded.frames[2], third);
    EXPECT_TRUE(decoded.problems.empty());
  }
}

TEST(Psd, LayersBeyondTheCanvasAreClippedInRawAndRleRows) {
  for (bool rle : {false, true}) {
    PsdSpec spec{.width = 3, .height = 3, .channels = 4, .negative_count = true};
    PsdLayerSpec layer =
        Layer(-2, -2, 2, 5, 255, 0, rle);  // 7 x 4, over the top-left and right edges
    // Red counts the columns so the kept ones can be told apart.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 7; ++x) layer.planes[1][size_t(y * 7 + x)] = uint8_t(x);
    spec.layers = {layer};
    Decoded decoded = DecodeAll(WritePsd(spec));
    ASSERT_EQ(decoded.frames.size(), 1u);
    const std::vector<uint32_t>& frame = decoded.frames[0];
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        uint32_t expected = y < 2 ? 0xFF000203u | uint32_t(x + 2) << 16 : 0;
        EXPECT_EQ(frame[size_t(y * 3 + x)], expected) << x << "," << y << (rle ? " RLE" : " raw");
      }
    }
  }
}

TEST(Psd, RefusedFormsAndDamagedHeadersReportTheirLocation) {
  auto with = [](PsdSpec spec, auto change) {
    change(spec);
    return WritePsd(spec);
  };
  std::vector<uint8_t> flat = WritePsd(FlatSpec());
  std::vector<uint8_t> bad_version = flat;
  bad_version[5] = 2;
  std::vector<uint8_t> reserved = flat;
  reserved[8] = 1;
  PsdSpec layered{.width = 2,
                  .height = 2,
                  .channels = 4,
                  .negative_count = true,
                  .layers = {Layer(0, 0, 2, 2, 1, 1)}};
  std::vector<uint8_t> cut_sections = flat;
  cut_sections[29] = 0x7F;  // colour mode data longer than the file
  struct {
    const char* name;
    std::vector<uint8_t> file;
    int location;
  } cases[] = {
      {"empty", {}, 327},
      {"no signature", std::vector<uint8_t>(40, 'x'), 327},
      {"version 2", bad_version, 327},
      {"reserved bytes set", reserved, 327},
      {"sections past the end", cut_sections, 327},
      {"zero width",
       with(FlatSpec(),
            [](PsdSpec& s) {
              s.width = 0;
              s.merged.clear();
            }),
       327},
      {"CMYK", with(FlatSpec(), [](PsdSpec& s) { s.mode = 4; }), 334},
      {"16-bit", with(FlatSpec(), [](PsdSpec& s) { s.depth = 16; }), 341},
      {"4 channels with a positive count",
       with(layered, [](PsdSpec& s) { s.negative_count = false; }), 368},
      {"4 channels without layers", with(FlatSpec(), [](PsdSpec& s) { s.channels = 4; }), 368},
      {"3 channels with merged transparency", with(layered, [](PsdSpec& s) { s.channels = 3; }),
       368},
      {"201 layers", with(layered, [](PsdSpec& s) { s.extra_layer_count = 200; }), 370},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded decoded = DecodeAll(c.file);
    EXPECT_FALSE(decoded.opened);
    EXPECT_EQ(Locations(decoded.problems), std::vector<int>{c.location});
  }
  Decoded positive = DecodeAll(cases[8].file);
  ASSERT_EQ(positive.problems.size(), 1u);
  EXPECT_EQ(positive.problems[0].channels, 4);
  EXPECT_EQ(positive.problems[0].layers, 1);
  EXPECT_FALSE(positive.problems[0].negative_count);
}

TEST(Psd, LayerRleOverrunNamesLayerAndChannelAndStopsThatFrame) {
  PsdSpec spec{.width = 4, .height = 1, .channels = 4, .negative_count = true};
  spec.layers = {Layer(0, 0, 1, 4, 255, 1), Layer(0, 0, 1, 4, 255, 1)};
  std::vector<uint8_t> file = WritePsd(spec);
  // Layer 1's alpha channel (the first of its channels) is raw: make it RLE whose one
  // literal run is 5 bytes long for a 4-pixel row.
  PsdImage probe;
  ASSERT_TRUE(probe.Open(file, "x"));
  // Find the channel data: compression 0 followed by 4 bytes of 255 for layer 1's alpha.
  size_t layer1_alpha = 0;
  int found = 0;
  for (size_t i = 0; i + 6 <= file.size(); ++i) {
    if (file[i] == 0 && file[i + 1] == 0 && file[i + 2] == 255 && file[i + 3] == 255 &&
        file[i + 4] == 255 && file[i + 5] == 255 && ++found == 2) {
      layer1_alpha = i;
      break;
    }
  }
  ASSERT_NE(layer1_alpha, 0u);
  // compression 1, row table entry (ignored by the decoder), header 4 = 5 literal bytes
  file[layer1_alpha + 1] = 1;
  file[layer1_alpha + 2] = 0;
  file[layer1_alpha + 3] = 6;
  file[layer1_alpha + 4] = 4;
  Decoded decoded = DecodeAll(file);
  ASSERT_EQ(decoded.frames.size(), 2u);
  EXPECT_EQ(decoded.frames[0], std::vector<uint32_t>(4, 0xFF010203));
  // Red, green and blue were decoded before the alpha channel failed.
  EXPECT_EQ(decoded.frames[1], std::vector<uint32_t>(4, 0x00010203));
  ASSERT_EQ(Locations(decoded.problems), std::vector<int>{954});
  EXPECT_EQ(decoded.problems[0].layer, 1);
  EXPECT_EQ(decoded.problems[0].channel, -1);
}

TEST(Psd, MergedImageWithUnknownCompressionIsReportedThenReadAsRle) {
  PsdSpec spec = FlatSpec();
  spec.merged_compression = 2;
  Decoded decoded = DecodeAll(WritePsd(spec));
  ASSERT_EQ(decoded.frames.size(), 1u);
  EXPECT_EQ(decoded.frames[0], kFlatPixels);
  ASSERT_EQ(Locations(decoded.problems), std::vector<int>{184});
  EXPECT_EQ(decoded.problems[0].value, 2);
}

TEST(Psd, MergedRleOverrunAndShortDataLeaveTheFrameTransparent) {
  std::vector<uint8_t> overrun = WritePsd(FlatSpec());
  // Raw merged data: switch to RLE with a row table of 6 entries, then a run of 3 for a 2-pixel
  // row.
  size_t data = overrun.size() - 12 - 2;
  std::vector<uint8_t> rle(overrun.begin(), overrun.begin() + long(data));
  AppendU16BE(rle, 1);
  for (int i = 0; i < 6; ++i) AppendU16BE(rle, 2);
  rle.insert(rle.end(), {uint8_t(-2), 7});
  Decoded decoded = DecodeAll(rle);
  ASSERT_EQ(decoded.frames.size(), 1u);
  EXPECT_EQ(decoded.frames[0], std::vector<uint32_t>(4, 0));
  EXPECT_EQ(Locations(decoded.problems), std::vector<int>{783});

  std::vector<uint8_t> cut(overrun.begin(), overrun.end() - 1);
  decoded = DecodeAll(cut);
  EXPECT_EQ(Locations(decoded.problems), std::vector<int>{790});
}

// PackBits defines the header 0x80 as a no-op: it is passed over wherever it stands
// (ImageMagick ends every row with one), never read as a run of 129.
TEST(Psd, PackBitsNoOpHeadersArePassedOver) {
  const std::vector<uint8_t> raw = WritePsd(FlatSpec());
  const size_t data = raw.size() - 12 - 2;
  const std::vector<uint8_t> planes(raw.begin() + long(data) + 2, raw.end());
  const struct {
    const char* where;
    std::vector<uint8_t> (*row)(uint8_t a, uint8_t b);
  } cases[] = {
      {"after the row",
       [](uint8_t a, uint8_t b) {
         return std::vector<uint8_t>{1, a, b, 0x80};
       }},
      {"before the row",
       [](uint8_t a, uint8_t b) {
         return std::vector<uint8_t>{0x80, 1, a, b};
       }},
      {"between runs",
       [](uint8_t a, uint8_t b) { return std::vector<uint8_t>{0, a, 0x80, 0x80, 0, b}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::vector<uint8_t> rle(raw.begin(), raw.begin() + long(data));
    AppendU16BE(rle, 1);
    for (int i = 0; i < 6; ++i) AppendU16BE(rle, 4);  // the row table, which is skipped
    for (size_t row = 0; row < 6; ++row) {
      std::vector<uint8_t> bytes = c.row(planes[2 * row], planes[2 * row + 1]);
      rle.insert(rle.end(), bytes.begin(), bytes.end());
    }
    Decoded decoded = DecodeAll(rle);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0], kFlatPixels);
    EXPECT_TRUE(decoded.problems.empty()) << decoded.problems[0].why;
  }
}

// Pictures saved by ImageMagick and GIMP (tests/render/psd_from_tools, README there):
// each decodes, frames and pixels as the program drew them (within 1 per channel), or
// is refused as a form the engine does not read.
TEST(Psd, PicturesSavedByImageMagickAndGimpDecode) {
  struct Pixel {
    int frame, x, y;
    uint32_t bgra;
  };
  const struct {
    const char* file;
    int frames;  // 0: refused
    std::vector<Pixel> pixels;
  } cases[] = {
      // Flat: red at the top, blue at the bottom.
      {"imagemagick-flat.psd", 1, {{0, 0, 0, 0xFFFF0000}, {0, 23, 15, 0xFF0000FF}}},
      // One layer with transparency (a negative layer count).
      {"imagemagick-alpha.psd", 1, {{0, 0, 0, 0xFFFF0000}, {0, 23, 15, 0xFF0000FF}}},
      // Three channels and two layers: the flat form, each frame the merged image.
      {"imagemagick-layers.psd", 2, {{0, 0, 0, 0xFFFFFF00}, {1, 0, 0, 0xFFFFFF00}}},
      // Two layers with transparency: a red square, a blue disc.
      {"imagemagick-layers-alpha.psd",
       2,
       {{0, 5, 5, 0xFFFF0000}, {0, 20, 2, 0}, {1, 16, 8, 0xFF0000FF}, {1, 5, 5, 0}}},
      // A dithered gradient from orange to blue under a red rectangle; the layered
      // file has three channels, so it too is the flat form.
      {"gimp-flat.psd", 1, {{0, 0, 0, 0xFFF9C606}, {0, 8, 5, 0xFFC80028}}},
      {"gimp-layers.psd", 2, {{0, 0, 0, 0xFFF9C606}, {1, 8, 5, 0xFFC80028}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Decoded decoded = DecodeAll(
        test::ReadBytes(VIZIDO_SOURCE_DIR "/tests/render/psd_from_tools/" + std::string(c.file)));
    ASSERT_TRUE(decoded.opened);
    EXPECT_TRUE(decoded.problems.empty()) << decoded.problems[0].why;
    ASSERT_EQ(int(decoded.frames.size()), c.frames);
    for (const Pixel& p : c.pixels) {
      const uint32_t got = decoded.frames[size_t(p.frame)][size_t(p.y * 24 + p.x)];
      for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int(got >> shift & 0xFF), int(p.bgra >> shift & 0xFF), 1)
            << "frame " << p.frame << " at " << p.x << ", " << p.y << ": " << std::hex << got;
    }
  }
}

TEST(Psd, DamagedLayerRecordsAndChannelPointersAreReported) {
  PsdSpec spec{.width = 2,
               .height = 2,
               .channels = 4,
               .negative_count = true,
               .layers = {Layer(0, 0, 2, 2, 255, 1)}};
  // A fifth channel (a user mask) on layer 0 is reported once and decoding goes on.
  PsdSpec masked = spec;
  masked.layers[0].channel_ids.push_back(-2);
  masked.layers[0].planes.push_back(Plane(2, 2, 0));
  Decoded decoded = DecodeAll(WritePsd(masked));
  EXPECT_EQ(Locations(decoded.problems), std::vector<int>{870});
  EXPECT_EQ(decoded.frames[0], std::vector<uint32_t>(4, 0xFF010203));

  // A layer without a transparency channel: red, green and blue decode, alpha is missing.
  PsdSpec no_alpha = spec;
  no_alpha.layers[0].channel_ids = {0, 1, 2, 3};
  decoded = DecodeAll(WritePsd(no_alpha));
  EXPECT_EQ(Locations(decoded.problems), std::vector<int>{915});
  EXPECT_EQ(decoded.frames[0], std::vector<uint32_t>(4, 0x00FF0102));

  // A stored count larger than the records: the frames past them are reported.
  PsdSpec missing = spec;
  missing.extra_layer_count = 1;
  decoded = DecodeAll(WritePsd(missing));
  ASSERT_TRUE(decoded.opened);
  EXPECT_EQ(decoded.frames.size(), 2u);
  EXPECT_FALSE(decoded.problems.empty());
}

TEST(Psd, EveryTruncationIsRefusedOrSurvived) {
  PsdSpec layered{.width = 3,
                  .height = 2,
                  .channels = 4,
                  .negative_count = true,
                  .layers = {Layer(0, 0, 2, 3, 200, 1, true), Layer(-1, 1, 3, 5, 100, 2)}};
  for (const std::vector<uint8_t>& file : {WritePsd(layered), WritePsd(FlatSpec())}) {
    for (size_t size = 0; size < file.size(); ++size) {
      Decoded decoded = DecodeAll(std::vector<uint8_t>(file.begin(), file.begin() + long(size)));
      if (decoded.opened) {
        EXPECT_FALSE(decoded.frames.empty());
      }
    }
  }
}

TEST(Psd, LayerInformationReaderReturnsNameIdClippingAndGroup) {
  PsdSpec spec{.width = 2, .height = 2, .channels = 4, .negative_count = true};
  spec.layers = {Layer(0, 0, 2, 2, 255, 1), Layer(0, 1, 1, 2, 255, 1), Layer(0, 0, 1, 1, 255, 1)};
  spec.layers[0].name = "base layer with a name longer than thirty-one bytes";
  spec.layers[0].layer_id = 17;
  spec.layers[0].flags = 3;
  spec.layers[1].clipping = 1;
  spec.layers[1].name = "clip";
  spec.group_ids = {5, 6, 7};
  PsdImage psd;
  ASSERT_TRUE(psd.Open(WritePsd(spec), "x"));
  Result<PsdLayerInfo> base = psd.ReadLayerInfo(0);
  ASSERT_TRUE(base);
  EXPECT_EQ(base->name,
            std::string("base layer with a name longer than thirty-one bytes").substr(0, 31));
  EXPECT_EQ(base->layer_id, 17);
  EXPECT_TRUE(base->transparency_protected);
  EXPECT_FALSE(base->visible);
  EXPECT_EQ(base->clipped_layers, 1);
  EXPECT_EQ(base->group_id, 5);
  EXPECT_EQ(base->channels, 4);
  EXPECT_TRUE(base->has_transparency);
  EXPECT_EQ(std::string(base->blend_key), "norm");
  Result<PsdLayerInfo> clip = psd.ReadLayerInfo(1);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "clip");
  EXPECT_EQ(clip->layer_id, -1);
  EXPECT_EQ(clip->left, 1);
  EXPECT_EQ(clip->width, 1);
  EXPECT_EQ(clip->group_id, 6);
  EXPECT_FALSE(psd.ReadLayerInfo(3));
  Result<PsdHeader> header = psd.ReadHeader();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->layer_count, 3);
  EXPECT_TRUE(header->negative_count);
}

}  // namespace
}  // namespace vizido
