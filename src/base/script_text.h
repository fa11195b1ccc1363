// script_text.h -- an author's UTF-8 script turned into the engine's Shift-JIS text
#pragma once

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

}  // namespace vizido
