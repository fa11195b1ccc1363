// bmp_write_test.cpp -- thumbnail sizes, the rows and columns kept, and the file layout
#include "render/bmp_write.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/bmp.h"
#include "support/test_support.h"

namespace vizido {
namespace {

// Every pixel names its own place: B = x / 4, G = y / 4, R = x % 4 * 64 + y % 4, A = 255 - B.
std::vector<uint32_t> PlaceFrame() {
  // B = x / 4 reaches at most 199 and G = y / 4 at most 149, so every channel fits in a byte. R
  // differs for each of the 16 places in a 4 by 4 block, so the colour alone tells x and y: x 5, y
  // 6 gives B 1, G 1, R 66, A 254.
  std::vector<uint32_t> frame(static_cast<size_t>(kBmpSourceWidth) * kBmpSourceHeight);
  for (int y = 0; y < kBmpSourceHeight; ++y)
    for (int x = 0; x < kBmpSourceWidth; ++x) {
      const auto b = static_cast<uint32_t>(x / 4), g = static_cast<uint32_t>(y / 4);
      const auto r = static_cast<uint32_t>(x % 4 * 64 + y % 4);
      frame[static_cast<size_t>(y) * kBmpSourceWidth + static_cast<size_t>(x)] =
          (255 - b) << 24 | r << 16 | g << 8 | b;
    }
  return frame;
}

// Each code picks an output size. The case's first field is the source row and column of the
// output's top-left pixel, and second is the source column of the pixel beside it; code 9 gives
// the same as code 0.
TEST(BmpWrite, SizesByCodeAndTheRowsAndColumnsKept) {
  const std::vector<uint32_t> frame = PlaceFrame();
  // first: the first row and column kept; second: the column after it.
  struct Case {
    int code, width, height, first, second;
  };
  for (const Case& c : {Case{0, 800, 600, 0, 1}, Case{1, 400, 300, 0, 2}, Case{2, 320, 240, 2, 4},
                        Case{3, 200, 150, 0, 4}, Case{4, 160, 120, 4, 8}, Case{5, 120, 90, 4, 8},
                        Case{9, 800, 600, 0, 1}}) {
    SCOPED_TRACE(c.code);
    std::vector<uint8_t> bytes = EncodeBmp(frame, c.code);
    // Rows of 24-bit pixels are padded to four bytes; 120 pixels take 360 bytes, already a
    // multiple of 4.
    const size_t stride = (static_cast<size_t>(c.width) * 3 + 3) & ~size_t{3};
    // 54 header bytes and no palette, as the data offset of 54 at byte 10 confirms.
    ASSERT_EQ(bytes.size(), 54 + stride * static_cast<size_t>(c.height));
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[10], 54);
    auto decoded = DecodeBmp(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->info.width, c.width);
    EXPECT_EQ(decoded->info.stored_height, c.height);  // bottom-up
    // Alpha is masked off because the file holds only three channels.
    const auto at = [&](int y, int x) {
      return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] & 0xFFFFFF;
    };
    const uint32_t top_left = decoded->pixels[0] & 0xFFFFFF;
    EXPECT_EQ(top_left, at(c.first, c.first));
    EXPECT_EQ(decoded->pixels[1] & 0xFFFFFF, at(c.first, c.second));
  }
}

TEST(BmpWrite, ThumbnailKeepsNinetyRowsAndAlphaCanBeWrittenAsGrey) {
  int rows = 0;
  // Summing the kept flags over 600 source rows for code 5 must give the 90 rows of a 120 by 90
  // thumbnail. The kept indices are not evenly spaced: 4, 8 and 16 are kept while 12 is dropped.
  for (int k = 0; k < 600; ++k) rows += BmpKeepsIndex(5, k);
  EXPECT_EQ(rows, 90);
  for (int k : {4, 8, 16, 24, 28, 36, 44, 48}) EXPECT_TRUE(BmpKeepsIndex(5, k)) << k;
  for (int k : {0, 12, 20, 32, 40}) EXPECT_FALSE(BmpKeepsIndex(5, k)) << k;

  std::vector<uint32_t> frame = PlaceFrame();
  // Code 0 keeps every pixel, so index 123 * 800 + 456 is the same place in both frames. Its
  // alpha, 255 - 456 / 4 = 141, must fill all three channels.
  auto decoded = DecodeBmp(EncodeBmp(frame, 0, BmpChannels::AlphaAsGrey));
  ASSERT_TRUE(decoded);
  const uint32_t alpha = frame[123 * 800 + 456] >> 24;
  EXPECT_EQ(decoded->pixels[123 * 800 + 456] & 0xFFFFFF, alpha << 16 | alpha << 8 | alpha);
}

TEST(BmpWrite, AShortFrameGivesNoFile) {
  test::TempDir dir;
  // A frame of 100 pixels, short of a full frame, gives no bytes, and WriteBmp then fails without
  // creating the file.
  std::vector<uint32_t> shorter(100);
  EXPECT_TRUE(EncodeBmp(shorter, 5).empty());
  EXPECT_FALSE(WriteBmp(dir / "Save001s.bmp", shorter, 5));
  EXPECT_FALSE(test::FileExists(dir / "Save001s.bmp"));
  ASSERT_TRUE(WriteBmp(dir / "Save001s.bmp", PlaceFrame(), 5));
  // 54 header bytes plus 90 rows of 360 bytes each.
  EXPECT_EQ(test::ReadFile(dir / "Save001s.bmp").size(), 54u + 360u * 90u);
}

}  // namespace
}  // namespace vizido
