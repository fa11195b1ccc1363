// sjis.cpp -- Shift-JIS helpers and CP932 conversion through iconv
#include "base/sjis.h"

#include <iconv.h>

#include <cerrno>

namespace vizido {

size_t FitWithoutSplitting(std::string_view text, size_t limit) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t width = IsLeadByte(static_cast<uint8_t>(text[pos])) ? 2 : 1;
    if (pos + width > limit || pos + width > text.size()) break;
    pos += width;
  }
  return pos;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

namespace {

// Converts with iconv, replacing each unconvertible input unit by `replacement`;
// a unit of 0 means one UTF-8 sequence.
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement, size_t bad_unit) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  out.reserve(input.size() * 2);
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[256];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, out_ptr - buffer);
    if (result == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip the offending unit and go on.
      out.append(replacement);
      size_t unit = bad_unit;
      if (unit == 0) {  // one whole UTF-8 sequence
        auto lead = static_cast<uint8_t>(*in_ptr);
        unit = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      }
      size_t skip = unit < in_left ? unit : in_left;
      in_ptr += skip;
      in_left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD", 1);
}

std::string Utf8ToSjis(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?", 0); }

}  // namespace vizido
