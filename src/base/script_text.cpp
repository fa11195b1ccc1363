// script_text.cpp -- converting an author's UTF-8 script line by line
#include "base/script_text.h"

#include <cstdint>
#include <cstring>

#include "base/sjis.h"

namespace vizido {
namespace {

bool IsAscii(std::string_view text) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t at = 0;
  uint64_t any = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    any |= word;
  }
  for (; at < text.size(); ++at) any |= static_cast<uint8_t>(text[at]);
  return (any & kHighBits) == 0;
}

}  // namespace

ConvertedScript Utf8ScriptToSjis(std::string_view utf8) {
  ConvertedScript out;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  out.sjis.reserve(utf8.size() + utf8.size() / 16);
  Utf8ToSjisConverter converter;
  int number = 0;
  size_t start = 0;
  const char* text = utf8.data();
  while (start < utf8.size()) {
    // memchr and a word-wide test of the high bits: far quicker than a test per byte.
    const void* lf = std::memchr(text + start, '\n', utf8.size() - start);
    size_t end = lf ? size_t(static_cast<const char*>(lf) - text) : utf8.size();
    if (const void* cr = std::memchr(text + start, '\r', end - start))
      end = size_t(static_cast<const char*>(cr) - text);
    std::string_view line = utf8.substr(start, end - start);
    ++number;
    // ASCII is the same in both character sets.
    if (IsAscii(line))
      out.sjis += line;
    else if (!converter.Append(line, out.sjis))
      out.unmappedLines.push_back(number);
    out.sjis += "\r\n";
    if (end == utf8.size()) break;
    start = end + (utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

}  // namespace vizido
