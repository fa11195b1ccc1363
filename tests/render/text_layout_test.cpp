// text_layout_test.cpp -- the layout pass on its own: the steps it lays out and what it
// leaves in the holder, before anything is drawn
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace vizido {
namespace {

// One letter per step: G glyph, P pause, N "$n", O overflow, B bad control code.
std::string Kinds(const TextLayout& layout) {
  std::string kinds;
  for (const LayoutStep& step : layout.steps) kinds += "GPNOB"[static_cast<int>(step.kind)];
  return kinds;
}

TEST(TextLayout, StepsAndWhatTheHolderKeeps) {
  struct Case {
    const char* utf8;
    int columns, rows;
    const char* kinds;
    const char* text_after;  // UTF-8
    int end_x, end_y;        // the box starts at (10, 20)
  };
  const Case cases[] = {
      {"あい", 10, 3, "GPGP", "あい", 10 + 48, 20},
      {"a b", 10, 3, "GG", "a b", 10 + 36, 20},  // half-width: no waits
      {"あ$nい", 10, 3, "GPNGP", "あ$nい", 10 + 48, 20},
      {"あ\\xい", 10, 3, "GPBGP", "あ\\ い", 10 + 48, 20},     // neutralised for next time
      {"あいうえ", 3, 1, "GPGPO", "あい", 10, 20 + 32},        // cut at the row that cannot show
      {"$rかな$あ", 10, 3, "GGGP", "$rかな$あ", 10 + 24, 20},  // ruby draws without waiting
  };
  for (const Case& c : cases) {
    TextHolder holder;
    holder.text = Utf8ToSjis(c.utf8);
    holder.columns = c.columns;
    holder.rows = c.rows;
    holder.isMessageText = true;
    holder.x = 10;
    holder.y = 20;
    const LayoutRules rules{.reportOverflow = true};
    TextLayout layout = LayOutText(holder, 600, -1, AtLineStart::Yes, rules);
    EXPECT_EQ(Kinds(layout), c.kinds) << c.utf8;
    EXPECT_EQ(SjisToUtf8(holder.text), c.text_after) << c.utf8;
    EXPECT_EQ(layout.endX, c.end_x) << c.utf8;
    EXPECT_EQ(layout.endY, c.end_y) << c.utf8;
  }
}

TEST(TextLayout, GlyphsCarryTargetCoordinatesAndTheirFont) {
  TextHolder holder;
  holder.text = Utf8ToSjis("$rか$あ");
  holder.font = font::kSized;
  holder.columns = 10;
  holder.rows = 3;
  holder.x = 10;
  holder.y = 20;
  TextLayout layout = LayOutText(holder, 600, -1, AtLineStart::Yes, {});
  ASSERT_EQ(layout.steps.size(), 3u);
  const LayoutStep& ruby = layout.steps[0];
  EXPECT_EQ(ruby.font, font::kSmall);
  EXPECT_EQ(ruby.x, 10);
  EXPECT_EQ(ruby.y, 20 - 12);
  const LayoutStep& base = layout.steps[1];
  EXPECT_EQ(base.font, font::kSized);
  EXPECT_EQ(base.x, 10);
  EXPECT_EQ(base.y, 20);
}

}  // namespace
}  // namespace vizido
