// script_text.cpp -- converting an author's UTF-8 script line by line
#include "base/script_text.h"

#include "base/sjis.h"

namespace vizido {

ConvertedScript Utf8ScriptToSjis(std::string_view utf8) {
  ConvertedScript out;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  out.sjis.reserve(utf8.size() + utf8.size() / 16);
  int number = 0;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find_first_of("\r\n", start);
    std::string_view line =
        utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++number;
    std::string sjis = Utf8ToSjis(line);
    // The round trip differs exactly when a character had no Shift-JIS form.
    if (SjisToUtf8(sjis) != line) out.unmappedLines.push_back(number);
    out.sjis += sjis;
    out.sjis += "\r\n";
    if (end == std::string_view::npos) break;
    start = end + (utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

}  // namespace vizido
