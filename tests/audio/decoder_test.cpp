// decoder_test.cpp -- decoders on known samples, Ogg Vorbis in WAVE, whole and chunked
// decoding with their reports, and the voice modes
#include <gtest/gtest.h>

#include <cstring>

#include "audio/codec.h"
#include "audio/sound_file.h"
#include "audio_fixture.h"

namespace vizido::audio {
namespace {

using test::Bytes;
using test::Samples;

struct Decoded {
  bool ok = false;
  PcmFormat format;
  std::vector<uint8_t> pcm;
  std::vector<std::string> boxes;
};

Decoded DecodeBytes(std::vector<uint8_t> file, bool with_codec = true) {
  test::RecordingDialogs dialogs;
  platform::Reporter reporter(dialogs);
  test::CodecServices decoding;
  decoding.services.reporter = &reporter;
  if (!with_codec) decoding.services.codec = nullptr;
  SoundFile file_decoder(decoding.services);
  Decoded out;
  out.ok = file_decoder.OpenBytes(std::move(file)) && file_decoder.ReadFormat(out.format) &&
           file_decoder.DecodeAll(out.pcm);
  out.boxes = dialogs.Boxes();
  return out;
}

test::WaveSpec Spec(uint16_t tag, uint16_t channels, uint16_t bits, std::vector<uint8_t> data) {
  test::WaveSpec spec;
  spec.tag = tag;
  spec.channels = channels;
  spec.bits = bits;
  spec.data = std::move(data);
  return spec;
}

TEST(Decoders, PcmAndCompandedSamplesDecodeToKnownValues) {
  struct Case {
    const char* name;
    test::WaveSpec spec;
    uint16_t bits;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"8-bit stays 8-bit", Spec(tag::kPcm, 1, 8, {0x00, 0x80, 0xFF}), 8, {0x00, 0x80, 0xFF}},
      {"16-bit", Spec(tag::kPcm, 1, 16, {0x34, 0x12, 0xFF, 0xFF}), 16, {0x34, 0x12, 0xFF, 0xFF}},
      {"24-bit keeps the top 16 bits",
       Spec(tag::kPcm, 1, 24, {0x11, 0x34, 0x12, 0x99, 0xFF, 0x80}),
       16,
       {0x34, 0x12, 0xFF, 0x80}},
      {"u-law", Spec(tag::kMuLaw, 1, 8, {0xFF, 0x80, 0x00}), 16, Bytes({0, 32124, -32124})},
      {"a-law", Spec(tag::kALaw, 1, 8, {0xD5, 0x55, 0xAA, 0x2A}), 16,
       Bytes({8, -8, 32256, -32256})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = DecodeBytes(test::MakeWave(c.spec));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format.bits, c.bits);
    EXPECT_EQ(d.pcm, c.expected);
  }
}

TEST(Decoders, ImaAdpcmStepsFromTheBlockHeader) {
  // Mono block: first sample 100, step index 0, then nibbles 0 0 4 4 (low nibble first).
  test::WaveSpec spec = Spec(tag::kImaAdpcm, 1, 4, {100, 0, 0, 0, 0x00, 0x44, 0x00, 0x00});
  spec.blockAlign = 8;
  spec.extra = {9, 0};  // samples per block
  Decoded d = DecodeBytes(test::MakeWave(spec));
  ASSERT_TRUE(d.ok);
  std::vector<int16_t> samples = Samples(d.pcm);
  ASSERT_EQ(samples.size(), 9u);
  // Nibble 0 adds step/8 (0 at step 7); nibble 4 adds step/8 + step: 7, then 10 at index 2.
  EXPECT_EQ(std::vector<int16_t>(samples.begin(), samples.begin() + 5),
            (std::vector<int16_t>{100, 100, 100, 107, 117}));
}

TEST(Decoders, MsAdpcmStepSizeStaysBoundedOnHostileNibbles) {
  // Found by fuzzing: nibble 8 triples the step size every sample until it overflowed.
  std::vector<uint8_t> block{0, 0x10, 0x00, 0, 0, 0, 0};  // predictor 0, delta 16, two samples 0
  block.resize(512, 0x88);
  test::WaveSpec spec = Spec(tag::kMsAdpcm, 1, 4, block);
  spec.blockAlign = 512;
  spec.extra = {0xF4, 0x03, 1, 0, 0, 1, 0, 0};  // 1012 samples per block, one pair (256, 0)
  Decoded d = DecodeBytes(test::MakeWave(spec));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.pcm.size(), 2u * (2 + 2 * (512 - 7)));
}

TEST(Decoders, UnknownOrUnusableFormatsAreReported) {
  struct Case {
    const char* name;
    test::WaveSpec spec;
  } cases[] = {
      {"unknown tag", Spec(0x1234, 2, 16, {0, 0, 0, 0})},
      {"no channels", Spec(tag::kPcm, 0, 16, {0, 0})},
      {"12-bit PCM", Spec(tag::kPcm, 1, 12, {0, 0})},
      {"MS ADPCM without coefficients", Spec(tag::kMsAdpcm, 1, 4, std::vector<uint8_t>(64))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = DecodeBytes(test::MakeWave(c.spec));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.boxes, (std::vector<std::string>{
                           "MMSystem Error|MMSystem (140)\nACMERR_NOTPOSSIBLE : 0x00000200"}));
  }
}

TEST(Decoders, Mp3SilentFramesDecodeToSilence) {
  // MPEG-1 layer III, 128 kbit/s, 44100 Hz, joint stereo, no CRC: 417-byte frames whose
  // zero side information codes silence.
  std::vector<uint8_t> data;
  for (int i = 0; i < 8; ++i) {
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0x40;
    data.insert(data.end(), frame.begin(), frame.end());
  }
  test::WaveSpec spec = Spec(tag::kMpegLayer3, 2, 0, data);
  spec.blockAlign = 1;
  spec.extraSize = true;
  Decoded d = DecodeBytes(test::MakeWave(spec));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.format, (PcmFormat{2, 44100, 16}));
  EXPECT_GE(d.pcm.size(), 4u * 1152 * 6);
  EXPECT_EQ(test::Rms(Samples(d.pcm)), 0.0);
}

const std::vector<int16_t>& StereoTone() {
  static const std::vector<int16_t> tone = test::Sine(44100, 2, 44100, 440);
  return tone;
}

TEST(Vorbis, EveryFormatTagDecodesTheStream) {
  const uint16_t tags[] = {tag::kVorbis1,     tag::kVorbis2,     tag::kVorbis3,
                           tag::kVorbis1Plus, tag::kVorbis2Plus, tag::kVorbis3Plus};
  for (uint16_t format_tag : tags) {
    SCOPED_TRACE(format_tag);
    test::VorbisOptions options;
    options.paddingPages = format_tag >= tag::kVorbis1Plus;
    Decoded d = DecodeBytes(test::VorbisWave(StereoTone(), 2, 44100, format_tag, options));
    ASSERT_TRUE(d.ok) << (d.boxes.empty() ? "" : d.boxes[0]);
    EXPECT_EQ(d.format, (PcmFormat{2, 44100, 16}));
    EXPECT_EQ(d.pcm.size(), StereoTone().size() * 2);
    // Lossy, but close: the error stays well below the signal.
    EXPECT_LT(test::RmsDifference(Samples(d.pcm), StereoTone()), 0.1 * test::Rms(StereoTone()));
  }
}

// An author's plain "wav\NAME.ogg" decodes to the samples of the same stream in WAVE,
// and knows its length as a fact chunk would say it.
TEST(Vorbis, PlainOggFilesDecodeLikeTheStreamInWave) {
  const std::vector<uint8_t> stream = test::VorbisStream(StereoTone(), 2, 44100);
  Decoded plain = DecodeBytes(stream);
  Decoded wave = DecodeBytes(test::VorbisWave(StereoTone(), 2, 44100, tag::kVorbis1));
  ASSERT_TRUE(plain.ok) << (plain.boxes.empty() ? "" : plain.boxes[0]);
  EXPECT_EQ(plain.format, (PcmFormat{2, 44100, 16}));
  EXPECT_EQ(plain.pcm, wave.pcm);
  WaveFile file;
  ASSERT_TRUE(ParsePlainOgg(stream, file));
  EXPECT_EQ(file.sampleCount, StereoTone().size() / 2);
  // Not a Vorbis stream's first page: not taken for one.
  for (std::vector<uint8_t> other : {std::vector<uint8_t>(stream.begin(), stream.begin() + 30),
                                     test::PcmWave(StereoTone(), 2, 44100)})
    EXPECT_FALSE(ParsePlainOgg(other, file));
}

TEST(Vorbis, HeadersFromTheFormatServeDataWithoutThem) {
  test::VorbisOptions options;
  options.headersInData = false;
  Decoded d = DecodeBytes(test::VorbisWave(StereoTone(), 2, 44100, tag::kVorbis2Plus, options));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.pcm.size(), StereoTone().size() * 2);
  // Mode 3 has no headers in its format: such a file cannot be decoded.
  Decoded without = DecodeBytes(test::VorbisWave(StereoTone(), 2, 44100, tag::kVorbis3, options));
  EXPECT_FALSE(without.ok);
  EXPECT_EQ(
      without.boxes,
      (std::vector<std::string>{"MMSystem Error|MMSystem (180)\nACMERR_NOTPOSSIBLE : 0x00000200"}));
}

TEST(Vorbis, BrokenStreamsAreReportedOrCutShort) {
  const std::vector<int16_t> tone = test::Sine(4 * 44100, 2, 44100, 440);
  std::vector<uint8_t> good = test::VorbisWave(tone, 2, 44100);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool ok;
  } cases[] = {
      {"garbage data",
       test::MakeWave(Spec(tag::kVorbis3Plus, 2, 16, std::vector<uint8_t>(4000, 0x5A))), false},
      {"channels disagree with fmt",
       [&] {
         auto file = good;
         file[22] = 1;  // fmt channels
         return file;
       }(),
       false},
      {"cut in the middle",
       [&] {
         auto file = good;
         file.resize(file.size() - 1500);  // the header pages stay whole
         return file;
       }(),
       true},
  };
  // A file cut in the middle also loses its data size: patch it to what is left.
  auto& cut = cases[2].file;
  size_t data_at = 0;
  for (size_t i = 12; i + 8 <= cut.size(); ++i)
    if (std::memcmp(cut.data() + i, "data", 4) == 0) data_at = i;
  uint32_t left = static_cast<uint32_t>(cut.size() - data_at - 8);
  std::memcpy(cut.data() + data_at + 4, &left, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = DecodeBytes(c.file);
    EXPECT_EQ(d.ok, c.ok) << (d.boxes.empty() ? "" : d.boxes[0]);
    if (c.ok) {
      EXPECT_GT(d.pcm.size(), 0u);
      EXPECT_LT(d.pcm.size(), tone.size() * 2);
    } else {
      ASSERT_EQ(d.boxes.size(), 1u);
      EXPECT_NE(d.boxes[0].find("ACMERR_NOTPOSSIBLE"), std::string::npos);
    }
  }
}

TEST(Vorbis, WithoutTheCodecVorbisCannotOpen) {
  Decoded d = DecodeBytes(test::VorbisWave(StereoTone(), 2, 44100), false);
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(
      d.boxes,
      (std::vector<std::string>{"MMSystem Error|MMSystem (140)\nACMERR_NOTPOSSIBLE : 0x00000200"}));
}

TEST(Chunks, ChunkedDecodingMatchesTheWholeDecode) {
  std::vector<uint8_t> file = test::VorbisWave(StereoTone(), 2, 44100);
  Decoded whole = DecodeBytes(file);
  ASSERT_TRUE(whole.ok);
  test::CodecServices decoding;
  SoundFile chunked(decoding.services);
  PcmFormat format;
  ASSERT_TRUE(chunked.OpenBytes(file) && chunked.ReadFormat(format));
  EXPECT_EQ(chunked.TotalPcmBytes(), StereoTone().size() * 2);
  ASSERT_TRUE(chunked.SetChunk(40000) && chunked.OpenStream());
  std::vector<uint8_t> joined, chunk;
  std::vector<size_t> sizes;
  while (chunked.StreamOpen()) {
    ASSERT_TRUE(chunked.DecodeChunk(chunk));
    sizes.push_back(chunk.size());
    joined.insert(joined.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(joined, whole.pcm);
  EXPECT_EQ(sizes, (std::vector<size_t>{40000, 40000, 40000, 40000, 16400}));
}

TEST(VoiceModes, CopyOutTakesSamplesAndBlocksAsEachModeSays) {
  // Four 16-bit samples s0..s3, count 4: double speed keeps s0 and s2.
  std::vector<uint8_t> four = Bytes({11, 22, 33, 44});
  std::vector<uint8_t> half(4);
  ASSERT_TRUE(CopyOut(four, half, 1));
  EXPECT_EQ(Samples(half), (std::vector<int16_t>{11, 33}));

  // Time-saving 1 with count 3000: source bytes 0..1499 and 3000..4499.
  std::vector<uint8_t> source(6000);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 256);
  std::vector<uint8_t> saved(3000);
  ASSERT_TRUE(CopyOut(source, saved, 2));
  std::vector<uint8_t> expected(source.begin(), source.begin() + 1500);
  expected.insert(expected.end(), source.begin() + 3000, source.begin() + 4500);
  EXPECT_EQ(saved, expected);

  // Time-saving 2 keeps 3000-byte blocks.
  std::vector<uint8_t> saved2(3000);
  ASSERT_TRUE(CopyOut(source, saved2, 3));
  EXPECT_EQ(saved2, std::vector<uint8_t>(source.begin(), source.begin() + 3000));

  // An odd count writes no byte past the buffer in double speed.
  std::vector<uint8_t> odd(4, 0xEE);
  ASSERT_TRUE(CopyOut(Bytes({1, 2, 3, 4}), std::span<uint8_t>(odd).first(3), 1));
  EXPECT_EQ(odd, (std::vector<uint8_t>{1, 0, 3, 0xEE}));

  EXPECT_FALSE(CopyOut({}, half, 0));
  std::vector<uint8_t> five(5);
  EXPECT_FALSE(CopyOut(four, five, 1));
}

}  // namespace
}  // namespace vizido::audio
