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

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts with an open converter, appending to `out` and replacing each unconvertible
// input unit by `replacement`; a unit of 0 means one UTF-8 sequence. Returns how many
// units were replaced.
size_t ConvertWith(iconv_t cd, std::string_view input, std::string& out,
                   std::string_view replacement, size_t bad_unit) {
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  size_t replaced = 0;
  char buffer[256];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    if (result == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip the offending unit and go on.
      out.append(replacement);
      ++replaced;
      size_t unit = bad_unit;
      if (unit == 0) {  // one UTF-8 sequence, as far as its continuation bytes go
        auto lead = static_cast<uint8_t>(*in_ptr);
        size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
        unit = 1;
        while (unit < length && unit < in_left &&
               (static_cast<uint8_t>(in_ptr[unit]) & 0xC0) == 0x80)
          ++unit;
      }
      size_t skip = unit < in_left ? unit : in_left;
      in_ptr += skip;
      in_left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return replaced;
}

std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement, size_t bad_unit) {
  iconv_t cd = iconv_open(to, from);
  if (cd == kNoConverter) return std::string(input);
  std::string out;
  out.reserve(input.size() * 2);
  ConvertWith(cd, input, out, replacement, bad_unit);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  return Convert("UTF-8", kCp932Charset, sjis, "\xEF\xBF\xBD", 1);
}

std::string Utf8ToSjis(std::string_view utf8) {
  return Convert(kCp932Charset, "UTF-8", utf8, "?", 0);
}

Utf8ToSjisConverter::Utf8ToSjisConverter() : m_cd(iconv_open(kCp932Charset, "UTF-8")) {}

Utf8ToSjisConverter::~Utf8ToSjisConverter() {
  if (static_cast<iconv_t>(m_cd) != kNoConverter) iconv_close(static_cast<iconv_t>(m_cd));
}

bool Utf8ToSjisConverter::Append(std::string_view utf8, std::string& out) {
  if (static_cast<iconv_t>(m_cd) == kNoConverter) {
    out.append(utf8);
    return true;
  }
  return ConvertWith(static_cast<iconv_t>(m_cd), utf8, out, "?", 0) == 0;
}

}  // namespace vizido
