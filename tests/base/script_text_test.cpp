// script_text_test.cpp -- an author's UTF-8 script converted to the engine's Shift-JIS
#include "base/script_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/sjis.h"

namespace vizido {
namespace {

TEST(ScriptText, AnyLineEndsBecomeCrLfAndUnmappedCharactersAreListed) {
  struct Case {
    const char* utf8;
    const char* sjis;
    std::vector<int> unmapped;
  };
  const Case cases[] = {
      {"a\nb\n", "a\r\nb\r\n", {}},
      {"a\r\nb", "a\r\nb\r\n", {}},
      {"a\rb\r", "a\r\nb\r\n", {}},
      {"\xEF\xBB\xBF"
       "bg1 x\n",
       "bg1 x\r\n",
       {}},                                    // the byte-order mark is dropped
      {"\xE3\x80\x8C\n", "\x81\x75\r\n", {}},  // 「
      {"ok\n\xE2\x98\x82\nok\n\xF0\x9F\x8C\x82\n", "ok\r\n?\r\nok\r\n?\r\n", {2, 4}},
      // A wave dash has a Shift-JIS form even though it reads back as a full-width tilde.
      {"a\n\xE3\x80\x9C\n", "a\r\n\x81\x60\r\n", {}},
      {"\xE3\x80\x8C\xFF\xE3\x80\x8D\n", "\x81\x75?\x81\x76\r\n", {1}},  // a stray byte
      {"\n\n", "\r\n\r\n", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    ConvertedScript converted = Utf8ScriptToSjis(c.utf8);
    EXPECT_EQ(converted.sjis, c.sjis);
    EXPECT_EQ(converted.unmappedLines, c.unmapped);
  }
}

// The conversion of a whole script, against each line converted on its own by a fresh
// converter: texts pieced together from fragments of every kind (ASCII runs of every
// length, each line end, Japanese, half-width katakana, characters without a form,
// damaged and cut sequences, a text ending anywhere), the same for a fixed seed.
TEST(ScriptText, AWholeScriptConvertsAsItsLinesOneByOne) {
  const std::vector<std::string> pieces = {
      "A",
      "bg1 x",
      "A=A+12",
      "0123456789abcdef",
      "\t",
      "\n",
      "\r\n",
      "\r",
      "\xE3\x80\x8C",              // 「
      "\xE5\xBD\xBC\xE5\xA5\xB3",  // 彼女
      "\xEF\xBD\xB1",              // half-width katakana
      "\xC2\xA7",                  // a two-byte character with a form
      "\xE2\x98\x82",              // no form
      "\xF0\x9F\x8C\x82",          // beyond the plane
      "\xE3\x81",                  // cut
      "\xFF",                      // stray
      "\xC0\xAF",                  // overlong
      "\xED\xA0\x80",              // a surrogate
      "?",
  };
  std::mt19937 random(34);
  for (int text = 0; text < 400; ++text) {
    std::string utf8;
    const int count = int(random() % 40);
    for (int i = 0; i < count; ++i) utf8 += pieces[random() % pieces.size()];
    SCOPED_TRACE(testing::PrintToString(utf8));
    std::string sjis;
    std::vector<int> unmapped;
    size_t start = 0;
    for (int line = 1; start < utf8.size(); ++line) {
      const size_t end = std::min(utf8.find_first_of("\r\n", start), utf8.size());
      Utf8ToSjisConverter fresh;
      if (!fresh.Append(std::string_view(utf8).substr(start, end - start), sjis))
        unmapped.push_back(line);
      sjis += "\r\n";
      start = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    const ConvertedScript converted = Utf8ScriptToSjis(utf8);
    EXPECT_EQ(testing::PrintToString(converted.sjis), testing::PrintToString(sjis));
    EXPECT_EQ(converted.unmappedLines, unmapped);
  }
}

}  // namespace
}  // namespace vizido
