// bmp_test.cpp -- every BMP form the decoder accepts, and damaged files it refuses
#include "render/bmp.h"

#include <gtest/gtest.h>

#include "base/byte_reader.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

using test::BmpSpec;
using test::WriteBmp;

// One accepted file: the spec that WriteBmp turns into bytes, and the pixels the decoder must give
// for it.
struct GoodCase {
  const char* name;
  BmpSpec spec;
  std::vector<uint32_t> expected;  // 0xAARRGGBB, rows top-down
};

// Colours are given as 0xRRGGBB and come back with alpha FF unless the file carries alpha. In the
// 565 case, 0x8410 holds 16 of 31 red, 32 of 63 green and 16 of 31 blue, and these come back as
// 0x84, 0x82 and 0x84. In the 555 case the top bit 0x8000 is ignored.
TEST(Bmp, DecodesEveryAcceptedForm) {
  const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
  const std::vector<uint32_t> palette = {red, green, blue, white};
  // Two rows: a bottom-up file stores the second row first, so any row mix-up shows.
  std::vector<GoodCase> cases = {
      {"1 bpp",
       {.width = 3, .height = 2, .bpp = 1, .palette = {red, blue}, .values = {0, 1, 0, 1, 1, 0}},
       {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000}},
      {"4 bpp",
       {.width = 3, .height = 2, .bpp = 4, .palette = palette, .values = {0, 1, 2, 3, 2, 1}},
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}},
      {"8 bpp, index past the palette is black",
       {.width = 2, .height = 2, .bpp = 8, .palette = palette, .values = {3, 0, 1, 200}},
       {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF000000}},
      {"8 bpp top-down",
       {.width = 2,
        .height = 2,
        .top_down = true,
        .bpp = 8,
        .palette = palette,
        .values = {3, 0, 1, 2}},
       {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
      {"8 bpp OS/2 core header",
       {.width = 2,
        .height = 2,
        .bpp = 8,
        .header_size = 12,
        .palette = std::vector<uint32_t>(256, 0x102030),
        .values = {0, 0, 0, 0}},
       {0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030}},
      {"16 bpp 555",
       {.width = 2, .height = 1, .bpp = 16, .values = {0x7C00, 0x001F | 0x8000}},
       {0xFFFF0000, 0xFF0000FF}},
      {"16 bpp 565 bit fields",
       {.width = 2,
        .height = 1,
        .bpp = 16,
        .compression = 3,
        .masks = {0xF800, 0x07E0, 0x001F},
        .values = {0x07E0, 0x8410}},
       {0xFF00FF00, 0xFF848284}},
      {"24 bpp",
       {.width = 2, .height = 2, .bpp = 24, .values = {0x123456, 0xABCDEF, 0, 0xFFFFFF}},
       {0xFF123456, 0xFFABCDEF, 0xFF000000, 0xFFFFFFFF}},
      {"32 bpp is opaque whatever its fourth byte",
       {.width = 2, .height = 1, .bpp = 32, .values = {0x00123456, 0x80FFFFFF}},
       {0xFF123456, 0xFFFFFFFF}},
      {"32 bpp bit fields with an alpha mask (version 4 header)",
       {.width = 2,
        .height = 1,
        .bpp = 32,
        .compression = 3,
        .header_size = 108,
        .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        .values = {0x80112233, 0x00445566}},
       {0x80112233, 0x00445566}},
      {"32 bpp bit fields in another order",
       {.width = 1,
        .height = 1,
        .bpp = 32,
        .compression = 3,
        .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
        .values = {0x00332211}},
       {0xFF112233}},
      // RLE8: a run, an absolute run (padded), end of line, a move, end of picture.
      // Rows are stored bottom-up; skipped pixels stay transparent.
      {"RLE8",
       {.width = 4,
        .height = 2,
        .bpp = 8,
        .compression = 1,
        .palette = palette,
        .rle = {1, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 0, 0, 1}},
       {0x00000000, 0xFFFF0000, 0x00000000, 0x00000000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF,
        0xFFFFFFFF}},
      {"RLE4",
       {.width = 4,
        .height = 1,
        .bpp = 4,
        .compression = 2,
        .palette = palette,
        .rle = {3, 0x12, 0, 1}},
       {0xFF00FF00, 0xFF0000FF, 0xFF00FF00, 0x00000000}},
      {"RLE4 absolute run of odd length",
       {.width = 3,
        .height = 1,
        .bpp = 4,
        .compression = 2,
        .palette = palette,
        .rle = {0, 3, 0x32, 0x10, 0, 1}},
       {0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}},
  };
  // The RLE8 case traced: the first stored row is the bottom one. A run of one index 1, then three
  // absolute indices 1, 2, 3 and a pad byte, give green, green, blue, white. End of line moves up
  // a row, the move by (1, 0) skips x 0, and a run of one index 0 puts red at x 1. End of picture
  // leaves x 2 and 3 transparent.
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    Result<BmpImage> image = DecodeBmp(WriteBmp(c.spec));
    ASSERT_TRUE(image) << image.ErrorMessage();
    EXPECT_EQ(image->info.width, c.spec.width);
    EXPECT_EQ(image->info.height, c.spec.height);
    EXPECT_EQ(image->pixels, c.expected);
  }
}

// A height of -3 marks a top-down file. The info keeps the stored sign, height is the size, and
// rows come out in file order.
TEST(Bmp, NegativeHeightMeansTopDownAndIsKept) {
  Result<BmpImage> image =
      DecodeBmp(WriteBmp({.width = 1, .height = 3, .top_down = true, .values = {1, 2, 3}}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->info.stored_height, -3);
  EXPECT_EQ(image->info.height, 3);
  EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003}));
}

TEST(Bmp, RefusesDamagedFilesWithoutReadingPastTheEnd) {
  // Writes value little-endian into width bytes at offset at, growing a short copy first, so each
  // case changes one field of a valid file. The offsets are those of the BMP headers: 10 data
  // offset, 14 header size, 18 width, 22 height, 26 planes, 28 bit count, 30 compression and 46
  // palette size.
  auto with = [](std::vector<uint8_t> bytes, size_t at, uint32_t value, size_t width = 4) {
    if (bytes.size() < at + width) bytes.resize(at + width);
    for (size_t i = 0; i < width; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
    return bytes;
  };
  const std::vector<uint8_t> good =
      WriteBmp({.width = 4, .height = 4, .bpp = 24, .values = std::vector<uint32_t>(16, 1)});
  // A run of 5 pixels in a row only 4 wide.
  const std::vector<uint8_t> rle = WriteBmp(
      {.width = 4, .height = 1, .bpp = 8, .compression = 1, .palette = {0}, .rle = {5, 0, 0, 1}});
  // A move of 9 to the right in a row only 4 wide.
  const std::vector<uint8_t> rle_move = WriteBmp(
      {.width = 4, .height = 2, .bpp = 8, .compression = 1, .palette = {0}, .rle = {0, 2, 9, 0}});
  // Each case breaks one rule, and its reason is a fragment of the refusal message, so the test
  // shows which check fired. The negation of 0x80000000 does not fit in 32 signed bits, so that
  // height cannot be turned into a top-down size.
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;  // part of the refusal
  } cases[] = {
      {"no signature", with(good, 0, 'X', 1), "signature"},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "shorter"},
      {"cut inside the pixels", std::vector<uint8_t>(good.begin(), good.end() - 10),
       "pixel data holds"},
      {"unknown header size", with(good, 14, 41), "header size"},
      {"zero width", with(good, 18, 0), "width"},
      {"negative width", with(good, 18, uint32_t(-4)), "width"},
      {"zero height", with(good, 22, 0), "height"},
      {"most negative height", with(good, 22, 0x80000000u), "height"},
      {"huge picture", with(with(good, 18, 100000), 22, 100000), "too large"},
      {"two planes", with(good, 26, 2, 2), "planes"},
      {"bit count 7", with(good, 28, 7, 2), "bit count"},
      {"JPEG inside", with(good, 30, 4), "compression"},
      {"data offset past the end", with(good, 10, 1u << 30), "offset"},
      {"palette larger than the bit count allows",
       with(WriteBmp({.width = 1, .height = 1, .bpp = 1, .palette = {0, 0}, .values = {0}}), 46, 3),
       "palette"},
      {"RLE run past the row", rle, "passes the width"},
      {"RLE move past the row", rle_move, "passes the width"},
      {"top-down RLE", with(rle, 22, uint32_t(-1)), "top-down"},
      {"RLE8 with 4 bits", with(rle, 28, 4, 2), "RLE with bit count"},
      {"bit fields without masks", with(good, 30, 3), "bit fields"},
  };
  // Every case must be refused, and its message must contain its reason.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result<BmpImage> image = DecodeBmp(c.bytes);
    ASSERT_FALSE(image);
    EXPECT_NE(image.ErrorMessage().find(c.reason), std::string::npos) << image.ErrorMessage();
  }
}

TEST(Bmp, EveryTruncationOfEveryFormIsRefusedOrDecoded) {
  // Each prefix of a valid file must be handled without reading past it (the sanitizer
  // build turns a stray read into a failure).
  std::vector<std::vector<uint8_t>> files = {
      WriteBmp({.width = 3,
                .height = 3,
                .bpp = 4,
                .palette = {1, 2},
                .values = std::vector<uint32_t>(9, 1)}),
      WriteBmp({.width = 4,
                .height = 2,
                .bpp = 8,
                .compression = 1,
                .palette = {0, 1, 2, 3},
                .rle = {1, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 0, 0, 1}}),
      WriteBmp({.width = 2,
                .height = 2,
                .bpp = 32,
                .compression = 3,
                .header_size = 124,
                .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                .values = {1, 2, 3, 4}}),
  };
  // Prefixes run from 0 bytes up to one byte short of the whole file. A prefix the decoder accepts
  // must still give the full width times height, so an accepted short file never yields a short
  // pixel buffer.
  for (const auto& file : files) {
    for (size_t size = 0; size < file.size(); ++size) {
      std::vector<uint8_t> prefix(file.begin(), file.begin() + long(size));
      Result<BmpImage> image = DecodeBmp(prefix);
      if (image) {
        EXPECT_EQ(image->pixels.size(), size_t(image->info.width) * size_t(image->info.height));
      }
    }
  }
}

TEST(Bmp, LimitsBoundTheMemoryAnRlePictureMayAskFor) {
  // The RLE stream is only an end of picture, so the file stays tiny whatever size its header
  // claims.
  std::vector<uint8_t> tiny = WriteBmp(
      {.width = 4, .height = 1, .bpp = 8, .compression = 1, .palette = {0}, .rle = {0, 1}});
  // Width and height, rewritten to 2000 each, claim 4,000,000 pixels.
  StoreU32(tiny.data() + 18, 2000);
  StoreU32(tiny.data() + 22, 2000);
  // The first limit is 32768 both times, so only the second decides. 1 << 20 is 1,048,576, below
  // 4,000,000, so the file is refused; 1 << 22 is 4,194,304, so it is allowed.
  EXPECT_FALSE(DecodeBmp(tiny, BmpLimits{32768, 1 << 20}));
  Result<BmpImage> allowed = DecodeBmp(tiny, BmpLimits{32768, 1 << 22});
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->pixels.size(), 4000000u);
}

}  // namespace
}  // namespace vizido
