// text_lines.h -- which script lines are text: one that begins with a two-byte character or
// "$", and in a game written in another language one that begins with a backquote
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vizido {

struct GameData;

// Latin text begins with a one-byte letter, which would begin a command: such a game
// marks its text lines with a backquote, which is not shown.
constexpr char kTextLineMark = '`';

enum class MarkedText : uint8_t { No, Yes };

// Backquote lines are text in a game that names another language than Japanese.
MarkedText MarkedTextOf(const GameData& data);

// Whether a statement whose first byte is `first` is a line of text.
bool BeginsText(uint8_t first, MarkedText marked);

// For the scans over raw script bytes (`text` as loaded, its marker byte first, so that
// position 1 begins the first line): when `p` begins a line that is marked text (blanks
// may come before the mark), where that line ends; else `p`.
size_t EndOfMarkedLine(std::string_view text, size_t p, MarkedText marked);

}  // namespace vizido
