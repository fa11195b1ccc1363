// sjis.cpp -- Shift-JIS helpers and CP932 conversion (iconv, or tables in the browser and on
// Windows)
#include "base/sjis.h"

#ifdef VIZIDO_CP932_TABLES
#include "base/cp932_table.h"
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstring>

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

// The length of the UTF-8 sequence at `at`, as far as its continuation bytes go.
size_t SequenceLength(const char* at, size_t left) {
  auto lead = static_cast<uint8_t>(*at);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  size_t unit = 1;
  while (unit < length && unit < left && (static_cast<uint8_t>(at[unit]) & 0xC0) == 0x80) ++unit;
  return unit;
}

#ifdef VIZIDO_CP932_TABLES
// The browser's C library knows Shift_JIS but not CP932 (NEC's and IBM's rows, and a few
// symbols mapped apart): CP932 by the tables the desktop's converter wrote.
const char kToCp932 = 0, kFromCp932 = 0;

void* OpenCp932(bool to_cp932) { return const_cast<char*>(to_cp932 ? &kToCp932 : &kFromCp932); }

void CloseCp932(void*) {}

// The code point of a whole UTF-8 sequence of `length` bytes; 0 when it is not one.
char32_t DecodeSequence(const uint8_t* at, size_t length) {
  if (length == 2 && at[0] >= 0xC2 && at[0] <= 0xDF)
    return static_cast<char32_t>((at[0] & 0x1Fu) << 6 | (at[1] & 0x3Fu));
  if (length == 3 && at[0] >= 0xE0 && at[0] <= 0xEF) {
    const char32_t cp = (at[0] & 0x0Fu) << 12 | (at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu);
    return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? cp : 0;
  }
  return 0;  // beyond the plane, where CP932 has nothing, or damaged
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t ConvertWith(void* cd, std::string_view input, std::string& out, std::string_view replacement,
                   size_t bad_unit) {
  const auto* text = reinterpret_cast<const uint8_t*>(input.data());
  const size_t size = input.size();
  size_t replaced = 0;
  for (size_t at = 0; at < size;) {
    if (text[at] < 0x80) {
      out += static_cast<char>(text[at++]);
      continue;
    }
    if (cd == &kToCp932) {
      const size_t length = SequenceLength(input.data() + at, size - at);
      const char32_t cp = DecodeSequence(text + at, length);
      const uint16_t code = cp ? cp932::FromUnicode(cp) : 0;
      at += length;
      if (code == 0) {
        out.append(replacement);
        ++replaced;
      } else {
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
      }
      continue;
    }
    // CP932's own lead bytes (the engine's rule also takes 0xA0 and half-width katakana).
    const bool lead =
        (text[at] >= 0x81 && text[at] <= 0x9F) || (text[at] >= 0xE0 && text[at] <= 0xFC);
    const bool pair = lead && at + 1 < size;
    const uint16_t code = pair ? static_cast<uint16_t>(text[at] << 8 | text[at + 1]) : text[at];
    const char32_t cp = lead && !pair ? 0 : cp932::ToUnicode(code);
    if (cp == 0) {
      out.append(replacement);
      ++replaced;
      at += bad_unit == 0 ? 1 : bad_unit;
      continue;
    }
    AppendUtf8(out, cp);
    at += pair ? 2 : 1;
  }
  return replaced;
}
#else
void* OpenCp932(bool to_cp932) {
  iconv_t cd = to_cp932 ? iconv_open("CP932", "UTF-8") : iconv_open("UTF-8", "CP932");
  return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

void CloseCp932(void* cd) {
  if (cd) iconv_close(static_cast<iconv_t>(cd));
}

// Converts with an open converter, appending to `out` and replacing each unconvertible
// input unit by `replacement`; a unit of 0 means one UTF-8 sequence. Returns how many
// units were replaced.
size_t ConvertWith(void* converter, std::string_view input, std::string& out,
                   std::string_view replacement, size_t bad_unit) {
  auto cd = static_cast<iconv_t>(converter);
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
      size_t unit = bad_unit == 0 ? SequenceLength(in_ptr, in_left) : bad_unit;
      size_t skip = unit < in_left ? unit : in_left;
      in_ptr += skip;
      in_left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return replaced;
}
#endif

std::string Convert(bool to_cp932, std::string_view input, std::string_view replacement,
                    size_t bad_unit) {
  void* cd = OpenCp932(to_cp932);
  if (!cd) return std::string(input);
  std::string out;
  out.reserve(input.size() * 2);
  ConvertWith(cd, input, out, replacement, bad_unit);
  CloseCp932(cd);
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) { return Convert(false, sjis, "\xEF\xBF\xBD", 1); }

std::string Utf8ToSjis(std::string_view utf8) { return Convert(true, utf8, "?", 0); }

Utf8ToSjisConverter::Utf8ToSjisConverter() : m_cd(OpenCp932(true)) {}

Utf8ToSjisConverter::~Utf8ToSjisConverter() { CloseCp932(m_cd); }

namespace {
// Entries of the character table: not yet asked, no CP932 form, one byte (low 8 bits).
constexpr uint16_t kUnknown = 0, kUnmapped = 1, kSingleByte = 0x0200;
}  // namespace

bool Utf8ToSjisConverter::Append(std::string_view utf8, std::string& out) {
  const size_t mark = out.size();
  out.resize(mark + utf8.size());
  bool mapped = true;
  out.resize(mark + ConvertLine(utf8, out.data() + mark, mapped));
  return mapped;
}

size_t Utf8ToSjisConverter::ConvertLine(std::string_view utf8, char* out, bool& mapped) {
  if (!m_cd) {
    std::memcpy(out, utf8.data(), utf8.size());
    return utf8.size();
  }
  // Characters of the Basic Multilingual Plane are converted once each and then
  // taken from the table; anything else (a damaged sequence, a character beyond
  // the plane) sends the whole line through the converter.
  const auto* text = reinterpret_cast<const uint8_t*>(utf8.data());
  const size_t size = utf8.size();
  char* write = out;
  size_t at = 0;
  while (at < size) {
    if (text[at] < 0x80) {
      // ASCII is the same in both character sets: eight bytes at a time while it lasts.
      for (uint64_t word; at + 8 <= size; at += 8, write += 8) {
        std::memcpy(&word, text + at, 8);
        if (word & 0x8080808080808080u) break;
        std::memcpy(write, &word, 8);
      }
      while (at < size && text[at] < 0x80) *write++ = static_cast<char>(text[at++]);
      continue;
    }
    bool whole_line = false;
    at = NonAsciiRun(utf8, at, write, mapped, whole_line);
    if (whole_line) {
      // Never longer than the line: each character's form is at most as long as its
      // UTF-8, and each unit that has none becomes one '?'.
      std::string line;
      if (ConvertWith(m_cd, utf8, line, "?", 0) != 0) mapped = false;
      std::memcpy(out, line.data(), line.size());
      return line.size();
    }
  }
  return static_cast<size_t>(write - out);
}

size_t Utf8ToSjisConverter::NonAsciiRun(std::string_view text, size_t at, char*& write,
                                        bool& mapped, bool& whole_line) {
  if (m_table.empty()) m_table.assign(size_t{0x10000}, kUnknown);
  const uint16_t* const table = m_table.data();
  const auto* const begin = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* const end = begin + text.size();
  const uint8_t* p = begin + at;
  char* out = write;
  while (p < end && *p >= 0x80) {
    // Most of a Japanese line: three-byte characters (lead 1110xxxx, then two
    // 10xxxxxx) with two-byte forms met before.
    while (end - p >= 3) {
      const uint32_t lead = p[0], second = p[1], third = p[2];
      if ((lead & 0xF0u) != 0xE0u || ((second | third << 8) & 0xC0C0u) != 0x8080u) break;
      const uint32_t code = (lead & 0x0Fu) << 12 | (second & 0x3Fu) << 6 | (third & 0x3Fu);
      const uint32_t entry = table[code];
      if ((entry < 0x8100) | (code < 0x800)) break;
      out[0] = static_cast<char>(entry >> 8);
      out[1] = static_cast<char>(entry & 0xFF);
      out += 2;
      p += 3;
    }
    if (p == end || *p < 0x80) break;
    // Through a copy: `out` stays in a register in the loop above.
    char* any = out;
    const size_t length = AnyCharacter(text.substr(size_t(p - begin)), any, mapped);
    out = any;
    if (length == 0) {
      whole_line = true;
      break;
    }
    p += length;
  }
  write = out;
  return size_t(p - begin);
}

size_t Utf8ToSjisConverter::AnyCharacter(std::string_view rest, char*& write, bool& mapped) {
  if (!m_cd || rest.empty()) return 0;
  if (m_table.empty()) m_table.assign(size_t{0x10000}, kUnknown);
  auto byte = [rest](size_t at) { return static_cast<uint8_t>(rest[at]); };
  auto continuation = [&](size_t at) { return at < rest.size() && (byte(at) & 0xC0) == 0x80; };
  const uint8_t lead = byte(0);
  uint32_t code = 0;
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF && continuation(1)) {
    code = (lead & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF && continuation(1) && continuation(2)) {
    code = (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) length = 3;
  }
  if (length == 0) return 0;
  uint16_t& entry = m_table[code];
  if (entry == kUnknown) {
    std::string form;
    if (ConvertWith(m_cd, rest.substr(0, length), form, "?", 0) != 0)
      entry = kUnmapped;
    else if (form.size() == 1)
      entry = static_cast<uint16_t>(kSingleByte | static_cast<uint8_t>(form[0]));
    else if (form.size() == 2 && static_cast<uint8_t>(form[0]) >= 0x81)
      entry =
          static_cast<uint16_t>(static_cast<uint8_t>(form[0]) << 8 | static_cast<uint8_t>(form[1]));
    else
      return 0;  // a form the table cannot hold
  }
  if (entry == kUnmapped) {
    *write++ = '?';
    mapped = false;
  } else if (entry < 0x8100) {
    *write++ = static_cast<char>(entry & 0xFF);
  } else {
    *write++ = static_cast<char>(entry >> 8);
    *write++ = static_cast<char>(entry & 0xFF);
  }
  return length;
}

}  // namespace vizido
