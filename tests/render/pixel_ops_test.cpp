// pixel_ops_test.cpp -- the exact integer results of the effect and recolouring loops
#include "render/pixel_ops.h"

#include <gtest/gtest.h>

#include <vector>

namespace vizido::pixel {
namespace {

// Each case changes only red; the pixel starts grey with alpha 0x7F. Going by the case comments,
// the factor is 64 + percent x 64 / 100, truncated, and red becomes red x factor / 64, clamped to
// 255. For example, -50 on 100 gives factor 32 and a result of 50.
TEST(PixelOps, ScaleRgbPercentUsesAnIntegerFactorAndClamps) {
  struct {
    int percent;
    uint32_t channel, expected;
  } cases[] = {
      {-100, 200, 0}, {100, 200, 255}, {0, 200, 200}, {100, 100, 200}, {-50, 100, 50},  // factor 32
      {-1, 100, 100},                                  // factor 64: -64 / 100 truncates to 0
      {-2, 100, 98},                                   // factor 63
      {50, 255, 255}, {-200, 255, 0},  {1000, 1, 11},  // factor 704
  };
  for (const auto& c : cases) {
    uint32_t pixel = 0x7F000000u | c.channel << 16 | c.channel << 8 | c.channel;
    // The expected value shows that a second percent of 0 leaves green as it was, a third of -100
    // empties blue, and alpha passes through.
    ScaleRgbPercent(&pixel, c.percent, 0, -100, 1);
    EXPECT_EQ(pixel, 0x7F000000u | c.expected << 16 | c.channel << 8)
        << c.percent << " on " << c.channel;
  }
}

TEST(PixelOps, DarkenScalesColourAndClearsAlpha) {
  std::vector<uint32_t> pixels = {0xFFFFFFFF, 0x80102030};
  // With no offset, every channel becomes c x 255 / 256, so 0xFF drops to 0xFE and 0x10 to 0x0F;
  // alpha is 0 in each result.
  Darken(pixels.data(), 2, 1, 0);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0x00FEFEFE, 0x000F1F2F}));
  pixels = {0xFFFFFFFF};
  Darken(pixels.data(), 1, 1, -100);
  EXPECT_EQ(pixels[0], 0x009A9A9Au);  // 255 x 155 / 256
  pixels = {0xFFFFFFFF};
  Darken(pixels.data(), 1, 1, -400);  // clamped to -255
  EXPECT_EQ(pixels[0], 0u);
}

// Each channel becomes c x (255 - dim) / 255, with dim clamped to 0..255; alpha is never changed.
TEST(PixelOps, DimScalesColourBy255AndKeepsAlpha) {
  struct {
    uint32_t pixel;
    int dim;
    uint32_t expected;
  } cases[] = {
      {0xFFFFFFFF, 0, 0xFFFFFFFF},   {0xFFFFFFFF, 255, 0xFF000000},
      {0x80FF8040, 128, 0x807F3F1F},  // 255 x 127 / 255, 128 x 127 / 255, 64 x 127 / 255
      {0x00102030, 1, 0x000F1F2F},    // alpha 0 stays 0; 16 x 254 / 255 truncates
      {0x7FFFFFFF, -5, 0x7FFFFFFF},   // clamped to 0
      {0x7FFFFFFF, 400, 0x7F000000},  // clamped to 255
  };
  for (const auto& c : cases) {
    uint32_t pixels[2] = {c.pixel, c.pixel};
    Dim(pixels, 1, c.dim);
    EXPECT_EQ(pixels[0], c.expected) << std::hex << c.pixel << std::dec << " dim " << c.dim;
    EXPECT_EQ(pixels[1], c.pixel);  // past the count
  }
}

// These cases fit A weighted by d and B by 255 - d, over 256: in the third case red is (16 x 128 +
// 48 x 127) / 256 = 31. When one side has alpha 0, the other side's colour is copied whole and
// only alpha is weighted.
TEST(PixelOps, CrossFadeWeighsAgainstTransparentAndOpaquePixels) {
  struct {
    uint32_t a, b;
    int d;
    uint32_t expected;
  } cases[] = {
      {0xFFFFFFFF, 0xFFFFFFFF, 255, 0xFEFEFEFE},  // 255 x 255 / 256
      {0xFF000000, 0xFFFFFFFF, 0, 0xFEFEFEFE},   {0xFF102030, 0xFF302010, 128, 0xFE1F1F1F},
      {0x00ABCDEF, 0x80112233, 64, 0x5F112233},  // A transparent: B, alpha 128 x 191 / 256
      {0x80112233, 0x00ABCDEF, 64, 0x20112233},  // B transparent: A, alpha 128 x 64 / 256
      {0x00000000, 0x00000000, 100, 0x00000000},
  };
  for (const auto& c : cases) {
    uint32_t out = 0;
    CrossFade(&out, 4, &c.a, 4, &c.b, 4, 1, 1, c.d);
    EXPECT_EQ(out, c.expected) << std::hex << c.a << " " << c.b << " " << std::dec << c.d;
  }
}

TEST(PixelOps, OutlinePaintsExactlyTheFourNeighboursOfAnOpaquePixel) {
  const int w = 5, h = 5;
  std::vector<uint32_t> pixels(w * h, 0);
  pixels[2 * w + 2] = 0xFF000000;
  pixels[0] = 0xFF000000;  // on the border: paints nothing
  // The corner pixel gets no outline around it. The centre's four neighbours get the colour with
  // alpha 0xFE, and opaque pixels keep their value.
  Outline(0x123456, pixels.data(), w, h, w * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool neighbour = (std::abs(x - 2) + std::abs(y - 2)) == 1;
      uint32_t expected = neighbour ? 0xFE123456u : 0u;
      if ((x == 2 && y == 2) || (x == 0 && y == 0)) expected = 0xFF000000u;
      EXPECT_EQ(pixels[size_t(y * w + x)], expected) << x << "," << y;
    }
  }
}

TEST(PixelOps, AdjustHsvShiftsHueIntoRange) {
  struct {
    uint32_t pixel;
    int hue, sat, val;
    uint32_t expected;
  } cases[] = {
      {0x80FF0000, -30, 0, 0, 0x80FF007F},   // red to hue 330
      {0x80FF0000, -750, 0, 0, 0x80FF007F},  // any multiple of 360 more
      {0xFFFF0000, 120, 0, 0, 0xFF00FF00},
      {0xFFFF0000, 0, -100, 0, 0xFFFFFFFF},  // no saturation: grey at full value
      {0xFF808080, 0, 0, 100, 0xFFFFFFFF},   // value doubled, clamped
      {0xFF808080, 0, 0, -100, 0xFF000000},
  };
  for (const auto& c : cases) {
    uint32_t pixel = c.pixel;
    AdjustHsvPixels(&pixel, 1, c.hue, c.sat, c.val);
    EXPECT_EQ(pixel, c.expected) << std::hex << c.pixel << std::dec << " " << c.hue << " " << c.sat
                                 << " " << c.val;
  }
  double h, s, v;
  // Green is the largest channel, so the hue is 60 x (2 + (0 - 0.5) / 1) = 90.
  RgbToHsv(0.5, 1.0, 0.0, h, s, v);
  EXPECT_DOUBLE_EQ(h, 90.0);
  double r = -1, g = -1, b = -1;
  HsvToRgb(400, 1, 1, r, g, b);  // sector 6: outputs untouched
  EXPECT_EQ(r, -1);
  EXPECT_EQ(MaxOf3(1, 3, 2), 3);
  EXPECT_EQ(MinOf3(1, 3, 2), 1);
}

// As the cases show, odd codes lose one (3 gives 2, 7 gives 6), 2, 8 and 16 keep their value, and
// 1 or 17 give block 0, so the destination is not written at all.
TEST(PixelOps, MosaicBlockSizesAndPartialBlocks) {
  struct {
    int code, width, height, block;
  } cases[] = {{3, 4, 4, 2},   {2, 5, 5, 2},  {7, 13, 7, 6}, {16, 16, 16, 16},
               {8, 10, 10, 8}, {17, 4, 4, 0}, {1, 4, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<uint32_t> src(size_t(c.width * c.height));
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i);
    std::vector<uint32_t> dst(src.size(), 0xDEADBEEF);
    Mosaic(dst.data(), c.width, src.data(), c.width, c.width, c.height, c.code);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Only whole blocks are written. With width 5 and block 2, column 4 would need a block
        // ending at 6, so it keeps the marker.
        bool inside = c.block && (x / c.block + 1) * c.block <= c.width &&
                      (y / c.block + 1) * c.block <= c.height;
        uint32_t expected =
            inside ? uint32_t((y / c.block * c.block) * c.width + x / c.block * c.block)
                   : 0xDEADBEEF;
        ASSERT_EQ(dst[size_t(y * c.width + x)], expected) << x << "," << y;
      }
    }
  }
}

TEST(PixelOps, FillMaskWipeAndBoxAverage) {
  std::vector<uint32_t> pixels(6, 0);
  Fill(pixels.data(), 1, 2, 3, 4, 2, 2, 3 * 4);  // two of three pixels in each of two rows
  // The bytes 1, 2, 3, 4 land as alpha 4 above red, green and blue. The 12-byte pitch skips the
  // third pixel of each row.
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0x04010203, 0x04010203, 0, 0x04010203, 0x04010203, 0}));

  std::vector<uint32_t> mask = {0x0000, 0x7F00, 0x8000, 0xFF00};
  std::vector<uint32_t> src(4, 0xAAAAAAAA), dst(4, 0);
  // The threshold is compared with bits 8 to 15 of each mask entry: 0x00 and 0x7F copy the source
  // pixel, while 0x80 and 0xFF leave the destination at 0.
  MaskWipe(127, mask.data(), src.data(), dst.data(), 4);
  EXPECT_EQ(dst, (std::vector<uint32_t>{0xAAAAAAAA, 0xAAAAAAAA, 0, 0}));

  std::vector<uint32_t> block(5 * 4, 0x77000000);
  for (size_t i = 0; i < block.size(); ++i)
    block[i] |= uint32_t(i % 5 < 4 ? 0x101010 * (i % 2 + 1) : 0x0F0F0F);
  BoxAverage4(block.data(), 5, 4, 5 * 4);
  EXPECT_EQ(block[0], 0x77181818u);  // (8 x 0x10 + 8 x 0x20) >> 4
  EXPECT_EQ(block[1], 0x77202020u);  // untouched
  EXPECT_EQ(block[4], 0x770F0F0Fu);  // the partial block at the right is left alone
}

TEST(PixelOps, CpuProbeFindsTheVectorUnitOnThisMachine) {
  CpuInfo info = ProbeCpu();
#if defined(__x86_64__)
  EXPECT_TRUE(info.cpuid_present);
  // The CPUID vendor string is 12 characters.
  EXPECT_EQ(info.vendor.size(), 12u);
  EXPECT_TRUE(info.mmx);
#endif
  EXPECT_TRUE(kVectorUnitPresent);
}

}  // namespace
}  // namespace vizido::pixel
