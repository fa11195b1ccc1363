// arc_picture_test.cpp -- vizido-arc's picture decoding, run as a program: decode and extract --png
#include <gtest/gtest.h>

#include <filesystem>

#include "data/packed_picture.h"
#include "support/container_fixture.h"
#include "support/picture_fixture.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;
using test::PngPixels;

// Runs the built vizido-arc with the given arguments inside the temporary directory; the result
// holds the exit status and both output streams, which the checks print when they fail.
test::ProgramRun RunArc(const test::TempDir& dir, const std::vector<std::string>& args) {
  return test::RunProgram(VIZIDO_BIN_DIR "/vizido-arc", args, dir);
}

// A picture two pixels wide and one row high; decoded, each value gains an alpha of FF, so it
// comes back as 0xFF102030 and 0xFF405060.
const std::vector<uint8_t> kBmp =
    test::WriteBmp({.width = 2, .height = 1, .values = {0x102030, 0x405060}});

// Each layer covers one pixel and becomes one frame. The first plane of a layer is its alpha:
// layer 0 gives 0xFF010203 at x 0, and layer 1, RLE-packed, gives 0x80040506 at x 1. The pixel a
// layer leaves uncovered stays 0.
std::vector<uint8_t> TwoLayerPsd() {
  test::PsdSpec spec{.width = 2, .height = 1, .channels = 4, .negative_count = true};
  spec.layers.push_back(
      {.top = 0, .left = 0, .bottom = 1, .right = 1, .planes = {{255}, {1}, {2}, {3}}});
  spec.layers.push_back({.top = 0,
                         .left = 1,
                         .bottom = 1,
                         .right = 2,
                         .planes = {{128}, {4}, {5}, {6}},
                         .rle = true});
  return test::WritePsd(spec);
}

TEST(ArcPictures, DecodeWritesOneFrameOfALoosePicture) {
  test::TempDir dir;
  test::WriteFile(dir / "a.bmp", kBmp);
  test::WriteFile(dir / "b.psd", TwoLayerPsd());
  test::ProgramRun run = RunArc(dir, {"decode", dir / "a.bmp", dir / "a.png"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PngPixels(dir / "a.png"), (std::vector<uint32_t>{0xFF102030, 0xFF405060}));
  // Frames count from 0, so frame 1 of this two-frame file is the second layer, and the first
  // pixel, outside that layer, stays transparent.
  run = RunArc(dir, {"decode", dir / "b.psd", dir / "b.png", "--frame", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("frame 1 of 2"), std::string::npos) << run.out;
  EXPECT_EQ(PngPixels(dir / "b.png"), (std::vector<uint32_t>{0, 0x80040506}));

  // The --frame=2 form is read as well; 2 is past the last frame, so the run fails with status 1.
  run = RunArc(dir, {"decode", dir / "b.psd", dir / "c.png", "--frame=2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no frame 2"), std::string::npos) << run.err;
  // Dropping the last three bytes leaves the pixel data short. Neither this failed decode nor the
  // one above may leave a c.png behind.
  test::WriteFile(dir / "cut.bmp", std::vector<uint8_t>(kBmp.begin(), kBmp.end() - 3));
  run = RunArc(dir, {"decode", dir / "cut.bmp", dir / "c.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("pixel data holds"), std::string::npos) << run.err;
  EXPECT_FALSE(test::FileExists(dir / "c.png"));
  // A missing output path or a frame that is not a number is a usage error with status 2, kept
  // apart from the decode failures' status 1.
  EXPECT_EQ(RunArc(dir, {"decode", dir / "a.bmp"}).status, 2);
  EXPECT_EQ(RunArc(dir, {"decode", dir / "a.bmp", dir / "x.png", "--frame", "x"}).status, 2);
}

TEST(ArcPictures, ExtractPngWritesEveryFrameAndKeepsOtherEntries) {
  test::TempDir dir;
  // The first 30 bytes of the BMP, stored without packing, make an entry whose picture cannot be
  // decoded.
  std::vector<uint8_t> damaged = PackPicture(std::vector<uint8_t>(kBmp.begin(), kBmp.begin() + 30),
                                             PictureFormat::Bmp, PictureCompression::Stored);
  test::WriteContainer(
      dir / "cg.dat",
      {
          {"bg.bmp", PackPicture(kBmp, PictureFormat::Bmp, PictureCompression::Lzss)},
          {"chara.psd", PackPicture(TwoLayerPsd(), PictureFormat::Psd, PictureCompression::Stored)},
          {"bad.bmp", damaged},
          {"notes.txt", {'h', 'i'}},
      },
      TableScramble::Scrambled);
  test::ProgramRun run =
      RunArc(dir, {"extract", "--scrambled", "--png", dir / "cg.dat", dir / "out"});
  // One bad picture makes the whole run fail, yet every other entry is still written.
  EXPECT_EQ(run.status, 1);  // the damaged picture
  EXPECT_NE(run.err.find("bad.bmp"), std::string::npos) << run.err;
  EXPECT_EQ(PngPixels(dir / "out/bg.png"), (std::vector<uint32_t>{0xFF102030, 0xFF405060}));
  // The PSD is written as one PNG per frame, with the frame number from 0 after the stem. The
  // single-frame BMP keeps its plain stem, and no .bmp is written beside it.
  EXPECT_EQ(PngPixels(dir / "out/chara.0.png"), (std::vector<uint32_t>{0xFF010203, 0}));
  EXPECT_EQ(PngPixels(dir / "out/chara.1.png"), (std::vector<uint32_t>{0, 0x80040506}));
  EXPECT_FALSE(test::FileExists(dir / "out/bg.bmp"));
  // The damaged picture and the other entry are written as they are stored.
  EXPECT_EQ(test::ReadFile(dir / "out/bad.bmp"), std::string(damaged.begin(), damaged.end()));
  EXPECT_EQ(test::ReadFile(dir / "out/notes.txt"), "hi");
}

}  // namespace
}  // namespace vizido
