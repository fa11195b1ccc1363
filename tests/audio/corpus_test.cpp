// corpus_test.cpp -- WAVE files made by other tools (sox, a standard Vorbis encoder)
// decode to the length their headers promise and to the same sound as their PCM twins
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/codec.h"
#include "audio/sound_file.h"
#include "support/sound_stack.h"
#include "support/test_support.h"
#include "support/wave_fixture.h"

namespace vizido::audio {
namespace {

// The corpus lies outside the test tree, beside VIZIDO_SOURCE_DIR; when it is missing, every test
// here is skipped.
const std::filesystem::path kCorpus =
    std::filesystem::path(VIZIDO_SOURCE_DIR) / "../shared/corpus/wav";

struct Decoded {
  bool ok = false;
  WaveFile wave;
  PcmFormat format;
  std::vector<int16_t> samples;
};

// Opening, reading the format and decoding run in order, and && stops at the first failure,
// leaving ok false. The wave header and samples are copied out whatever happened.
Decoded DecodeCorpus(const std::string& name) {
  test::CodecServices decoding;
  SoundFile file(decoding.services);
  Decoded out;
  std::vector<uint8_t> pcm;
  out.ok = file.OpenBytes(test::ReadBytes((kCorpus / name).string())) &&
           file.ReadFormat(out.format) && file.DecodeAll(pcm);
  out.wave = file.Wave();
  out.samples = test::Samples(pcm);
  return out;
}

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the whole test body, not just this check.
    if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
  }
};

// Compressed encoders may pad their last block, so a file may decode up to extra frames beyond its
// header's count: IMA ADPCM mono at 22050 Hz may give 22050 to 22555 frames.
TEST_F(Corpus, EveryFileDecodesToItsFactLength) {
  struct Case {
    const char* file;
    uint16_t channels;
    uint32_t rate;
    size_t frames;     // from the fact chunk, or the PCM data size
    size_t extra = 0;  // frames an encoder's last block may add
  } cases[] = {
      {"alaw_mono_8000.wav", 1, 8000, 8000},
      {"alaw_stereo_22050.wav", 2, 22050, 22050},
      {"ulaw_mono_8000.wav", 1, 8000, 8000},
      {"ulaw_stereo_22050.wav", 2, 22050, 22050},
      {"gsm610_mono_8000.wav", 1, 8000, 8000},
      {"ima_adpcm_mono_22050.wav", 1, 22050, 22050, 505},
      {"ima_adpcm_stereo_44100.wav", 2, 44100, 44100, 505},
      {"ms_adpcm_mono_22050.wav", 1, 22050, 22050, 1012},
      {"ms_adpcm_stereo_44100.wav", 2, 44100, 44100, 2036},
      {"pcm_s16_stereo_44100.wav", 2, 44100, 44100},
      {"vorbis_6771.wav", 2, 44100, 66150},
      {"vorbis_6771_pseudocbr_padding.wav", 2, 44100, 66150},
      {"vorbis_6770_hdr_in_fmt.wav", 2, 44100, 66150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Decoded d = DecodeCorpus(c.file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, (PcmFormat{c.channels, c.rate, 16}));
    // Samples are interleaved, so the frame count is the sample count divided by the channels.
    size_t frames = d.samples.size() / c.channels;
    EXPECT_GE(frames, c.frames);
    EXPECT_LE(frames, c.frames + c.extra);
    // An RMS above 100 shows that the decode produced sound, not silence.
    EXPECT_GT(test::Rms(d.samples), 100.0);
  }
}

TEST_F(Corpus, CompressedFilesSoundLikeTheirPcmTwins) {
  // sox wrote every format from the same signal; the codecs' error stays far below it.
  struct Case {
    const char* file;
    const char* twin;
    double max_relative_error;
  } cases[] = {
      {"ima_adpcm_mono_22050.wav", "pcm_s16_mono_22050.wav", 0.1},
      {"ms_adpcm_mono_22050.wav", "pcm_s16_mono_22050.wav", 0.1},
      {"ima_adpcm_stereo_44100.wav", "pcm_s16_stereo_44100.wav", 0.1},
      {"ms_adpcm_stereo_44100.wav", "pcm_s16_stereo_44100.wav", 0.1},
      {"ulaw_stereo_22050.wav", "pcm_s16_stereo_22050.wav", 0.05},
      {"alaw_stereo_22050.wav", "pcm_s16_stereo_22050.wav", 0.05},
      {"alaw_mono_8000.wav", "ulaw_mono_8000.wav", 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Decoded d = DecodeCorpus(c.file), twin = DecodeCorpus(c.twin);
    ASSERT_TRUE(d.ok && twin.ok);
    // The error is the RMS of the sample-by-sample difference, and it must stay below the given
    // fraction of the twin's own RMS.
    EXPECT_LT(test::RmsDifference(d.samples, twin.samples),
              c.max_relative_error * test::Rms(twin.samples));
  }
}

TEST_F(Corpus, PaddingPagesAndHeadersInFormatChangeNothing) {
  Decoded plain = DecodeCorpus("vorbis_6771.wav");
  Decoded padded = DecodeCorpus("vorbis_6771_pseudocbr_padding.wav");
  Decoded in_fmt = DecodeCorpus("vorbis_6770_hdr_in_fmt.wav");
  ASSERT_TRUE(plain.ok && padded.ok && in_fmt.ok);
  // Padding pages and headers carried in the format chunk must leave the decoded samples exactly
  // equal, not just close.
  EXPECT_EQ(padded.samples, plain.samples);
  EXPECT_EQ(in_fmt.samples, plain.samples);
}

}  // namespace
}  // namespace vizido::audio
