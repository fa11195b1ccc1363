// blend_test.cpp -- the drawing rule, its vector form, clipping and transformed drawing
#include "render/blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace vizido {
namespace {

TEST(Blend, PixelRule) {
  struct {
    uint32_t dst, src;
    int alpha, brightness;
    uint32_t expected;
  } cases[] = {
      {0xFF102030, 0xFFABCDEF, 255, 255, 0xFFABCDEF},  // opaque source replaces
      {0xFF102030, 0x00ABCDEF, 255, 255, 0xFF102030},  // transparent source leaves
      {0xFF000000, 0xFFFFFFFF, 128, 255, 0xFF808080},  // half by the sprite's alpha
      {0xFF000000, 0x80FFFFFF, 255, 255, 0xFF808080},  // half by the picture's alpha
      {0xFF000000, 0xFFFFFFFF, 255, 0, 0xFF000000},    // brightness 0 is black
      {0xFFFFFFFF, 0xFFC8C8C8, 255, 128, 0xFF646464},  // 200 x 128 / 255 = 100.4
      {0x00000000, 0x80FF0000, 255, 255, 0x80800000},  // over transparent: alpha adds up
      {0x80000000, 0x80000000, 255, 255, 0xC0000000},  // 128 + 128 x 127 / 255
      {0xFF000000, 0x40FFFFFF, 0, 255, 0xFF000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendPixel(c.dst, c.src, c.alpha, c.brightness), c.expected)
        << std::hex << c.dst << " " << c.src << std::dec << " " << c.alpha << " " << c.brightness;
}

TEST(Blend, VectorRowEqualsTheScalarRule) {
  std::mt19937 random(7);
  for (int alpha : {0, 1, 127, 254, 255}) {
    for (int brightness : {0, 100, 255}) {
      // Runs of 4 and of 8 pixels: the groups of both vector widths take the shortcuts.
      for (int run : {4, 8}) {
        for (int count : {0, 1, 3, 4, 5, 8, 9, 17, 33, 64, 100}) {
          std::vector<uint32_t> src(static_cast<size_t>(count)), dst(static_cast<size_t>(count));
          for (int i = 0; i < count; ++i) {
            src[size_t(i)] = static_cast<uint32_t>(random());
            dst[size_t(i)] = static_cast<uint32_t>(random());
            // Runs of fully transparent and fully opaque pixels take the shortcuts.
            if (i % (2 * run) < run && (i / (2 * run)) % 2) src[size_t(i)] &= 0x00FFFFFF;
            if (i % (2 * run) >= run && (i / (2 * run)) % 2) src[size_t(i)] |= 0xFF000000;
          }
          std::vector<uint32_t> vector_out = dst, scalar_out = dst;
          BlendRow(vector_out.data(), src.data(), count, alpha, brightness);
          BlendRowScalar(scalar_out.data(), src.data(), count, alpha, brightness);
          ASSERT_EQ(vector_out, scalar_out)
              << alpha << " " << brightness << " " << count << " run " << run;
        }
      }
    }
  }
}

struct Canvas {
  explicit Canvas(int w, int h, uint32_t fill = 0xFF000000)
      : pixels(size_t(w * h), fill), width(w), height(h) {}
  Surface surface() { return {pixels.data(), width, height, width}; }
  uint32_t at(int x, int y) const { return pixels[size_t(y * width + x)]; }
  std::vector<uint32_t> pixels;
  int width, height;
};

// A 3 x 2 picture whose pixels are all different.
const std::vector<uint32_t> kPicture = {0xFF000001, 0xFF000002, 0xFF000003,
                                        0xFF000004, 0xFF000005, 0xFF000006};
PictureView View(bool opaque = true) { return {kPicture.data(), 3, 2, 3, opaque}; }

TEST(Blend, DrawPictureClipsAtEveryEdge) {
  for (bool opaque : {true, false}) {
    Canvas canvas(4, 3);
    DrawPicture(canvas.surface(), View(opaque), -1, 2, 255, 255);  // left and bottom cut
    DrawPicture(canvas.surface(), View(opaque), 3, -1, 255, 255);  // right and top cut
    std::vector<uint32_t> expected = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000004,
                                      0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                      0xFF000002, 0xFF000003, 0xFF000000, 0xFF000000};
    EXPECT_EQ(canvas.pixels, expected);
    DrawPicture(canvas.surface(), View(opaque), 100, 100, 255, 255);
    DrawPicture(canvas.surface(), View(opaque), -100, 0, 255, 255);
    EXPECT_EQ(canvas.pixels, expected);
  }
}

TEST(Blend, IdentityTransformReproducesTheDirectDraw) {
  Canvas direct(6, 5), mapped(6, 5);
  DrawPicture(direct.surface(), View(), 2, 1, 200, 150);
  DrawPictureTransformed(mapped.surface(), View(), Affine{1, 0, 0, 1, 2, 1}, 200, 150);
  EXPECT_EQ(mapped.pixels, direct.pixels);
}

TEST(Blend, RotationAndScaleMapPixelsWhereExpected) {
  // A quarter turn clockwise about the picture's corner (screen y points down), then
  // moved right by its height: pixel (x, y) of the picture lands on (1 - y, x).
  Canvas turned(2, 3);
  DrawPictureTransformed(turned.surface(), View(), Affine{0, -1, 1, 0, 2, 0}, 255, 255);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(turned.at(1 - y, x), kPicture[size_t(y * 3 + x)]) << x << "," << y;

  // Twice the size: each pixel covers a 2 x 2 block; colours between texels are
  // interpolated, so compare a uniform picture (tolerance 0) and the covered area.
  std::vector<uint32_t> grey(9, 0xFF808080);
  Canvas scaled(8, 8, 0);
  DrawPictureTransformed(scaled.surface(), {grey.data(), 3, 3, 3, true}, Affine{2, 0, 0, 2, 1, 1},
                         255, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 1 && x < 7 && y >= 1 && y < 7;
      EXPECT_EQ(scaled.at(x, y), inside ? 0xFF808080u : 0u) << x << "," << y;
    }

  // A degenerate scale draws nothing.
  Canvas flat(4, 4, 0);
  DrawPictureTransformed(flat.surface(), View(), Affine{0, 0, 0, 1, 0, 0}, 255, 255);
  EXPECT_EQ(flat.pixels, std::vector<uint32_t>(16, 0));
}

TEST(Blend, BilinearSamplingBlendsNeighboursWithinOneLevel) {
  // Black and white halves scaled up 4 times: the seam shades through grey.
  std::vector<uint32_t> halves = {0xFF000000, 0xFFFFFFFF};
  Canvas canvas(8, 4, 0);
  DrawPictureTransformed(canvas.surface(), {halves.data(), 2, 1, 2, true}, Affine{4, 0, 0, 4, 0, 0},
                         255, 255);
  int previous = -1;
  for (int x = 0; x < 8; ++x) {
    int value = int(canvas.at(x, 1) & 0xFF);
    EXPECT_GE(value, previous) << x;
    previous = value;
  }
  EXPECT_EQ(canvas.at(0, 0) & 0xFF, 0u);
  EXPECT_EQ(canvas.at(7, 0) & 0xFF, 255u);
  // Pixel 3's centre maps to 0.875 texels, 3/8 of the way from texel 0's centre to texel 1's.
  EXPECT_NEAR(int(canvas.at(3, 0) & 0xFF), 96, 1);
}

}  // namespace
}  // namespace vizido
