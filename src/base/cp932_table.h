// cp932_table.h -- CP932 by table, for a build whose C library does not know it (the
// browser's); the tables are written at build time from the desktop's converter
#pragma once

#include <cstddef>
#include <cstdint>

namespace vizido::cp932 {

// The code point of a character: `code` is one byte, or lead << 8 | trail. 0 when none.
char32_t ToUnicode(uint16_t code);
// The form of a character of the Basic Multilingual Plane: one byte (below 0x100) or
// lead << 8 | trail; 0 when it has none.
uint16_t FromUnicode(char32_t cp);

// The tables (cp932_table.cpp, generated): single bytes; two-byte codes by lead row
// (0x81-0x9F, then 0xE0-0xFC) and trail (0x40-0xFC); and {code point, form} pairs in
// code point order.
extern const uint16_t kSingle[256];
extern const uint16_t kDouble[60 * 189];
extern const uint16_t kReverse[][2];
extern const size_t kReverseCount;

}  // namespace vizido::cp932
