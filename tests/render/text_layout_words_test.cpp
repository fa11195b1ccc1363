// text_layout_words_test.cpp -- the layout of a game in another language than Japanese:
// Latin text by each glyph's advance from the face, wrapped between words
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "render/glyph_source.h"
#include "render/text_layout.h"

namespace vizido {
namespace {

constexpr int kLeft = 10, kTop = 20;

// A face as a game in words gets it when its own is not installed: the proportional stand-in.
class WordsLayout : public testing::Test {
 protected:
  void SetUp() override {
    face = GlyphSource::Create("", FontStyle::Normal, 24, platform::Pitch::Proportional);
    ASSERT_NE(face, nullptr);
  }

  TextLayout Lay(const std::string& utf8, int columns, int rows = 20, int start_indent = -1,
                 int pen_x = 0) {
    holder = TextHolder{};
    holder.text = Utf8ToSjis(utf8);
    holder.columns = columns;
    holder.rows = rows;
    holder.isMessageText = true;
    holder.x = kLeft;
    holder.y = kTop;
    const LayoutRules rules{.indentSet = indent,
                            .hangingSet = hanging,
                            .givenName = "Minato",
                            .proportional = face.get()};
    return LayOutText(holder, 2000, start_indent, AtLineStart::Yes, rules, pen_x);
  }

  std::unique_ptr<GlyphSource> face;
  TextHolder holder;
  std::string indent = Utf8ToSjis("「（〔〈【");
  std::string hanging = Utf8ToSjis("」）〕〉】、。！？");
};

std::vector<LayoutStep> Glyphs(const TextLayout& layout) {
  std::vector<LayoutStep> glyphs;
  for (const LayoutStep& step : layout.steps)
    if (step.kind == LayoutStep::Kind::Glyph) glyphs.push_back(step);
  return glyphs;
}

// The lines as laid out: the glyphs of each row, in order, as text.
std::vector<std::string> Lines(const TextLayout& layout) {
  std::map<int, std::string> rows;
  for (const LayoutStep& step : Glyphs(layout)) rows[step.y] += static_cast<char>(step.code);
  std::vector<std::string> lines;
  for (const auto& [y, line] : rows) lines.push_back(line);
  return lines;
}

int WordWidth(GlyphSource& face, const std::string& word) {
  int width = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    if (i > 0)
      width += face.Kerning(static_cast<uint8_t>(word[i - 1]), static_cast<uint8_t>(word[i]));
    width += face.Advance(static_cast<uint8_t>(word[i]));
  }
  return width;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

TEST_F(WordsLayout, EnglishLinesWrapBetweenWordsInsideTheBox) {
  const std::string kSentence =
      "The rain stopped at last, and the roof of the school shone like a mirror under a sky "
      "that could not decide what colour it wanted to be.";
  const std::string kLongWord = "Look: Pneumonoultramicroscopicsilicovolcanoconiosis! it said.";
  const struct {
    const std::string* text;
    int columns;
  } cases[] = {
      {&kSentence, 30}, {&kSentence, 20}, {&kSentence, 12}, {&kSentence, 7},
      {&kLongWord, 30}, {&kLongWord, 12}, {&kLongWord, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns: " + *c.text);
    const TextLayout layout = Lay(*c.text, c.columns);
    const int right = kLeft + c.columns * 24;
    // No glyph passes the right edge.
    for (const LayoutStep& glyph : Glyphs(layout))
      EXPECT_LE(glyph.x + face->Advance(glyph.code), right) << static_cast<char>(glyph.code);
    // Every glyph is there once, in order: the lines joined are the text without its spaces.
    const std::vector<std::string> lines = Lines(layout);
    std::string joined, unspaced;
    for (const std::string& line : lines) joined += line;
    for (char ch : *c.text)
      if (ch != ' ') unspaced += ch;
    EXPECT_EQ(joined, unspaced);
    // A line ends at the end of a word unless the word is longer than a whole line; and
    // it ends there only because the next word did not fit.
    std::map<int, int> ends;  // y -> where the line's last glyph ends
    for (const LayoutStep& glyph : Glyphs(layout))
      ends[glyph.y] = std::max(ends[glyph.y], glyph.x + face->Advance(glyph.code));
    std::vector<int> line_ends;
    for (const auto& [y, end] : ends) line_ends.push_back(end);
    const std::vector<std::string> words = Words(*c.text);
    size_t word = 0, used = 0;  // the word the next glyph belongs to, and its glyphs used
    for (size_t n = 0; n + 1 < lines.size(); ++n) {
      for (size_t left = lines[n].size(); left > 0;) {
        const size_t take = std::min(left, words[word].size() - used);
        used += take;
        left -= take;
        if (used == words[word].size()) ++word, used = 0;
      }
      if (used != 0) {
        EXPECT_GT(WordWidth(*face, words[word]), c.columns * 24) << "broke inside " << words[word];
      } else {
        EXPECT_GT(line_ends[n] + face->Advance(' ') + WordWidth(*face, words[word]), right)
            << "'" << words[word] << "' would have fitted after " << lines[n];
      }
    }
  }
}

TEST_F(WordsLayout, GlyphsTakeTheirOwnAdvances) {
  const int narrow = Lay("iiiiiiiiii", 30).endX - kLeft;
  const int wide = Lay("mmmmmmmmmm", 30).endX - kLeft;
  EXPECT_EQ(narrow, 10 * face->Advance('i'));
  EXPECT_EQ(wide, 10 * face->Advance('m'));
  EXPECT_LT(narrow, wide);
  // Each one waits after it, as a full-width character does.
  const TextLayout layout = Lay("ab c", 30);
  EXPECT_EQ(
      std::count_if(layout.steps.begin(), layout.steps.end(),
                    [](const LayoutStep& step) { return step.kind == LayoutStep::Kind::Pause; }),
      3);
}

TEST_F(WordsLayout, AnOpeningQuoteIndentsTheLinesItWrapsTo) {
  const std::string text =
      "\"Did you see it? The rain stopped, and the whole town came out to look at the sky.\"";
  const TextLayout layout = Lay(text, 14);
  const std::vector<LayoutStep> glyphs = Glyphs(layout);
  ASSERT_FALSE(glyphs.empty());
  const int after_quote = kLeft + face->Advance('"');
  std::map<int, int> line_starts;  // y -> first x
  for (const LayoutStep& glyph : glyphs) line_starts.try_emplace(glyph.y, glyph.x);
  ASSERT_GE(line_starts.size(), 3u);
  for (const auto& [y, x] : line_starts) EXPECT_EQ(x, y == kTop ? kLeft : after_quote) << y;
  EXPECT_EQ(layout.carriedIndent, face->Advance('"'));
  // A line of its own after it starts at the edge again.
  const TextLayout next = Lay(text + "\nShe laughed, and the wind took the sound of it away.", 14);
  std::map<int, int> next_starts;
  for (const LayoutStep& glyph : Glyphs(next)) next_starts.try_emplace(glyph.y, glyph.x);
  int narration = 0;
  for (const auto& [y, x] : next_starts)
    if (y > line_starts.rbegin()->first) narration += x == kLeft;
  EXPECT_GE(narration, 2);
}

TEST_F(WordsLayout, JapaneseInsideKeepsItsPunctuationOffTheLineStart) {
  for (int n = 1; n <= 16; ++n) {
    std::string text;
    for (int k = 0; k < n; ++k) text += "あ";
    text += "。いう";
    SCOPED_TRACE(n);
    const TextLayout layout = Lay(text, 8);
    const std::vector<LayoutStep> glyphs = Glyphs(layout);
    const uint16_t stop = 0x8142;  // 。
    for (size_t k = 0; k < glyphs.size(); ++k) {
      EXPECT_LE(glyphs[k].x + face->Advance(glyphs[k].code), kLeft + 8 * 24);
      if (glyphs[k].code == stop) {
        EXPECT_NE(glyphs[k].x, kLeft) << "。 starts a line";
      }
    }
  }
}

TEST_F(WordsLayout, NamesControlCodesAndTheRowsAreKept) {
  // The hero's name is part of the word it stands in.
  const TextLayout named = Lay("Hi, ●名●!", 30);
  std::string shown;
  for (const LayoutStep& glyph : Glyphs(named)) shown += static_cast<char>(glyph.code);
  EXPECT_EQ(SjisToUtf8(shown), "Hi,Minato!");
  // "\n" starts a line; "$n" shows the rest at once.
  const TextLayout coded = Lay("one\\ntwo$nthree", 30);
  EXPECT_EQ(Lines(coded), (std::vector<std::string>{"one", "twothree"}));
  EXPECT_TRUE(std::any_of(coded.steps.begin(), coded.steps.end(), [](const LayoutStep& step) {
    return step.kind == LayoutStep::Kind::TypeAtOnce;
  }));
  // Text past the last row is cut off the holder.
  Lay("one two three four five six seven eight nine ten", 4, 2);
  EXPECT_LT(holder.text.size(), std::string("one two three four five six seven").size());
  EXPECT_EQ(holder.text.find("ten"), std::string::npos);
  // A message that continues a line starts at the pen it is given, and wraps from there.
  const TextLayout continued =
      Lay("and then many more words came to it, one by one", 20, 20, -1, 200);
  EXPECT_EQ(Glyphs(continued).front().x, kLeft + 200);
  EXPECT_GT(Glyphs(continued).back().y, kTop);
}

}  // namespace
}  // namespace vizido
