// wave_test.cpp -- the RIFF reader: chunk layouts it accepts and damage it reports
#include "audio/wave.h"

#include <gtest/gtest.h>

#include "audio/sound_services.h"
#include "support/wave_fixture.h"

namespace vizido::audio {
namespace {

using test::Chunk;
using test::Riff;

// Per the first test's checks, the default spec gives tag 1, two channels, 44100 Hz, a block align
// of 4 and no extra bytes.
std::vector<uint8_t> Fmt16() { return test::FormatBody(test::WaveSpec{}); }
// Little-endian, as RIFF fields are stored; it is used here for the fact chunk's sample count of
// 77.
std::vector<uint8_t> U32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// Without a fact chunk, hasFact is false and sampleCount stays 0.
TEST(Wave, PlainPcmReadsWithNoExtraBytesAndNoFact) {
  std::vector<uint8_t> file = Riff({Chunk("fmt ", Fmt16()), Chunk("data", {1, 2, 3, 4})});
  WaveParse parse = ParseWave(file);
  ASSERT_TRUE(parse.ok);
  EXPECT_EQ(parse.file.format.tag, 1);
  EXPECT_EQ(parse.file.format.channels, 2);
  EXPECT_EQ(parse.file.format.rate, 44100u);
  EXPECT_EQ(parse.file.format.blockAlign, 4);
  EXPECT_TRUE(parse.file.format.extra.empty());
  EXPECT_FALSE(parse.file.hasFact);
  EXPECT_EQ(parse.file.sampleCount, 0u);
  EXPECT_EQ(parse.file.data.size(), 4u);
}

// Every case shares a format chunk carrying three extra bytes and a fact count of 77. Only the
// chunk layout around them varies, so the extra bytes, the fact and the data length must come
// through unchanged each time.
TEST(Wave, ExtraBytesFactAndCarelessWritersAreAccepted) {
  test::WaveSpec spec;
  spec.extra = {9, 8, 7};
  std::vector<uint8_t> fmt = test::FormatBody(spec);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    size_t data_size;
  } cases[] = {
      {"fact behind fmt", Riff({Chunk("fmt ", fmt), Chunk("fact", U32(77)), Chunk("data", {1, 2})}),
       2},
      {"odd chunk with its pad byte",
       Riff({Chunk("fmt ", fmt), Chunk("fact", U32(77)), Chunk("LIST", {1, 2, 3}),
             Chunk("data", {5, 6})}),
       2},
      {"odd chunk without its pad byte",
       Riff({Chunk("fmt ", fmt), Chunk("fact", U32(77)), Chunk("LIST", {1, 2, 3}, false),
             Chunk("data", {5, 6})}),
       2},
      {"RIFF size one too large",
       Riff({Chunk("fmt ", fmt), Chunk("fact", U32(77)), Chunk("data", {1, 2})}, 999), 2},
      {"odd data without pad at the end",
       Riff({Chunk("fmt ", fmt), Chunk("fact", U32(77)), Chunk("data", {1, 2, 3}, false)}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveParse parse = ParseWave(c.file);
    ASSERT_TRUE(parse.ok);
    EXPECT_EQ(parse.file.format.extra, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_TRUE(parse.file.hasFact);
    EXPECT_EQ(parse.file.sampleCount, 77u);
    EXPECT_EQ(parse.file.data.size(), c.data_size);
  }
}

// The 0xFFFF size would claim 65535 extra bytes, but only two remain in the chunk, so extra is
// exactly {1, 2}.
TEST(Wave, ExtraSizeIsCutToTheFormatChunk) {
  std::vector<uint8_t> fmt = Fmt16();
  fmt.push_back(0xFF);  // cbSize 0xFFFF, but only two bytes follow
  fmt.push_back(0xFF);
  fmt.push_back(1);
  fmt.push_back(2);
  WaveParse parse = ParseWave(Riff({Chunk("fmt ", fmt), Chunk("data", {0, 0, 0, 0})}));
  ASSERT_TRUE(parse.ok);
  EXPECT_EQ(parse.file.format.extra, (std::vector<uint8_t>{1, 2}));
}

TEST(Wave, DamageIsReportedWithItsLocation) {
  // The data chunk declares eight bytes, but four are cut off the end of the file.
  std::vector<uint8_t> long_data =
      Riff({Chunk("fmt ", Fmt16()), Chunk("data", {1, 2, 3, 4, 5, 6, 7, 8})});
  long_data.resize(long_data.size() - 4);
  std::vector<uint8_t> cut_fmt = Riff({Chunk("fmt ", Fmt16())});
  // Six bytes are cut from the format chunk, so it ends before its declared size.
  cut_fmt.resize(cut_fmt.size() - 6);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // Both the reported location and the code are pinned, so moving a check to a different place
    // changes the expectation. A declared data size of 0xFFFFFFF0 with only two bytes present
    // meets the same check as the cut data.
    int location;
    uint32_t code;
  } cases[] = {
      {"empty", {}, 133, code::kChunkNotFound},
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, 140, code::kInternal},
      {"not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, 140, code::kInternal},
      {"no fmt", Riff({Chunk("data", {1, 2})}), 164, code::kChunkNotFound},
      {"fmt of 14 bytes", Riff({Chunk("fmt ", std::vector<uint8_t>(14)), Chunk("data", {1})}), 169,
       code::kInternal},
      {"fmt cut by the end", cut_fmt, 178, code::kCannotRead},
      {"fact of 8 bytes",
       Riff({Chunk("fmt ", Fmt16()), Chunk("fact", std::vector<uint8_t>(8)), Chunk("data", {1})}),
       213, code::kInternal},
      {"no data", Riff({Chunk("fmt ", Fmt16())}), 261, code::kChunkNotFound},
      {"data past the end", long_data, 294, code::kInternal},
      {"absurd data size",
       Riff({Chunk("fmt ", Fmt16()), {'d', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0xFF, 1, 2}}), 294,
       code::kInternal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveParse parse = ParseWave(c.file);
    EXPECT_FALSE(parse.ok);
    EXPECT_EQ(parse.error.location, c.location);
    EXPECT_EQ(parse.error.code, c.code);
  }
}

// Texts are a prefix with the location in brackets, then a line with the code's name and the code
// as eight hex digits.
TEST(Wave, BoxTextsKeepTheirNames) {
  EXPECT_EQ(FileErrorText(164, code::kChunkNotFound),
            "MMSystem (164)\nMMIOERR_CHUNKNOTFOUND : 0x00000109");
  EXPECT_EQ(FileErrorText(140, code::kNotPossible),
            "MMSystem (140)\nACMERR_NOTPOSSIBLE : 0x00000200");
  EXPECT_EQ(FileErrorName(256), "MMIOERR_BASE");
  EXPECT_EQ(FileErrorName(272), "MMIOERR_INVALIDFILE");
  EXPECT_EQ(FileErrorName(515), "ACMERR_CANCELED");
  EXPECT_EQ(DeviceErrorText(101, code::kBadFormat), "DSOUND (101)\nDSERR_BADFORMAT : 0x88780064");
  EXPECT_EQ(DeviceErrorName(0x80070005), "DSERR_ACCESSDENIED");
  // Code 1 (the engine's own checks) has no name; the box says so in Japanese.
  EXPECT_NE(DeviceErrorName(1).find('\x82'), std::string::npos);
  EXPECT_EQ(DeviceErrorName(1), FileErrorName(1));
}

}  // namespace
}  // namespace vizido::audio
