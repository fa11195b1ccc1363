// glyph_source_test.cpp -- face matching, metrics and coverage levels of Japanese glyphs
#include "render/glyph_source.h"

#include <gtest/gtest.h>

#include "base/texts.h"

namespace vizido {
namespace {

// Checks that a glyph source can be created for a named face or a fallback one, with metrics tied
// to the requested cell height. Glyphs are looked up by character code, give a coverage level from
// 0 to 64 per pixel, and come back as the same cached pointer on a repeat lookup. Codes with no
// mapping give null, and the bold style must lay down measurably more coverage than the normal
// one.
TEST(GlyphSource, MissingFaceFallsBackToAJapaneseMonospaceFace) {
  auto source = GlyphSource::Create(text::kDefaultFontFace, FontStyle::Normal, 24);
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->Family().empty());
  EXPECT_EQ(source->CellHeight(), 24);
  EXPECT_GT(source->Ascent(), 12);
  EXPECT_LT(source->Ascent(), 24);
  auto named = GlyphSource::Create("IPAGothic", FontStyle::Normal, 24);
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(named->ExactFace());
}

TEST(GlyphSource, FullWidthGlyphsFillTheirCellAndUseSixtyFiveLevels) {
  auto source = GlyphSource::Create("IPAGothic", FontStyle::Normal, 24);
  ASSERT_NE(source, nullptr);
  const GlyphBitmap* kanji = source->Glyph(0x8ABF);  // 漢
  ASSERT_NE(kanji, nullptr);
  EXPECT_GT(kanji->width, 14);
  EXPECT_LE(kanji->width, 24);
  // Rows are padded to a multiple of four, so index levels by pitch rather than by width.
  EXPECT_EQ(kanji->pitch % 4, 0);
  EXPECT_GE(kanji->pitch, kanji->width);
  EXPECT_LE(kanji->originY, source->Ascent() + 1);
  int full = 0, top = 0;
  // Coverage tops out at 64, which gives 65 levels; the loop keeps the maximum and counts the
  // fully covered pixels.
  for (uint8_t v : kanji->levels) {
    top = std::max<int>(top, v);
    full += v == 64;
  }
  EXPECT_EQ(top, 64);
  EXPECT_GT(full, 10);
  const GlyphBitmap* letter = source->Glyph('A');
  ASSERT_NE(letter, nullptr);
  EXPECT_LE(letter->advance, 13);           // half width
  EXPECT_EQ(source->Glyph(0x8ABF), kanji);  // cached
}

TEST(GlyphSource, UnmappableCodesDrawNothing) {
  auto source = GlyphSource::Create("IPAGothic", FontStyle::Normal, 24);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Glyph(0x85A0), nullptr);  // an unassigned row of CP932
  EXPECT_EQ(source->Glyph(0xFFFF), nullptr);
  EXPECT_EQ(UnicodeOfSjis(0x82A0), U'\u3042');  // あ
  EXPECT_EQ(UnicodeOfSjis(0x8140), U'\u3000');  // the full-width space
}

TEST(GlyphSource, BoldIsHeavierAndSizesFollowTheCellHeight) {
  auto normal = GlyphSource::Create("IPAGothic", FontStyle::Normal, 48);
  auto bold = GlyphSource::Create("IPAGothic", FontStyle::Bold, 48);
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(bold, nullptr);
  auto ink = [](const GlyphBitmap* g) {
    int sum = 0;
    for (uint8_t v : g->levels) sum += v;
    return sum;
  };
  // Bold must carry more than a tenth more total coverage: if the normal glyph's ink sums to 1000,
  // bold needs more than 1100.
  EXPECT_GT(ink(bold->Glyph(0x82A0)), ink(normal->Glyph(0x82A0)) * 11 / 10);
  auto small = GlyphSource::Create("IPAGothic", FontStyle::Normal, 12);
  ASSERT_NE(small, nullptr);
  EXPECT_LE(small->Glyph(0x82A0)->height, 12);
  EXPECT_EQ(normal->Glyph(0x82A0)->advance, 48);  // a full-width glyph advances one em
  EXPECT_NE(GlyphSource::Create("IPAGothic", FontStyle::Normal, 100000), nullptr);  // clamped
}

}  // namespace
}  // namespace vizido
