// text_renderer_test.cpp -- where the layout puts each character, and what it reports
#include "render/text_renderer.h"

#include <gtest/gtest.h>

#include "base/png.h"
#include "base/sjis.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/recording_dialogs.h"
#include "support/test_support.h"

namespace vizido {
namespace {

// One glyph as the observer reported it: the character turned back into UTF-8, the top-left it was
// given, and its cell size, which the ruby test expects to be 12 for ruby glyphs.
struct Placed {
  std::string character;  // UTF-8
  int x, y, cell;
};

// Drives LayoutMessage over a blank 800 x 300 target and uses the glyph observer and the wait
// callback to record where each character went and how many waits it asked for. Reports go through
// the reporter into dialogs, so tests read them from dialogs.reports.
class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    services.reporter = &reporter;
    ASSERT_TRUE(renderer.BuildMessageFonts("IPAGothic", FontStyle::Normal, 0));
    // The observer gets a Shift-JIS code. A code above 0xFF is two bytes, high byte first, so
    // 0x8142 is rebuilt as bytes 0x81, 0x42 before SjisToUtf8.
    renderer.SetGlyphObserver([this](uint16_t code, int x, int y, int cell) {
      std::string bytes =
          code > 0xFF ? std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}
                      : std::string(1, static_cast<char>(code));
      placed.push_back({SjisToUtf8(bytes), x, y, cell});
    });
    // The 800-pixel width is the row stride that the pixel checks below use, as pixels[y * 800 +
    // x].
    target.CreateBlank(800, 300, 1);
  }

  // Lays out UTF-8 text in a box of `columns` x `rows` at font size `size`.
  TextHolder Layout(const std::string& utf8, int columns, int rows = 3, int size = 24,
                    int start_indent = -1, AtLineStart at_line_start = AtLineStart::Yes,
                    int delay = 1) {
    TextHolder holder;
    holder.text = Utf8ToSjis(utf8);
    holder.columns = columns;
    holder.rows = rows;
    holder.fontSize = size;
    holder.isMessageText = true;
    holder.x = 10;
    holder.y = 20;
    // Cleared on each call, so a test that lays out twice checks only the second pass.
    placed.clear();
    waits = 0;
    renderer.LayoutMessage(holder, &target,
                           {.delay = delay,
                            .startIndent = start_indent,
                            .atLineStart = at_line_start,
                            .wait = [this](int&) { ++waits; }});
    return holder;
  }

  test::RecordingDialogs dialogs;
  platform::Reporter reporter{dialogs};
  RenderServices services;
  TextRenderer renderer{&services};
  Texture target;
  std::vector<Placed> placed;
  int waits = 0;
};

// Ten 24-pixel columns hold only nine full-width characters a line. The ninth lands at 10 + 8 * 24
// = 202, and the tenth drops to the next row, 32 pixels down.
TEST_F(LayoutTest, TheLastColumnIsKeptForHangingPunctuation) {
  Layout("ああああああああああ", 10);
  ASSERT_EQ(placed.size(), 10u);
  EXPECT_EQ(placed[8].x, 10 + 8 * 24);
  EXPECT_EQ(placed[9].x, 10);  // the tenth starts the next line
  EXPECT_EQ(placed[9].y, 20 + 32);

  // Here the tenth character is 。, which may take the reserved column at 10 + 9 * 24 = 226. Only い
  // moves down, so the end pen is one column into the second row.
  TextHolder holder = Layout("あああああああああ。い", 10);
  ASSERT_EQ(placed.size(), 11u);
  EXPECT_EQ(placed[9].character, "。");
  EXPECT_EQ(placed[9].x, 10 + 9 * 24);  // hangs in the last column
  EXPECT_EQ(placed[9].y, 20);
  EXPECT_EQ(placed[10].x, 10);
  EXPECT_EQ(placed[10].y, 20 + 32);
  EXPECT_EQ(holder.endX, 10 + 24);
  EXPECT_EQ(holder.endY, 20 + 32);
}

TEST_F(LayoutTest, LinesAfterAnOpeningBracketHangOneColumnIn) {
  // The bracket opens the line. く fills column 8, and け wraps to 10 + 24, one column in, instead
  // of to the left edge.
  TextHolder holder = Layout("「あいうえおかきくけこ」", 10);
  ASSERT_EQ(placed.size(), 12u);
  EXPECT_EQ(placed[0].x, 10);  // the bracket
  EXPECT_EQ(placed[8].character, "く");
  EXPECT_EQ(placed[8].x, 10 + 8 * 24);
  EXPECT_EQ(placed[9].character, "け");
  EXPECT_EQ(placed[9].x, 10 + 24);  // one column right of the bracket
  EXPECT_EQ(placed[9].y, 20 + 32);
  EXPECT_EQ(holder.carriedIndent, 0);
}

TEST_F(LayoutTest, RubyStandsAboveTheTextItPrecedes) {
  // The four ruby characters step by 12 pixels from x = 34, 12 pixels above the line; then 漢 goes
  // back to x = 34. The three waits are for あ, 漢 and 字.
  Layout("あ$rかんじい$漢字", 10);
  ASSERT_EQ(placed.size(), 7u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(placed[1 + k].x, 10 + 24 + 12 * k) << k;
    EXPECT_EQ(placed[1 + k].y, 20 - 12);
    EXPECT_EQ(placed[1 + k].cell, 12);
  }
  EXPECT_EQ(placed[5].character, "漢");
  EXPECT_EQ(placed[5].x, 10 + 24);  // where the ruby started
  EXPECT_EQ(placed[6].x, 10 + 48);
  EXPECT_EQ(waits, 3);  // the ruby itself does not wait
}

TEST_F(LayoutTest, HalfWidthCharactersNeverBreakOrWait) {
  // Thirty half-width characters at 12 pixels make 360 pixels, past the 240 of ten columns, yet
  // all stay on the first row and none waits.
  TextHolder holder = Layout(std::string(30, 'a'), 10);
  ASSERT_EQ(placed.size(), 30u);
  EXPECT_EQ(placed[29].x, 10 + 29 * 12);
  EXPECT_EQ(placed[29].y, 20);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(holder.endX, 10 + 30 * 12);
}

TEST_F(LayoutTest, LineHeightFollowsTheFontSize) {
  Layout("あ\nい", 10, 3, 24);
  EXPECT_EQ(placed[1].y, 20 + 32);
  // Font size 24 steps 32 pixels a line, and size 25 steps 64.
  Layout("あ\nい", 10, 3, 25);
  EXPECT_EQ(placed[1].y, 20 + 64);
  Layout("あ\\nい", 10, 3, 24);  // a backslash and n: a new line as well
  EXPECT_EQ(placed[1].y, 20 + 32);
}

TEST_F(LayoutTest, TextBeyondTheRowsIsCutAndReportedOnlyWhenDebugging) {
  std::string many;
  for (int i = 0; i < 25; ++i) many += "あ";
  // With the last column kept, two rows of ten hold 18 characters. The text is cut to those 18
  // two-byte characters, 36 bytes, and the overflow report appears only after SetDebugMode(true).
  TextHolder holder = Layout(many, 10, 2);
  EXPECT_EQ(placed.size(), 18u);
  EXPECT_EQ(holder.text.size(), 36u);
  EXPECT_TRUE(dialogs.reports.empty());
  renderer.SetDebugMode(true);
  Layout(many, 10, 2);
  ASSERT_EQ(dialogs.reports.size(), 1u);
  EXPECT_EQ(dialogs.reports[0].text, "SCRIPT (1442)\nメッセージがあふれました ");
}

TEST_F(LayoutTest, BadControlCodesAreReportedOnceAndNeutralised) {
  // The bad code is reported and rewritten inside holder.text, so the second LayoutMessage on the
  // kept text adds no report.
  TextHolder holder = Layout("あ\\xい", 10);
  ASSERT_EQ(dialogs.reports.size(), 1u);
  EXPECT_EQ(dialogs.reports[0].text, "SCRIPT (1494)\n不正な制御コード [x]");
  EXPECT_EQ(placed.size(), 2u);
  std::string again = holder.text;
  holder.text = again;
  renderer.LayoutMessage(holder, &target, {.delay = 1});
  EXPECT_EQ(dialogs.reports.size(), 1u);
}

TEST_F(LayoutTest, NamePlaceholdersAndSpaces) {
  // The placeholders expand to ソラ and 青井, which draw without waiting. The full-width space still
  // takes a column and waits, so 青 lands at 10 + 5 * 24 = 130.
  renderer.SetNames(Utf8ToSjis("ソラ"), Utf8ToSjis("青井"));
  Layout("●名●です　▲氏▲", 10);
  ASSERT_EQ(placed.size(), 6u);
  EXPECT_EQ(placed[0].character, "ソ");
  EXPECT_EQ(placed[1].x, 10 + 24);
  EXPECT_EQ(placed[2].character, "で");
  EXPECT_EQ(placed[2].x, 10 + 48);
  EXPECT_EQ(placed[4].character, "青");  // the full-width space took a column
  EXPECT_EQ(placed[4].x, 10 + 5 * 24);
  EXPECT_EQ(waits, 3);  // で, す and the space; names draw at once
}

TEST_F(LayoutTest, DollarNShowsTheRestAtOnceAndTheLimitStops) {
  // Only あ and い wait; after $n the rest is placed at once.
  Layout("あい$nうえ", 10);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(placed.size(), 4u);
  TextHolder holder;
  holder.text = Utf8ToSjis("あいうえお");
  holder.columns = 10;
  holder.rows = 3;
  // revealLimit 2 places just two of the five characters, and the later call with a null target
  // returns false.
  holder.revealLimit = 2;
  placed.clear();
  renderer.LayoutMessage(holder, &target);
  EXPECT_EQ(placed.size(), 2u);
  EXPECT_FALSE(renderer.LayoutMessage(holder, nullptr));
}

// Unread glyphs are drawn as 0xFFFFFFFF with a rim of 0xFE010101. Both are counted in the 40 x 30
// area from (10, 20) to check that each one shows.
TEST_F(LayoutTest, GlyphsAreOpaqueGreyWithANearBlackRim) {
  Layout("あ", 10);
  const uint32_t* pixels = target.FramePixels(0);
  int white = 0, rim = 0;
  for (int y = 20; y < 50; ++y)
    for (int x = 10; x < 50; ++x) {
      uint32_t p = pixels[y * 800 + x];
      white += p == 0xFFFFFFFFu;
      rim += p == 0xFE010101u;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(rim, 20);
  // Read text: the grey of the read level, rim of the rim level.
  renderer.SetReadLevels(100, 50);
  // Frame 0 is cleared so the grey count sees only the second glyph. With read levels 100 and 50,
  // glyph pixels come out as 0xFF646464, that is 100 = 0x64 on each channel.
  target.FillFrame(0, 0);
  TextHolder holder;
  holder.text = Utf8ToSjis("あ");
  holder.colour = 0x808080;
  holder.columns = 10;
  holder.rows = 1;
  renderer.LayoutMessage(holder, &target);
  int grey = 0;
  for (int i = 0; i < 800 * 40; ++i) grey += pixels[i] == 0xFF646464u;
  EXPECT_GT(grey, 20);
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

// A page of real text in an 800 x 600 frame, written as a PNG for a person to look at.
TEST_F(LayoutTest, PageOfJapaneseText) {
  // The text goes onto a transparent surface, which is then laid over the stage,
  // as the message window does.
  Texture surface;
  // A second, 800 x 600 target, so the page has room for both the unread text at y = 450 and the
  // read text at y = 360.
  surface.CreateBlank(800, 600, 1);
  renderer.SetNames(Utf8ToSjis("ソラ"), "");
  TextHolder unread;
  unread.text = Utf8ToSjis(
      "「おはよう、●名●。今日は$rあおぞら$青空がきれいだね」\n少女はそう言って、窓の外を指さした。"
      "風が木々を揺らし、遠くで鐘が鳴っている。");
  unread.columns = 30;
  unread.rows = 4;
  unread.isMessageText = true;
  unread.x = 40;
  unread.y = 450;
  ASSERT_TRUE(renderer.LayoutMessage(unread, &surface));
  TextHolder read = unread;
  read.text = Utf8ToSjis("（これは既に読んだ文章です）");
  read.colour = 0x808080;
  read.y = 360;
  // Read level 128 makes the read text 0xFF808080, which the grey count below looks for.
  renderer.SetReadLevels(128, 128);
  ASSERT_TRUE(renderer.LayoutMessage(read, &surface));

  // A flat background with a darker board from (20, 430) to (780, 590) behind the unread text.
  std::vector<uint32_t> frame(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      bool board = y >= 430 && y < 590 && x >= 20 && x < 780;
      frame[y * 800 + x] = board ? 0xFF203040u : 0xFF6080A0u;
    }
  const uint32_t* text = surface.FramePixels(0);
  int white = 0, grey = 0;
  // Each pixel with alpha a is mixed per channel as (s * a + d * (255 - a)) / 255. For a = 128,
  // white over the board's 0x20 gives (255 * 128 + 32 * 127) / 255 = 143. Clear pixels leave the
  // frame as it was.
  for (int i = 0; i < 800 * 600; ++i) {
    uint32_t a = text[i] >> 24;
    if (a == 0) continue;
    white += text[i] == 0xFFFFFFFFu;
    grey += text[i] == 0xFF808080u;
    auto mix = [&](int shift) {
      uint32_t s = (text[i] >> shift) & 0xFF, d = (frame[i] >> shift) & 0xFF;
      return ((s * a + d * (255 - a)) / 255) << shift;
    };
    frame[i] = 0xFF000000u | mix(16) | mix(8) | mix(0);
  }
  test::TempDir dir;
  ASSERT_TRUE(WritePngBgra(dir / "text-page.png", frame.data(), 800, 600));
  EXPECT_GT(white, 2000);
  EXPECT_GT(grey, 300);
  EXPECT_EQ(unread.endY, 450 + 2 * 32);  // the page took three lines
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

TEST_F(LayoutTest, SpritesHoldTextAndLabels) {
  // A text sprite starts hidden with carriedIndent -1. Laying out あい from x = 5 ends two 24-pixel
  // columns on, at 53.
  Sprite holder(nullptr, 34);
  holder.CreateText(Utf8ToSjis("あい"), font::kMessage, kUnreadColour, 10, 3, 24, true);
  EXPECT_TRUE(holder.IsText());
  EXPECT_FALSE(holder.IsVisible());
  EXPECT_EQ(holder.Holder().carriedIndent, -1);
  holder.Holder().x = 5;
  ASSERT_TRUE(renderer.LayoutMessage(holder.Holder(), &target));
  EXPECT_EQ(holder.Holder().endX, 5 + 48);

  Sprite label(nullptr, 299);
  placed.clear();
  // A label is 12 pixels per Shift-JIS byte plus 4. 名前A is 2 + 2 + 1 = 5 bytes, so it is 64 wide,
  // and A, the third glyph, starts at byte 4, x = 48.
  ASSERT_TRUE(renderer.CreateLabel(label, Utf8ToSjis("名前A"), font::kMessage, kUnreadColour));
  EXPECT_TRUE(label.IsVisible());
  EXPECT_EQ(label.GetWidth(), 5 * 12 + 4);
  EXPECT_EQ(label.GetHeight(), 28);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[2].x, 4 * 12);  // a byte position times 12
  int rim = 0;
  for (int i = 0; i < label.GetWidth() * 28; ++i)
    rim += label.Picture()->FramePixels(0)[i] == 0xFE000000u;
  EXPECT_GT(rim, 10);  // unread labels have a black rim
}

}  // namespace
}  // namespace vizido

namespace vizido {
namespace {

TEST_F(LayoutTest, AnAbsurdBoxEndsQuickly) {
  // No column fits a character and the rows claim far more than the picture holds.
  TextHolder holder;
  holder.text = Utf8ToSjis("あいうえお");
  holder.columns = 0;
  holder.rows = 2000000000;
  holder.isMessageText = true;
  EXPECT_TRUE(renderer.LayoutMessage(holder, &target));
  EXPECT_TRUE(holder.text.empty());  // cut where nothing fitted
  EXPECT_LE(holder.endY, 300 + 64);
}

}  // namespace
}  // namespace vizido
