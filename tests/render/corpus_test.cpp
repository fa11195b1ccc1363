// corpus_test.cpp -- our decoders against files made by other tools and renderings of
// them by independent decoders (skipped when the shared corpus is not present)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "base/png.h"
#include "render/bmp.h"
#include "render/psd.h"
#include "support/test_support.h"

namespace vizido {
namespace {

namespace fs = std::filesystem;

fs::path CorpusDir() {
  if (const char* dir = std::getenv("VIZIDO_CORPUS")) return dir;
  return fs::path(VIZIDO_SOURCE_DIR) / ".." / "shared" / "corpus";
}

std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file() && it->path().extension() == extension) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

struct Difference {
  int compared = 0;
  int beyond = 0;  // pixels off by more than the tolerance in a colour channel
  int largest = 0;
};

// Colour channels against the reference composited over white, which is how a PSD's
// merged image stores colour where the document is transparent (opaque references are
// unchanged by it). `pixels` is B, G, R, A.
Difference Compare(const std::vector<uint32_t>& pixels, const RgbaImage& reference, int tolerance) {
  Difference d;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* ref = &reference.rgba[i * 4];
    int alpha = ref[3];
    ++d.compared;
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int expected = (ref[c] * alpha + 255 * (255 - alpha) + 127) / 255;
      worst = std::max(worst, std::abs(int((pixels[i] >> (16 - 8 * c)) & 0xFF) - expected));
    }
    d.largest = std::max(d.largest, worst);
    if (worst > tolerance) ++d.beyond;
  }
  return d;
}

class Corpus : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(CorpusDir())) GTEST_SKIP() << "no corpus at " << CorpusDir();
  }
};

// Every "good" file of the BMP suite decodes, and those the suite renders itself agree
// with its rendering to within 1 per channel (the suite scales 5- and 6-bit fields
// its own way). "Bad" files are refused or decoded, never read past their end.
TEST_F(Corpus, BmpSuite) {
  fs::path dir = CorpusDir() / "bmp";
  int agree = 0, compared = 0;
  for (const fs::path& file : FilesUnder(dir / "good", ".bmp")) {
    SCOPED_TRACE(file.filename().string());
    Result<BmpImage> image = DecodeBmp(test::ReadBytes(file.string()));
    ASSERT_TRUE(image) << image.ErrorMessage();
    fs::path reference_path = dir / "reference" / file.filename().replace_extension(".png");
    RgbaImage reference;
    if (!ReadPngRgba(reference_path.string(), reference)) continue;
    ++compared;
    ASSERT_EQ(reference.width, image->info.width);
    ASSERT_EQ(reference.height, image->info.height);
    Difference d = Compare(image->pixels, reference, 1);
    EXPECT_EQ(d.beyond, 0) << "largest difference " << d.largest;
    if (d.beyond == 0) ++agree;
  }
  EXPECT_EQ(compared, 12);
  EXPECT_EQ(agree, compared);
  for (const fs::path& file : FilesUnder(dir / "bad", ".bmp")) {
    Result<BmpImage> image = DecodeBmp(test::ReadBytes(file.string()));
    if (image) {
      EXPECT_EQ(image->pixels.size(), size_t(image->info.width) * size_t(image->info.height));
    }
  }
}

// Files whose stored merged image is not what ImageMagick shows, and why.
const std::map<std::string, std::string> kKnownDifferences = {
    {"2layer_8ele_tblocks.psd",
     "the stored merged image is blank white; ImageMagick composites the layers"},
    {"layer-name-emoji.psd",
     "the stored merged image is blank white; ImageMagick composites the layers"},
    {"adjustment-fillers.psd",
     "ImageMagick composites the layers, fill layers included, over the stored image"},
};
// Files outside the subset pictures may use, and the report each gets.
const std::map<std::string, int> kRefusals = {
    {"blend-modes/rgb-blend-modes.psd", 370},         // 220 layers
    {"colormodes/4x4_8bit_rgba.psd", 368},            // 4 channels with a positive layer count
    {"effects/stroke-without-vector-mask.psd", 368},  // 5 channels
};

// The merged image of every PSD the decoder opens, against ImageMagick's rendering of
// it composited over white, to within 1 per channel; and every frame of every file
// decodes. The merged image is not what the engine shows for layered files (it shows
// the layers), but it checks the channel and RLE decoding on files made elsewhere.
TEST_F(Corpus, PsdMergedImages) {
  fs::path dir = CorpusDir() / "psd";
  fs::path references = CorpusDir() / "psd-reference";
  std::map<std::string, int> refused;  // file -> location
  int agree = 0;
  for (const fs::path& file : FilesUnder(dir, ".psd")) {
    std::string name = fs::relative(file, dir).generic_string();
    SCOPED_TRACE(name);
    PsdImage psd;
    std::vector<PsdProblem> problems;
    psd.SetProblemSink([&](const PsdProblem& problem) { problems.push_back(problem); });
    if (!psd.Open(test::ReadBytes(file.string()), name)) {
      refused[name] = problems.empty() ? 0 : problems[0].location;
      continue;
    }
    std::vector<uint32_t> pixels(size_t(psd.Width()) * size_t(psd.Height()));
    for (int frame = 0; frame < psd.FrameCount(); ++frame) {
      std::fill(pixels.begin(), pixels.end(), 0);
      psd.DecodeFrame(pixels.data(), frame, psd.Width() * 4);
    }
    RgbaImage reference;
    fs::path reference_path = references / fs::relative(file, dir).replace_extension(".png");
    if (!ReadPngRgba(reference_path.string(), reference)) continue;
    std::fill(pixels.begin(), pixels.end(), 0);
    ASSERT_TRUE(psd.DecodeMerged(pixels.data(), psd.Width() * 4));
    ASSERT_EQ(reference.width, psd.Width());
    ASSERT_EQ(reference.height, psd.Height());
    Difference d = Compare(pixels, reference, 1);
    bool known = kKnownDifferences.count(name) != 0;
    if (d.beyond == 0) ++agree;
    EXPECT_EQ(d.beyond == 0, !known)
        << d.beyond << " of " << d.compared << " pixels differ, largest by " << d.largest;
  }
  EXPECT_EQ(refused, kRefusals);
  std::printf("PSD corpus: %d merged images agree, %zu differ as listed, %zu files refused\n",
              agree, kKnownDifferences.size(), refused.size());
}

}  // namespace
}  // namespace vizido
