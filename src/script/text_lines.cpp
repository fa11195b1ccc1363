// text_lines.cpp -- text lines by their first byte
#include "script/text_lines.h"

#include "base/sjis.h"
#include "script/game_data.h"

namespace vizido {

MarkedText MarkedTextOf(const GameData& data) {
  return JapaneseGame(data) ? MarkedText::No : MarkedText::Yes;
}

bool BeginsText(uint8_t first, MarkedText marked) {
  return first == '$' || IsLeadByte(first) ||
         (first == static_cast<uint8_t>(kTextLineMark) && marked == MarkedText::Yes);
}

size_t EndOfMarkedLine(std::string_view text, size_t p, MarkedText marked) {
  if (marked == MarkedText::No || p == 0 || p >= text.size()) return p;
  // Position 1 begins the first line, because the marker byte sits at 0; any later p begins a line
  // only when the byte before it is a CR or LF.
  if (p > 1 && text[p - 1] != '\n' && text[p - 1] != '\r') return p;
  size_t q = p;
  while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
  // If the first non-blank byte is not the backquote, the line is a command or plain text line, so
  // p comes back unchanged.
  if (q >= text.size() || text[q] != kTextLineMark) return p;
  while (q < text.size() && text[q] != '\r' && text[q] != '\n') ++q;
  // The end is the first CR or LF after the mark, or text.size() on the last line; the break
  // itself stays outside the span.
  return q;
}

}  // namespace vizido
