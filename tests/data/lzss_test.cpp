// lzss_test.cpp -- the LZSS codec, packed pictures and script scrambling
#include "data/lzss.h"

#include <gtest/gtest.h>

#include "data/packed_picture.h"
#include "data/scramble.h"
#include "support/container_fixture.h"

namespace vizido {
namespace {

using test::Bytes;
using test::ToBytes;

// Prefills the output with 0xEE so that any byte the decoder fails to write shows up as a mismatch
// against the expected input; the count DecodeLzss returns is passed back through written when
// asked for.
Bytes Decode(const Bytes& stream, size_t declared, size_t* written = nullptr) {
  Bytes out(declared, 0xEE);
  size_t count = DecodeLzss(stream, out);
  if (written) *written = count;
  return out;
}

TEST(LzssTest, EncoderOutputDecodesBack) {
  Bytes repetitive;
  // A six-byte period means that after the first six bytes everything is a copy of what came six
  // bytes earlier, so nearly all of it can be coded as long matches, hence the 0.15 bound.
  for (int i = 0; i < 20000; ++i) repetitive.push_back(uint8_t("ABCABD"[i % 6]));
  Bytes picture_like;
  for (int y = 0; y < 120; ++y) {
    // Each 160-pixel row is made of runs of eight equal values, shifted by one from row to row,
    // like flat-coloured scanlines.
    for (int x = 0; x < 160; ++x) picture_like.push_back(uint8_t((x / 8 + y) & 0xFF));
  }
  // The 4000 random bytes do not compress, so only the appended 2000-byte copy can pull the whole
  // 6000 bytes under 0.85 of their size.
  Bytes random_then_repeat = test::RandomBytes(4000, 3);
  random_then_repeat.insert(random_then_repeat.end(), random_then_repeat.begin() + 100,
                            random_then_repeat.begin() + 2100);  // matches 3900 bytes back
  struct Case {
    const char* what;
    Bytes input;
    double max_ratio;  // encoded size / input size it must stay under
  } cases[] = {
      {"empty", {}, 1},
      {"one byte", {0x42}, 3},
      {"two bytes", {0, 0}, 3},
      {"three zeros", {0, 0, 0}, 3},
      {"short text", ToBytes("hello, hello, hello world"), 1},
      {"zeros", Bytes(10000, 0), 0.15},
      {"repetitive", repetitive, 0.15},
      {"picture-like", picture_like, 0.2},
      {"random", test::RandomBytes(100000, 7), 1.13},
      {"random then repeat", random_then_repeat, 0.85},
  };
  // Every case must round-trip exactly and report the full size as written; the size bound is
  // skipped for empty input, where any stream byte at all would exceed zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream = EncodeLzss(c.input);
    size_t written = 0;
    EXPECT_EQ(Decode(stream, c.input.size(), &written), c.input);
    EXPECT_EQ(written, c.input.size());
    if (!c.input.empty()) {
      EXPECT_LE(double(stream.size()), c.max_ratio * double(c.input.size()));
    }
  }
}

// Flag bits are read from the lowest: 0x05 sets bits 0 and 2, so the items run literal, match,
// literal, match; the pair 0xEE 0xF0 gives position 0xFEE = 4078 from the low byte and the high
// nibble, and length 0 + 3 = 3, while 0x00 0x02 gives position 0 and length 2 + 3 = 5.
TEST(LzssTest, DecodesTheDocumentedFormat) {
  // Flag 0b0000'0101: literal 'A'; a match of 3 from position 4078 (where 'A' went),
  // overlapping what it writes; literal 'B'; a match of 5 from position 0 of the zeroed window.
  Bytes stream = {0x05, 'A', 0xEE, 0xF0, 'B', 0x00, 0x02};
  EXPECT_EQ(Decode(stream, 10), (Bytes{'A', 'A', 'A', 'A', 'B', 0, 0, 0, 0, 0}));
}

// The decoder stops at whichever comes first, the declared size or the end of the stream, and
// returns how many bytes it wrote; 17 is the full length of the text.
TEST(LzssTest, StopsAtTheDeclaredSizeOrTheEndOfInput) {
  Bytes stream = EncodeLzss(ToBytes("hello hello hello"));
  struct Case {
    const char* what;
    Bytes stream;
    size_t declared;
    size_t written;
  } cases[] = {
      {"claims more than it holds", stream, 100, 17},
      {"declared size cuts a match", stream, 9, 9},
      {"declared size zero", stream, 0, 0},
      {"ends inside a match pair", Bytes{0x01, 'A', 0xEE}, 50, 1},
      {"ends after a flag byte", Bytes{0xFF}, 50, 0},
      {"empty stream", Bytes{}, 50, 0},
  };
  // In {0x01, 'A', 0xEE}, bit 0 gives the literal A and bit 1 asks for a two-byte pair of which
  // only one byte is left, so 1 byte is written; {0xFF} announces eight items but holds none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Guard bytes after the declared size must stay untouched.
    Bytes out(c.declared + 8, 0xEE);
    size_t written = DecodeLzss(c.stream, std::span(out).first(c.declared));
    EXPECT_EQ(written, c.written);
    for (size_t i = c.declared; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
  }
}

TEST(ScriptScrambleTest, XMarkedScriptsAreDescrambledFromByteOne) {
  Bytes text = ToBytes("Xabcdefgh");
  const uint8_t key[] = {0x6B, 0x2E, 0x19, 0x47, 0x0C, 0x75, 0x3A};
  // The scramble is done by hand here: from byte one on, byte i is XORed with key[(i - 1) % 7] and
  // the leading X is kept as the mark; descrambling must undo the XOR and turn the mark into N.
  for (size_t i = 1; i < text.size(); ++i) text[i] ^= key[(i - 1) % 7];
  EXPECT_TRUE(DescrambleScript(text));
  EXPECT_EQ(text, ToBytes("Nabcdefgh"));

  // Without the X mark, DescrambleScript returns false and changes nothing, so a second call
  // cannot undo the first.
  EXPECT_FALSE(DescrambleScript(text));  // plain text stays as it is
  EXPECT_EQ(text, ToBytes("Nabcdefgh"));
  Bytes empty;
  EXPECT_FALSE(DescrambleScript(empty));

  Bytes scrambled = ToBytes("Nabcdefgh");
  ScrambleScript(scrambled);
  EXPECT_EQ(scrambled[0], 'X');
  EXPECT_EQ(scrambled[1], 'a' ^ 0x6B);
  // Byte 8 uses key[(8 - 1) % 7] = key[0] again, so it is XORed with 0x6B just like byte 1, which
  // shows that the seven-byte cycle wraps.
  EXPECT_EQ(scrambled[8], 'h' ^ 0x6B);
  EXPECT_TRUE(DescrambleScript(scrambled));
  EXPECT_EQ(scrambled, ToBytes("Nabcdefgh"));
}

// A BM signature, a zeroed 54-byte header area, and pixel bytes cycling through 0, 30, ..., 180 in
// steps of three, regular enough for LZSS to shrink; sizes under 54 keep only the signature.
Bytes FakeBmp(size_t size) {
  Bytes bmp(size, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  for (size_t i = 54; i < size; ++i) bmp[i] = uint8_t((i / 3) % 7 * 30);
  return bmp;
}

TEST(PackedPictureTest, PackThenUnpackGivesThePicture) {
  Bytes psd = FakeBmp(3000);
  // The same body with the four-byte 8BPS signature written over BM, standing for a PSD.
  std::copy_n("8BPS", 4, psd.begin());
  struct Case {
    const char* what;
    Bytes picture;
    PictureFormat format;
    PictureCompression compression;
  } cases[] = {
      {"stored bmp", FakeBmp(1000), PictureFormat::Bmp, PictureCompression::Stored},
      {"compressed bmp", FakeBmp(5000), PictureFormat::Bmp, PictureCompression::Lzss},
      {"compressed psd", psd, PictureFormat::Psd, PictureCompression::Lzss},
      {"bmp shorter than the scrambled head", FakeBmp(20), PictureFormat::Bmp,
       PictureCompression::Stored},
      // 0x4D42 bytes: the size prefix itself would read "BM", so it is stored instead.
      {"size that reads as BM", FakeBmp(0x4D42), PictureFormat::Bmp, PictureCompression::Lzss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes packed = PackPicture(c.picture, c.format, c.compression);
    // 0x4D42 stored little-endian is 0x42 0x4D, that is B then M, so that prefix would look like a
    // raw BMP; otherwise a compressed picture must shrink and start with its scrambled size, e.g.
    // 5000 = 0x1388 gives a first byte whose XOR with 0x6B is 0x88.
    if (c.compression == PictureCompression::Lzss && c.picture.size() != 0x4D42) {
      EXPECT_LT(packed.size(), c.picture.size());
      EXPECT_EQ(packed[0] ^ 0x6B, uint8_t(c.picture.size()));  // the size prefix, scrambled
    } else {
      // Stored pictures, and the 0x4D42 one, keep their exact size: no prefix is added to them.
      EXPECT_EQ(packed.size(), c.picture.size());
    }
    // Container origin is the one that descrambles, so every packed form must come back to the
    // original bytes.
    Result<Bytes> unpacked = UnpackPicture(packed, ResourceOrigin::Container, c.format);
    ASSERT_TRUE(unpacked.Ok()) << unpacked.ErrorMessage();
    EXPECT_EQ(unpacked.Value(), c.picture);
  }
}

TEST(PackedPictureTest, LooseFilesAreNeverDescrambled) {
  Bytes bmp = FakeBmp(4000);
  // A loose file that begins with BM is returned byte for byte, with no descrambling.
  Result<Bytes> raw = UnpackPicture(bmp, ResourceOrigin::LooseFile, PictureFormat::Bmp);
  ASSERT_TRUE(raw.Ok());
  EXPECT_EQ(raw.Value(), bmp);

  // A loose file may still be compressed.
  Bytes compressed(4, 0);
  // The loose compressed form is a 4-byte little-endian size prefix, here 4000 = 0x0FA0 as 0xA0
  // 0x0F 0 0, followed by the LZSS stream, neither of them scrambled.
  compressed[0] = uint8_t(bmp.size() & 0xFF);
  compressed[1] = uint8_t(bmp.size() >> 8);
  Bytes stream = EncodeLzss(bmp);
  compressed.insert(compressed.end(), stream.begin(), stream.end());
  Result<Bytes> decoded = UnpackPicture(compressed, ResourceOrigin::LooseFile, PictureFormat::Bmp);
  ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
  EXPECT_EQ(decoded.Value(), bmp);
}

TEST(PackedPictureTest, DamagedPicturesAreRefused) {
  // Each of these is refused: truncated declares 0x1000 = 4096, but its flag byte 0xFF leads to
  // only two literals; huge declares 0x7FFFFFFF; zero declares nothing to decode; a lone B is too
  // short for either a signature or a size prefix.
  Bytes truncated = {0x00, 0x10, 0x00, 0x00, 0xFF, 'a', 'b'};  // declares 4096 bytes, holds 2
  Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 'a'};
  Bytes zero = {0, 0, 0, 0, 0xFF, 'a'};
  Bytes tiny = {'B'};
  for (const Bytes& bytes : {truncated, huge, zero, tiny}) {
    EXPECT_FALSE(UnpackPicture(bytes, ResourceOrigin::LooseFile, PictureFormat::Bmp).Ok());
  }
}

// The format comes from the extension, whatever its case and whatever folder comes before it; an
// unknown extension, or a name that is just bmp with no dot, returns false.
TEST(PackedPictureTest, FormatFromName) {
  PictureFormat format = PictureFormat::Psd;
  EXPECT_TRUE(PictureFormatOf("cg\\BG01.BMP", format));
  EXPECT_EQ(format, PictureFormat::Bmp);
  EXPECT_TRUE(PictureFormatOf("st.psd", format));
  EXPECT_EQ(format, PictureFormat::Psd);
  EXPECT_TRUE(PictureFormatOf("st.png", format));
  EXPECT_EQ(format, PictureFormat::Png);
  EXPECT_FALSE(PictureFormatOf("st.gif", format));
  EXPECT_FALSE(PictureFormatOf("bmp", format));
}

}  // namespace
}  // namespace vizido
