// texture_test.cpp -- loading pictures from loose files and the container, blank
// pictures, frame access, and the reports of every failure
#include "render/texture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/archive.h"
#include "data/packed_picture.h"
#include "data/scramble.h"
#include "render/blend.h"
#include "render/psd.h"
#include "support/container_fixture.h"
#include "support/game_folder.h"
#include "support/picture_fixture.h"

namespace vizido {
namespace {

using test::BmpSpec;
using test::PsdSpec;
using test::WriteBmp;
using test::WritePsd;

// A game folder with loose pictures under cg/ and a picture container.
class TextureTest : public testing::Test {
 protected:
  // Pictures are found through m_resources, which the texture reaches by the recording services,
  // so every failure lands in m_recording for Texts() and Reports().
  void SetUp() override {
    std::filesystem::create_directory(m_game.Path() / "cg");
    m_recording.services.resources = &m_resources;
  }
  void Loose(const std::string& name, const std::vector<uint8_t>& bytes) {
    m_game.Write("cg/" + name, bytes);
  }
  // Writes cg.dat scrambled, opens it the same way and hands it to SetArchives as the second of
  // its three archives. Only after this call can Load find container entries.
  void Container(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    test::WriteContainer(m_game / "cg.dat", entries, TableScramble::Scrambled);
    ASSERT_TRUE(m_archive.Open(m_game / "cg.dat", TableScramble::Scrambled));
    m_resources.SetArchives(nullptr, &m_archive, nullptr);
  }
  std::string Texts() { return m_recording.Texts(); }

  test::GameFolder m_game;
  Resources m_resources{m_game.Path().string()};
  Archive m_archive;
  test::RecordingServices m_recording;
  Texture m_texture{&m_recording.services};
};

// A 2 x 1 BMP. Loading adds full alpha, so 0x112233 reads back as 0xFF112233.
const std::vector<uint8_t> kBmp =
    WriteBmp({.width = 2, .height = 1, .values = {0x112233, 0x445566}});
const std::vector<uint32_t> kBmpPixels = {0xFF112233, 0xFF445566};

TEST_F(TextureTest, ContainerPicturesAreDescrambledAndUnpackedLooseOnesOnlyUnpacked) {
  // The same BMP LZSS-packed and stored. The container holds both, while loose.bmp is the raw
  // file.
  std::vector<uint8_t> packed = PackPicture(kBmp, PictureFormat::Bmp, PictureCompression::Lzss);
  std::vector<uint8_t> stored = PackPicture(kBmp, PictureFormat::Bmp, PictureCompression::Stored);
  std::vector<uint8_t> loose_packed = packed;
  ScramblePictureHead(loose_packed);  // compressed but not scrambled, as a loose file may be
  Container({{"stored.bmp", stored}, {"packed.bmp", packed}});
  Loose("loose.bmp", kBmp);
  Loose("loosepacked.bmp", loose_packed);
  // Names use backslashes. Each path must give the same two pixels, one frame and a ready texture.
  for (const char* name :
       {"cg\\stored.bmp", "cg\\packed.bmp", "cg\\loose.bmp", "cg\\loosepacked.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m_texture.Load(name));
    ASSERT_TRUE(m_texture.IsLoaded());
    EXPECT_EQ(std::vector<uint32_t>(m_texture.FramePixels(0), m_texture.FramePixels(0) + 2),
              kBmpPixels);
    EXPECT_EQ(m_texture.FrameCount(), 1);
    EXPECT_TRUE(m_texture.IsReady());
  }
  // A loose copy of a container entry keeps its scrambled head, which then reads as the
  // size of a compressed picture far too large to be one.
  Loose("scrambled.bmp", stored);
  EXPECT_FALSE(m_texture.Load("cg\\scrambled.bmp"));
  EXPECT_EQ(Texts(),
            "SCRIPT (518)\nメモリが足りない、またはファイルが開けない cg\\scrambled.bmp\n");
}

TEST_F(TextureTest, TheNameEndingChoosesTheDecoder) {
  // The merged planes 1, 2 and 3 come out as 0xFF010203, with the first plane in the high colour
  // byte.
  PsdSpec flat{.width = 1, .height = 1, .merged = {{1}, {2}, {3}}};
  // upper.BMP shows the ending is matched without regard to case. picture.png holds PSD bytes and
  // still loads, because the ending alone picks the decoder.
  Loose("upper.BMP", kBmp);
  Loose("picture.psd", WritePsd(flat));
  Loose("picture.png", WritePsd(flat));
  Loose("notpsd.png", kBmp);  // read as PSD: no signature, so its head is a size
  EXPECT_TRUE(m_texture.Load("cg\\upper.BMP"));
  EXPECT_EQ(m_texture.FramePixels(0)[0], 0xFF112233);
  EXPECT_TRUE(m_texture.Load("cg\\picture.psd"));
  EXPECT_EQ(m_texture.FramePixels(0)[0], 0xFF010203);
  EXPECT_TRUE(m_texture.Load("cg\\picture.png"));
  EXPECT_FALSE(m_texture.Load("cg\\notpsd.png"));
  // Only notpsd.png raises a report; the other three load without one.
  EXPECT_EQ(m_recording.Reports().size(), 1u);
}

// An author's PNG stands in for a missing BMP or PSD, loose or packed in the
// container; its transparency is kept as it is, and a damaged one is reported.
TEST_F(TextureTest, PngPicturesStandInForMissingBmpAndPsd) {
  // Alphas of 0x80, 0x00 and 0x01 must come back exactly as written, colour bytes included.
  const std::vector<uint32_t> pixels = {0x80F0A020, 0x00000000, 0xFF2040C0, 0x01020304};
  ASSERT_TRUE(WritePngBgra(m_game / "cg/girl.png", pixels.data(), 2, 2));
  std::string png = test::ReadFile(m_game / "cg/girl.png");
  std::vector<uint8_t> png_bytes(png.begin(), png.end());
  Container({{"room.png", PackPicture(png_bytes, PictureFormat::Png, PictureCompression::Lzss)}});
  // girl.psd and girl.bmp both find the loose girl.png, and room.psd finds room.png in the
  // container.
  for (const char* name : {"cg\\girl.psd", "cg\\girl.bmp", "cg\\room.psd"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m_texture.Load(name));
    EXPECT_EQ(m_texture.Width(), 2);
    EXPECT_EQ(m_texture.FrameCount(), 1);
    EXPECT_EQ(std::vector<uint32_t>(m_texture.FramePixels(0), m_texture.FramePixels(0) + 4),
              pixels);
  }
  // Half a PNG fails with report 530, under the requested name cut.psd rather than the file found.
  png_bytes.resize(png_bytes.size() / 2);
  Loose("cut.png", png_bytes);
  EXPECT_FALSE(m_texture.Load("cg\\cut.psd"));
  EXPECT_EQ(Texts(), "SCRIPT (530)\nファイルが正常に読み込めない cg\\cut.psd\n");
}

TEST_F(TextureTest, TopDownBmpReportsItsAbsoluteHeight) {
  Loose("down.bmp", WriteBmp({.width = 1, .height = 2, .top_down = true, .values = {1, 2}}));
  ASSERT_TRUE(m_texture.Load("cg\\down.bmp"));
  EXPECT_EQ(m_texture.Height(), 2);
  // A top-down BMP keeps its stored height as -2 while Height() gives 2, and the first pixel read
  // is the first value written, 1.
  EXPECT_EQ(m_texture.StoredHeight(), -2);
  EXPECT_EQ(m_texture.FramePixels(0)[0], 0xFF000001);
}

TEST_F(TextureTest, EveryLoadFailureHasItsReport) {
  // Here the layer count is written positive, unlike in overrun, and the 368 report prints 4
  // channels, 1 layer and the alpha flag false.
  PsdSpec positive{.width = 1, .height = 1, .channels = 4};
  positive.layers = {
      {.top = 0, .left = 0, .bottom = 1, .right = 1, .planes = {{1}, {1}, {1}, {1}}}};
  PsdSpec odd_compression{
      .width = 1, .height = 1, .merged = {{1}, {2}, {3}}, .merged_compression = 2};
  PsdSpec overrun{.width = 2, .height = 1, .channels = 4, .negative_count = true};
  overrun.layers = {{.top = 0,
                     .left = 0,
                     .bottom = 1,
                     .right = 2,
                     .planes = {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
                     .rle = true}};
  std::vector<uint8_t> overrun_file = WritePsd(overrun);
  // The first RLE row of layer 0's first channel is "one literal, then a run of two":
  // turning the literal count of the PackBits row into 2 makes it pass the row.
  for (size_t i = 0; i + 3 < overrun_file.size(); ++i) {
    if (overrun_file[i] == 0 && overrun_file[i + 1] == 1 && overrun_file[i + 2] == 0 &&
        overrun_file[i + 3] == 2) {
      overrun_file[i + 4] = 2;  // 255 (-1): a run of two; 2: three literals
      break;
    }
  }
  // Its first four bytes, taken as a little-endian size, give 0x7FFFFFFF, which leads to the
  // memory reports 518 and 312.
  std::vector<uint8_t> big_size = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF};
  // Its head claims 100 bytes but only three follow, which gives the read-failure reports.
  std::vector<uint8_t> short_stream = {100, 0, 0, 0, 0xFF, 'B', 'M'};
  Loose("damaged.bmp", std::vector<uint8_t>(kBmp.begin(), kBmp.begin() + 20));
  Loose("big.bmp", big_size);
  Loose("short.bmp", short_stream);
  Loose("positive.psd", WritePsd(positive));
  Loose("compression.psd", WritePsd(odd_compression));
  Loose("overrun.psd", overrun_file);
  Loose("empty.psd", {});
  // A head size of zero gets the same 291 report as an empty file.
  Loose("zero.psd", {0, 0, 0, 0, 1});
  Loose("big.psd", big_size);
  Loose("short.psd", short_stream);
  Loose("cmyk.psd", WritePsd({.mode = 4}));
  Loose("deep.psd", WritePsd({.depth = 16}));
  // result is what Load returns. A damaged BMP, a short BMP, an unknown merged compression and an
  // RLE overrun still return true after their report; the rest return false.
  struct {
    const char* name;
    bool result;
    const char* report;
  } cases[] = {
      {"cg\\none.bmp", false,
       "SCRIPT (518)\nメモリが足りない、またはファイルが開けない cg\\none.bmp"},
      {"cg\\damaged.bmp", true, "SCRIPT (530)\nファイルが正常に読み込めない cg\\damaged.bmp"},
      {"cg\\big.bmp", false,
       "SCRIPT (518)\nメモリが足りない、またはファイルが開けない cg\\big.bmp"},
      {"cg\\short.bmp", true, "SCRIPT (530)\nファイルが正常に読み込めない cg\\short.bmp"},
      {"cg\\none.psd", false, "SCRIPT (284)\nファイルが開けない cg\\none.psd"},
      {"cg\\empty.psd", false, "SCRIPT (291)\nデータサイズがおかしい cg\\empty.psd"},
      {"cg\\zero.psd", false, "SCRIPT (291)\nデータサイズがおかしい cg\\zero.psd"},
      {"cg\\big.psd", false, "SCRIPT (312)\nメモリが足りない cg\\big.psd"},
      {"cg\\short.psd", false, "SCRIPT (319)\nファイルが正常に読み込めない cg\\short.psd"},
      {"cg\\cmyk.psd", false, "SCRIPT (334)\n現在サポートしていないカラーモ－ド cg\\cmyk.psd"},
      {"cg\\deep.psd", false, "SCRIPT (341)\n現在サポートしていない色深度 cg\\deep.psd"},
      {"cg\\positive.psd", false,
       "SCRIPT (368)\n現在サポートしていないチャネルの数 \ncg\\positive.psd\nチャネル数 "
       "4\nレイヤ数 1\nαチャネル false"},
      {"cg\\compression.psd", true, "SCRIPT (184)\n不明な圧縮タイプ 2"},
      {"cg\\overrun.psd", true,
       "SCRIPT (954)\nRLE データがオーバーランしました\ncg\\overrun.psd\nレイヤ 0 チャネル -1 "},
  };
  // Reports are cleared for each case, so each must raise exactly one, a SystemError captioned
  // System Error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_recording.Reports().clear();
    EXPECT_EQ(m_texture.Load(c.name), c.result);
    ASSERT_EQ(m_recording.Reports().size(), 1u) << Texts();
    EXPECT_EQ(m_recording.Reports()[0].kind, platform::ReportKind::SystemError);
    EXPECT_EQ(m_recording.Reports()[0].caption, "System Error");
    EXPECT_EQ(m_recording.Reports()[0].text, c.report);
  }
}

TEST_F(TextureTest, BlankPicturesAndTheSizeLimit) {
  // Asking for zero frames succeeds but leaves nothing loaded.
  EXPECT_TRUE(m_texture.CreateBlank(4, 3, 0));
  EXPECT_FALSE(m_texture.IsLoaded());

  ASSERT_TRUE(m_texture.CreateBlank(4, 3, 2, TextureUsage::RenderTarget));
  EXPECT_TRUE(m_texture.IsLoaded());
  EXPECT_EQ(m_texture.Usage(), TextureUsage::RenderTarget);
  // Pixel 11 is the last of a 4 x 3 frame. A fresh frame is all zero, so it is not opaque until it
  // is filled with alpha 0xFF.
  EXPECT_EQ(m_texture.FramePixels(1)[11], 0u);
  EXPECT_FALSE(m_texture.FrameOpaque(1));
  ASSERT_TRUE(m_texture.FillFrame(0xFF102030, 1));
  EXPECT_EQ(m_texture.FramePixels(1)[11], 0xFF102030u);
  EXPECT_TRUE(m_texture.FrameOpaque(1));
  // A write through LockFrame makes FrameOpaque look again, and one 0x80 alpha pixel clears it.
  // There is no frame 2, so FillFrame fails, and LockFrame(-1) gives null.
  m_texture.LockFrame(1)[3] = 0x80000000u;
  EXPECT_FALSE(m_texture.FrameOpaque(1));
  EXPECT_FALSE(m_texture.FillFrame(0, 2));
  EXPECT_EQ(m_texture.LockFrame(-1), nullptr);

  // Five frames in the room of three: the box, and the three stay.
  m_texture.SetMemoryBudget(4 * 3 * 4 * 3);
  // The budget is 4 * 3 * 4 * 3 = 144 bytes, room for three 48-byte frames. Asking for five still
  // returns true with FrameCount 5, but frames 3 and 4 are null, and an E_OUTOFMEMORY report comes
  // captioned エラー.
  EXPECT_TRUE(m_texture.CreateBlank(4, 3, 5));
  EXPECT_EQ(m_texture.FrameCount(), 5);
  EXPECT_NE(m_texture.FramePixels(2), nullptr);
  EXPECT_EQ(m_texture.FramePixels(3), nullptr);
  EXPECT_EQ(Texts(), "テクスチャ作成失敗\nE_OUTOFMEMORY\n");
  EXPECT_EQ(m_recording.Reports()[0].caption, "エラー");

  m_recording.Reports().clear();
  Loose("wide.bmp", WriteBmp({.width = kMaxTextureSide + 1,
                              .height = 1,
                              .bpp = 8,
                              .palette = {0},
                              .values = std::vector<uint32_t>(kMaxTextureSide + 1, 0)}));
  // A side one past kMaxTextureSide still reads the file and keeps its width, yet IsLoaded is
  // false and the D3DERR_INVALIDCALL report is raised.
  EXPECT_TRUE(m_texture.Load("cg\\wide.bmp"));
  EXPECT_FALSE(m_texture.IsLoaded());
  EXPECT_EQ(m_texture.Width(), kMaxTextureSide + 1);
  EXPECT_EQ(Texts(), "テクスチャ作成失敗\nD3DERR_INVALIDCALL\n");
}

// Each row's span of pixels that show, with the bounds; a lock makes both afresh, and a
// draw then blends what the new spans hold (the clear ends of a row are not read).
TEST_F(TextureTest, RowSpansHoldWhereEachRowShowsAndFollowALock) {
  ASSERT_TRUE(m_texture.CreateBlank(8, 3, 1));
  uint32_t* pixels = m_texture.LockFrame(0);
  // Any nonzero alpha counts as showing, even 0x01, and end is one past the last shown pixel.
  // Pixels 2 and 5 make row 0 run from 2 to 6, and row 2's pixel 7 makes it run from 7 to 8.
  pixels[0 * 8 + 2] = 0x80FFFFFFu;
  pixels[0 * 8 + 5] = 0x01000000u;
  pixels[2 * 8 + 7] = 0xFF0000FFu;
  const RowSpan* rows = m_texture.RowSpans(0);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows[0].first, 2);
  EXPECT_EQ(rows[0].end, 6);
  EXPECT_EQ(rows[1].first, rows[1].end);  // all clear
  EXPECT_EQ(rows[2].first, 7);
  EXPECT_EQ(rows[2].end, 8);
  // Frame 1 does not exist, so it has no spans.
  EXPECT_EQ(m_texture.RowSpans(1), nullptr);

  // A new lock makes the spans again, so row 1 now shows pixel 0 alone.
  m_texture.LockFrame(0)[1 * 8 + 0] = 0xFF00FF00u;
  rows = m_texture.RowSpans(0);
  EXPECT_EQ(rows[1].first, 0);
  EXPECT_EQ(rows[1].end, 1);
  std::vector<uint32_t> out(8 * 3, 0xFF000000u);
  // The shown pixels are drawn over black at (0, 0) with both last arguments 255. out[1 * 8 + 1]
  // is clear, so it stays black.
  DrawPicture({out.data(), 8, 3, 8},
              {m_texture.FramePixels(0), 8, 3, 8, false, m_texture.RowSpans(0)}, 0, 0, 255, 255);
  EXPECT_EQ(out[1 * 8 + 0], 0xFF00FF00u);
  EXPECT_EQ(out[2 * 8 + 7], 0xFF0000FFu);
  EXPECT_EQ(out[1 * 8 + 1], 0xFF000000u);
}

TEST_F(TextureTest, PsdFramesFollowTheLayers) {
  // Three one-pixel layers alternate between x = 0 and x = 1. The first plane becomes alpha 255
  // and the second the red byte i, so layer i reads 0xFF000000 | i << 16.
  PsdSpec layered{.width = 2, .height = 1, .channels = 4, .negative_count = true};
  for (uint8_t i = 0; i < 3; ++i)
    layered.layers.push_back({.top = 0,
                              .left = i % 2,
                              .bottom = 1,
                              .right = i % 2 + 1,
                              .planes = {{255}, {i}, {0}, {0}}});
  Container(
      {{"anim.psd", PackPicture(WritePsd(layered), PictureFormat::Psd, PictureCompression::Lzss)}});
  ASSERT_TRUE(m_texture.Load("cg\\anim.psd"));
  // Each layer becomes its own frame. Frame 1 covers x = 1 only, so its pixel at x = 0 stays 0.
  ASSERT_EQ(m_texture.FrameCount(), 3);
  EXPECT_EQ(m_texture.FramePixels(0)[0], 0xFF000000u);
  EXPECT_EQ(m_texture.FramePixels(1)[0], 0u);
  EXPECT_EQ(m_texture.FramePixels(1)[1], 0xFF010000u);
  EXPECT_EQ(m_texture.FramePixels(2)[0], 0xFF020000u);
  // The layered PSD comes out of the container LZSS-packed and must load without any report.
  EXPECT_TRUE(m_recording.Reports().empty()) << Texts();
}

}  // namespace
}  // namespace vizido
