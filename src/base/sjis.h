// sjis.h -- the engine's Shift-JIS rules and conversion to and from UTF-8
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vizido {

// The engine treats 0x81-0xA0 and 0xC0-0xFC as lead bytes of two-byte characters.
// This is wider than CP932 proper (0xA0 and 0xFD-0xFF differ) and scripts depend on it.
constexpr bool IsLeadByte(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0xA0) || (byte >= 0xC0 && byte <= 0xFC);
}

// Length in bytes of the longest prefix of `text` that fits `limit` bytes without
// splitting a two-byte character.
size_t FitWithoutSplitting(std::string_view text, size_t limit);

// Case-insensitive comparison of single bytes, ASCII letters only, the way the
// original name lookups compare: every byte is folded, trail bytes included.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Conversions through CP932 for the platform boundary. Bytes that cannot be
// converted become U+FFFD (to UTF-8) or '?' (to Shift-JIS); never fails.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

// One UTF-8 to CP932 converter kept open across many conversions: opening one costs
// far more than converting a script line.
class Utf8ToSjisConverter {
 public:
  Utf8ToSjisConverter();
  ~Utf8ToSjisConverter();
  Utf8ToSjisConverter(const Utf8ToSjisConverter&) = delete;
  Utf8ToSjisConverter& operator=(const Utf8ToSjisConverter&) = delete;

  // Appends the CP932 form of `utf8` to `out`, '?' for each character without one;
  // false when there was such a character.
  bool Append(std::string_view utf8, std::string& out);
  // The same into `out`, which has room for utf8.size() bytes (the CP932 form is never
  // longer); returns the bytes written and clears `mapped` when a character had no form.
  size_t ConvertLine(std::string_view utf8, char* out, bool& mapped);
  // The characters (none ASCII) of `text` from `at` on, up to the next ASCII byte or the
  // end, written at `write`, which moves on; returns where they stopped. `whole_line`
  // is set when a character there needs its whole line to go through ConvertLine (a
  // damaged sequence, a character beyond the plane, no converter).
  size_t NonAsciiRun(std::string_view text, size_t at, char*& write, bool& mapped,
                     bool& whole_line);

 private:
  size_t AnyCharacter(std::string_view rest, char*& write, bool& mapped);
  void* m_cd;
  // The form of each character of the Basic Multilingual Plane met so far.
  std::vector<uint16_t> m_table;
};

}  // namespace vizido
