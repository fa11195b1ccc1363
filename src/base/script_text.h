// script_text.h -- an author's UTF-8 script turned into the engine's Shift-JIS text
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vizido {

struct ConvertedScript {
  std::string sjis;                // every line ended by CR LF
  std::vector<int> unmappedLines;  // 1-based lines holding a character CP932 lacks
};

// UTF-8 text (a leading byte-order mark dropped; lines ended by LF, CR LF or CR) to
// Shift-JIS. A character without a Shift-JIS form becomes "?" and its line is listed,
// so that the caller can say where.
ConvertedScript Utf8ScriptToSjis(std::string_view utf8);

// The bytes the Shift-JIS form of `utf8_size` bytes of UTF-8 may take while it is
// written: each character's form is at most as long as its UTF-8, a line end grows
// to two bytes at most, and ASCII is written eight bytes at a time.
constexpr size_t SjisRoom(size_t utf8_size) { return utf8_size * 2 + 2; }
// The same written at `out`, which has SjisRoom(utf8.size()) bytes; returns the bytes
// written and adds the lines with a character CP932 lacks to `unmapped_lines`.
size_t Utf8ScriptToSjis(std::string_view utf8, char* out, std::vector<int>& unmapped_lines);

}  // namespace vizido
