// cp932_lookup.cpp -- lookups in the CP932 tables (browser build only)
#include <algorithm>

#include "base/cp932_table.h"

namespace vizido::cp932 {

// A code below 0x100 reads kSingle, 0 staying 0. A pair takes row 0-30 from lead 0x81-0x9F or row
// 31-59 from lead 0xE0-0xFC, and column trail - 0x40 of 189. Example: 0xE040 is entry 31 * 189 =
// 5859.
char32_t ToUnicode(uint16_t code) {
  if (code < 0x100) return code == 0 ? 0 : kSingle[code];
  const unsigned lead = code >> 8, trail = code & 0xFF;
  int row = -1;
  if (lead >= 0x81 && lead <= 0x9F) row = static_cast<int>(lead - 0x81);
  if (lead >= 0xE0 && lead <= 0xFC) row = static_cast<int>(lead - 0xE0 + 31);
  if (row < 0 || trail < 0x40 || trail > 0xFC) return 0;
  return kDouble[static_cast<size_t>(row) * 189 + trail - 0x40];
}

// Below 0x80 a code point is its own form. Otherwise a binary search of kReverse, which must stay
// in code point order; no exact match gives 0.
uint16_t FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<uint16_t>(cp);
  if (cp > 0xFFFF) return 0;
  const uint16_t(*end)[2] = kReverse + kReverseCount;
  const uint16_t(*at)[2] = std::lower_bound(
      kReverse, end, cp, [](const uint16_t(&pair)[2], char32_t c) { return pair[0] < c; });
  return at != end && (*at)[0] == cp ? (*at)[1] : 0;
}

}  // namespace vizido::cp932
