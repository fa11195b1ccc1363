// sjis_test.cpp -- lead-byte rule, cutting, conversion and the system texts' bytes
#include "base/sjis.h"

#include <gtest/gtest.h>

#include "base/texts.h"

namespace vizido {
namespace {

std::string Hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    out += buffer;
  }
  return out;
}

TEST(Sjis, LeadByteRuleIncludesA0AndStopsAtFC) {
  EXPECT_FALSE(IsLeadByte(0x80));
  EXPECT_TRUE(IsLeadByte(0x81));
  EXPECT_TRUE(IsLeadByte(0xA0));
  EXPECT_FALSE(IsLeadByte(0xA1));  // half-width katakana
  EXPECT_FALSE(IsLeadByte(0xBF));
  EXPECT_TRUE(IsLeadByte(0xC0));
  EXPECT_TRUE(IsLeadByte(0xFC));
  EXPECT_FALSE(IsLeadByte(0xFD));
}

TEST(Sjis, FitNeverSplitsATwoByteCharacter) {
  const std::string name =
      "\x83\x5C\x83\x5C"
      "ab";  // "ソソab"
  EXPECT_EQ(FitWithoutSplitting(name, 3), 2u);
  EXPECT_EQ(FitWithoutSplitting(name, 4), 4u);
  EXPECT_EQ(FitWithoutSplitting(name, 5), 5u);
  EXPECT_EQ(FitWithoutSplitting(name, 100), 6u);
  // A lead byte at the very end has no trail byte: it is dropped.
  EXPECT_EQ(FitWithoutSplitting("a\x83", 10), 1u);
}

TEST(Sjis, SystemTextsAreExactShiftJis) {
  // The close question and a text with 0x5C as a trail byte.
  EXPECT_EQ(Hex(text::kQuitQuestion),
            "967B939682C98F4997B982B582C482E082E682EB82B582A282C582B782A98148");
  EXPECT_EQ(Hex(text::kDataFileUnreadable),
            "8366815B835E837483408343838B82AA93C782DF82DC82B982F10A");
  EXPECT_EQ(Hex(text::kDefaultFontFace), "826C827220835383568362834E");
  EXPECT_EQ(Hex(text::kUpdaterCaption), "8341836283768366815B835E815B");
}

TEST(Sjis, ConvertsBothWaysAndSurvivesBadBytes) {
  EXPECT_EQ(SjisToUtf8(text::kConfirmCaption), "確認");
  EXPECT_EQ(Utf8ToSjis("確認"), std::string(text::kConfirmCaption));
  EXPECT_EQ(SjisToUtf8("a\x83"), "a\xEF\xBF\xBD");  // a cut character
  EXPECT_EQ(Utf8ToSjis("\xF0\x9F\x98\x80"), "?");   // nothing in CP932 for it
}

// CP932, not plain Shift_JIS: the vendor rows and the symbols the two map apart, and
// half-width katakana, both ways.
TEST(Sjis, TheVendorRowsAndSymbolsAreCp932s) {
  struct Case {
    const char* sjis;
    const char* utf8;
  } cases[] = {
      {"\x87\x40", "①"},  {"\x87\x54", "Ⅰ"},  {"\x87\x82", "№"},  {"\xFA\x5C", "纊"},
      {"\x81\x60", "～"}, {"\x81\x7C", "－"}, {"\x81\x61", "∥"},  {"\x81\x91", "￠"},
      {"\xB1", "ｱ"},      {"\xC0\xDF", "ﾀﾟ"}, {"\x81\xCA", "￢"}, {"\x8A\xBF\x8E\x9A", "漢字"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(Hex(Utf8ToSjis(c.utf8)), Hex(c.sjis)) << c.utf8;
  }
}

// The kept converter remembers each character's form; its answers, the second time
// a character comes as much as the first, are those of a fresh conversion.
TEST(Sjis, KeptConverterAnswersAsAFreshConversion) {
  struct Case {
    const char* utf8;
    bool mapped;
  };
  const Case cases[] = {
      {"plain ASCII", true},
      {"確認ｱｲｳ（全角）、ー", true},     // kanji, half-width katakana, symbols
      {"雲が流れる、雲が流れる", true},  // the same characters again
      {"a\xF0\x9F\x98\x80"
       "b",
       false},                            // beyond the Basic Multilingual Plane
      {"x\xE3\x81y\xE3\x81\x82", false},  // a cut sequence, then a good one
      {"\xC0\xAF\xED\xA0\x80あ", false},  // overlong and surrogate forms
      {"한글と確認", false},              // no CP932 form for Hangul
      {"\xE3\x81\x82", true},
  };
  Utf8ToSjisConverter converter;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      std::string out = "<";
      EXPECT_EQ(converter.Append(c.utf8, out), c.mapped) << c.utf8;
      EXPECT_EQ(Hex(out), Hex("<" + Utf8ToSjis(c.utf8))) << c.utf8;
    }
  }
}

TEST(Sjis, CaseFoldingIsBytewise) {
  EXPECT_TRUE(EqualsIgnoreCase("Display", "DISPLAY"));
  EXPECT_FALSE(EqualsIgnoreCase("Display", "Displa"));
  EXPECT_TRUE(EqualsIgnoreCase("\x83\x61", "\x83\x41"));  // trail bytes fold as well
}

}  // namespace
}  // namespace vizido
