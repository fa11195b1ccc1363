// script_text_test.cpp -- an author's UTF-8 script converted to the engine's Shift-JIS
#include "base/script_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vizido
